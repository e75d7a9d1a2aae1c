#include "recipefiledialogs.h"

#include "exportfolder.h"
#include "filesysservice.h"
#include "kdevice.h"

#include <QApplication>
#include <QThread>

QString StorageRecipeFileDialogs::exportFolder()
{
    KDevice *devices = KDevice::getInstance();
    for (DeviceType type : {UsbDevice, SdDevice}) {
        const QString folder = ExportFolder::below(devices->getMount(type));
        if (!folder.isEmpty())
            return folder;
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
