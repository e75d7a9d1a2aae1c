/*
 * Offers two ways to the USB export path: one derives it from a mount point fixed at construction,
 * the other asks FileSysService at each call.
 */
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
    return ExportFolder::below(m_mountPoint);
}

QString WatchedUsbExportFolder::usbExportPath()
{
    QString folder;
    FileSysService::instance()->getUSBExportPath(folder);
    return folder;
}
