#include "usbexportfolder.h"

#include "exportfolder.h"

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
    return ExportFolder::of(UsbDevice);
}
