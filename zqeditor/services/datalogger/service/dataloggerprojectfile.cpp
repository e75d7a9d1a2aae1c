#include "dataloggerprojectfile.h"

#include "apppaths.h"
#include "dataloggerservice.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace DataLoggerProjectFile {

QString filePath()
{
    return AppPaths::filePath(COMPILE_PATH + QStringLiteral("/datalogger"));
}

bool exists()
{
    return QFile::exists(filePath());
}

bool read(DataLoggerService &service, QString *error)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    KDataStream stream(&file, KDataStream::Read);
    stream >> service;
    if (stream.status() != QDataStream::Ok) {
        service.clear();
        *error = QStringLiteral("%1 is damaged").arg(QDir::toNativeSeparators(file.fileName()));
        return false;
    }
    return true;
}

bool write(const DataLoggerService &service, const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        KDataStream stream(&file, KDataStream::Write);
        stream << service;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace DataLoggerProjectFile
