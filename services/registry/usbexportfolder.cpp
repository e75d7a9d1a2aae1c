#include "usbexportfolder.h"

#include "exportfolder.h"
#include "filesysservice.h"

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
