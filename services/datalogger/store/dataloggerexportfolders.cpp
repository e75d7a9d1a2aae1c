/*
 * Picks the export folders that backups ask for: a registered object when there is one, else a
 * built-in one that has ExportFolder look up the SD card or the USB disk.
 */
#include "dataloggerexportfolders.h"

#include "exportfolder.h"

#include <atomic>

namespace {

// The media of the storage watcher.
class WatchedMedia : public DataLoggerExportFolders
{
public:
    QString sdExportPath(QString *unmade) override { return ExportFolder::of(SdDevice, unmade); }
    QString usbExportPath(QString *unmade) override { return ExportFolder::of(UsbDevice, unmade); }
};

std::atomic<DataLoggerExportFolders *> s_folders{nullptr};

} // namespace

DataLoggerExportFolders *DataLoggerExportFolders::instance()
{
    // Built once, on the first call, so the fallback exists whenever the pointer is null.
    static WatchedMedia watched;
    DataLoggerExportFolders *folders = s_folders.load();
    return folders ? folders : &watched;
}

void DataLoggerExportFolders::setInstance(DataLoggerExportFolders *folders)
{
    s_folders.store(folders);
}
