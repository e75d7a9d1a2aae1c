#ifndef EXPORTFOLDER_H
#define EXPORTFOLDER_H

#include "platforminterface.h"

#include <QString>

// Where exported files go on removable storage: the folder "KExport_Data"
// right under the device's mount point.
namespace ExportFolder {

// The export folder below `mountPoint`, made when missing; empty when the
// mount point is empty or missing, or the folder cannot be made or is a
// link (which is told, see StorageWrite).
QString below(const QString &mountPoint);

// The export folder of the USB stick or SD card that the storage watcher
// (KDevice) found; empty when none is mounted.
QString of(DeviceType type);

} // namespace ExportFolder

#endif // EXPORTFOLDER_H
