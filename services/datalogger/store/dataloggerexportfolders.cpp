#include "dataloggerexportfolders.h"

#include "exportfolder.h"

#include <atomic>

namespace {

// The media of the storage watcher.
class WatchedMedia : public DataLoggerExportFolders
{
public:
    QString sdExportPath() override { return ExportFolder::of(SdDevice); }
    QString usbExportPath() override { return ExportFolder::of(UsbDevice); }
};

std::atomic<DataLoggerExportFolders *> s_folders{nullptr};

} // namespace

DataLoggerExportFolders *DataLoggerExportFolders::instance()
{
    static WatchedMedia watched;
    DataLoggerExportFolders *folders = s_folders.load();
    return folders ? folders : &watched;
}

void DataLoggerExportFolders::setInstance(DataLoggerExportFolders *folders)
{
    s_folders.store(folders);
}
