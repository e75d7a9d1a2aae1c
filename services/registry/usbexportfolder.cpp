/*
 * Both classes leave finding and making the folder to ExportFolder, one from a given mount point,
 * the other from UsbDevice.
 */
#include "usbexportfolder.h"

#include "exportfolder.h"

MountedUsbExportFolder::MountedUsbExportFolder(const QString &mountPoint)
    : m_mountPoint(mountPoint)
{
}

QString MountedUsbExportFolder::usbExportPath(QString *unmade)
{
    return ExportFolder::below(m_mountPoint, unmade);
}

QString WatchedUsbExportFolder::usbExportPath(QString *unmade)
{
    return ExportFolder::of(UsbDevice, unmade);
}
