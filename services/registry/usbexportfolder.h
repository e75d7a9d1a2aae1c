#ifndef USBEXPORTFOLDER_H
#define USBEXPORTFOLDER_H

#include <QString>

// Where exported files go on a USB disk: the folder "KExport_Data" right
// under the disk's mount point. The panel's file system service knows the
// mounts; the host may name the mount point instead.
class UsbExportFolder
{
public:
    virtual ~UsbExportFolder() = default;

    // The export folder, made when missing; empty when no disk is mounted
    // or the folder cannot be made, and in the last case its path in
    // `unmade`.
    virtual QString usbExportPath(QString *unmade) = 0;
};

// A USB disk mounted at a known folder (empty: no disk).
class MountedUsbExportFolder : public UsbExportFolder
{
public:
    explicit MountedUsbExportFolder(const QString &mountPoint);

    QString usbExportPath(QString *unmade) override;

private:
    QString m_mountPoint;
};

// The USB stick that the storage watcher (KDevice) found first, if any, as
// the file system service (FileSysService) gives its export folder.
class WatchedUsbExportFolder : public UsbExportFolder
{
public:
    QString usbExportPath(QString *unmade) override;
};

#endif // USBEXPORTFOLDER_H
