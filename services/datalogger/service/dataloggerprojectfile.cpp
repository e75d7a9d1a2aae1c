/*
 * Loads and stores the data-logger groups through two helpers that open the file, hand a stream on
 * it to a callback and turn a failure into false plus a text. The callbacks run the service's
 * stream operators, which define the format.
 */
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
    if (readStream(filePath(), [&service](KDataStream &stream) { stream >> service; }, error))
        return true;
    // A damaged file may already have filled in its first groups; they are dropped here.
    service.clear();
    return false;
}

bool write(const DataLoggerService &service, const QString &path, QString *error)
{
    return writeStream(path, [&service](KDataStream &stream) { stream << service; }, error);
}

bool readStream(const QString &path, const std::function<void(KDataStream &)> &body, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    KDataStream stream(&file, KDataStream::Read);
    body(stream);
    // Checked after `body` has run, so a caller must undo what was read from a damaged file.
    if (stream.status() != QDataStream::Ok) {
        *error = QStringLiteral("%1 is damaged").arg(QDir::toNativeSeparators(file.fileName()));
        return false;
    }
    return true;
}

bool writeStream(const QString &path, const std::function<void(KDataStream &)> &body, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target at commit(), so a failed write leaves the former file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        KDataStream stream(&file, KDataStream::Write);
        body(stream);
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace DataLoggerProjectFile
