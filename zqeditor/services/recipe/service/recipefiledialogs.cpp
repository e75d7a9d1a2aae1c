/*
 * Looks for a folder on the mounted storage and builds the recipe paths from it. Both path methods
 * start with exportFolder(), so export and import use the same place, and an empty folder ends
 * either one with an empty string.
 */
#include "recipefiledialogs.h"

#include "kdevice.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QThread>

namespace {

const QString ExportFolderName = QStringLiteral("KExport_Data");

} // namespace

QString StorageRecipeFileDialogs::exportFolder()
{
    KDevice *devices = KDevice::getInstance();
    // The order is the priority: the SD card is tried only when the USB mount is missing or cannot
    // hold the folder.
    for (DeviceType type : {UsbDevice, SdDevice}) {
        const QString mount = devices->getMount(type);
        if (mount.isEmpty())
            continue;
        QDir storage(mount);
        // mkpath() also succeeds when the folder is already there. It would create missing parents
        // too, so exists() keeps it from making the mount point itself.
        if (storage.exists() && storage.mkpath(ExportFolderName))
            return storage.absoluteFilePath(ExportFolderName);
    }
    return QString();
}

QString StorageRecipeFileDialogs::exportFilePath(const QString &defaultName)
{
    const QString folder = exportFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + defaultName + QStringLiteral(".txt");
}

QString StorageRecipeFileDialogs::importFilePath()
{
    const QString folder = exportFolder();
    // The file dialog needs widgets and the GUI thread. The cast comes first: it is null without
    // an application, so thread() is not reached then.
    if (folder.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return QString();
    return QFileDialog::getOpenFileName(nullptr, QObject::tr("Import File"), folder,
                                        QObject::tr("Text File (*.txt)"));
}
