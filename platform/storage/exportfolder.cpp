#include "exportfolder.h"

#include "kdevice.h"
#include "storagewrite.h"

#include <QFileInfo>

namespace ExportFolder {

QString below(const QString &mountPoint)
{
    if (mountPoint.isEmpty() || !QFileInfo(mountPoint).isDir())
        return QString();
    return StorageWrite::enterFolders(mountPoint, QStringLiteral("KExport_Data"));
}

QString of(DeviceType type)
{
    return below(KDevice::getInstance()->getMount(type));
}

} // namespace ExportFolder
