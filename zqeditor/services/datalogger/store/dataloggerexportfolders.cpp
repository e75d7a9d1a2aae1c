#include "dataloggerexportfolders.h"

#include "kdevice.h"

#include <QDir>

#include <atomic>

namespace {

// The media of the storage watcher.
class WatchedMedia : public DataLoggerExportFolders
{
public:
    QString sdExportPath() override { return exportFolderOn(KDevice::getInstance()->getMount(SdDevice)); }
    QString usbExportPath() override { return exportFolderOn(KDevice::getInstance()->getMount(UsbDevice)); }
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

QString DataLoggerExportFolders::exportFolderOn(const QString &mountPoint)
{
    const QString name = QStringLiteral("KExport_Data");
    if (mountPoint.isEmpty())
        return QString();
    QDir medium(mountPoint);
    if (!medium.exists() || !medium.mkpath(name))
        return QString();
    return medium.absoluteFilePath(name);
}
