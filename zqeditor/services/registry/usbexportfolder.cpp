#include "usbexportfolder.h"

#include "filesysservice.h"

#include <QDir>

namespace {

const QString ExportFolderName = QStringLiteral("KExport_Data");

} // namespace

MountedUsbExportFolder::MountedUsbExportFolder(const QString &mountPoint)
    : m_mountPoint(mountPoint)
{
}

QString MountedUsbExportFolder::usbExportPath()
{
    if (m_mountPoint.isEmpty())
        return QString();
    QDir disk(m_mountPoint);
    if (!disk.exists() || !disk.mkpath(ExportFolderName))
        return QString();
    return disk.absoluteFilePath(ExportFolderName);
}

QString WatchedUsbExportFolder::usbExportPath()
{
    QString folder;
    FileSysService::instance()->getUSBExportPath(folder);
    return folder;
}
