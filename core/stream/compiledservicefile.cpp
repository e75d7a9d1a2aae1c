/*
 * Maps a service name to one path in the compile folder, which the existence check and the reader
 * share.
 */
#include "compiledservicefile.h"

#include "apppaths.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>

namespace CompiledServiceFile {

QString path(const QString &name)
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(name);
}

bool exists(const QString &name)
{
    return QFile::exists(path(name));
}

bool read(const QString &name, QByteArray &bytes, QString *error)
{
    QFile file(path(name));
    // On a failed open the caller's bytes stay untouched, and error may be null.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace CompiledServiceFile
