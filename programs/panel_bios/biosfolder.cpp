/*
 * Passes the BIOS folder's path through RootFolder and joins file names onto it.
 */
#include "biosfolder.h"

#include "rootfolder.h"

namespace BiosFolder {

QString path()
{
    return RootFolder::path(QStringLiteral("/opt/quenith/bios"));
}

QString file(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}

} // namespace BiosFolder
