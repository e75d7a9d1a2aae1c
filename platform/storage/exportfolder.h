#ifndef EXPORTFOLDER_H
#define EXPORTFOLDER_H

#include "platforminterface.h"

#include <QString>

// Where exported files go on removable storage: the folder "KExport_Data"
// right under the device's mount point.
namespace ExportFolder {

// The export folder below `mountPoint`, made when missing; empty when the
// mount point is empty or missing, or the folder cannot be made or is a
// link (which is told, see StorageWrite). In the last two cases the
// storage is there: `unmade` gets the folder's path, so that a writer can
// tell a refusing storage from a missing one.
QString below(const QString &mountPoint, QString *unmade = nullptr);

// The export folder of the USB stick or SD card that the storage watcher
// (KDevice) found; empty when none is mounted, or as below().
QString of(DeviceType type, QString *unmade = nullptr);

} // namespace ExportFolder

#endif // EXPORTFOLDER_H
