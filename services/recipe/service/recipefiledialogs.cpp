#include "recipefiledialogs.h"

#include "filesysservice.h"
#include "kdevice.h"

#include <QApplication>
#include <QDir>
#include <QThread>

namespace {

const QString ExportFolderName = QStringLiteral("KExport_Data");

} // namespace

QString StorageRecipeFileDialogs::exportFolder()
{
    KDevice *devices = KDevice::getInstance();
    for (DeviceType type : {UsbDevice, SdDevice}) {
        const QString mount = devices->getMount(type);
        if (mount.isEmpty())
            continue;
        QDir storage(mount);
        if (storage.exists() && storage.mkpath(ExportFolderName))
            return storage.absoluteFilePath(ExportFolderName);
    }
    return QString();
}

namespace {

// A dialog can only be shown by the GUI thread of a widget application.
bool canShowDialogs()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

QString StorageRecipeFileDialogs::exportFilePath(const QString &defaultName)
{
    return canShowDialogs() ? FileSysService::instance()->chooseExportFile(defaultName) : QString();
}

QString StorageRecipeFileDialogs::importFilePath()
{
    QString path;
    if (canShowDialogs())
        FileSysService::instance()->importDataDialogInEmbeddedLinux(QString(), path);
    return path;
}
