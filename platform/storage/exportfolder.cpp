#include "exportfolder.h"

#include "kdevice.h"

#include <QDir>

namespace ExportFolder {

QString below(const QString &mountPoint)
{
    static const QString FolderName = QStringLiteral("KExport_Data");
    if (mountPoint.isEmpty())
        return QString();
    QDir disk(mountPoint);
    if (!disk.exists() || !disk.mkpath(FolderName))
        return QString();
    return disk.absoluteFilePath(FolderName);
}

QString of(DeviceType type)
{
    return below(KDevice::getInstance()->getMount(type));
}

} // namespace ExportFolder
