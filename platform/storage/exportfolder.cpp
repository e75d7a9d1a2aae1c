/*
 * Finds the export folder on a removable device: of() asks the watcher for the mount point, and
 * below() enters the folder there, filling `unmade` only once the mount point proved to exist.
 */
#include "exportfolder.h"

#include "kdevice.h"
#include "storagewrite.h"

#include <QDir>
#include <QFileInfo>

namespace ExportFolder {

QString below(const QString &mountPoint, QString *unmade)
{
    if (mountPoint.isEmpty() || !QFileInfo(mountPoint).isDir())
        return QString();
    const QString name = QStringLiteral("KExport_Data");
    const QString folder = StorageWrite::enterFolders(mountPoint, name);
    if (folder.isEmpty() && unmade)
        *unmade = QDir(mountPoint).absoluteFilePath(name);
    return folder;
}

QString of(DeviceType type, QString *unmade)
{
    return below(KDevice::getInstance()->getMount(type), unmade);
}

} // namespace ExportFolder
