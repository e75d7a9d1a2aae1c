/*
 * Fills the drive choice shared by the import and export dialogs, reduces typed text to a bare
 * file name, and beeps on mouse presses.
 */
#include "drivelist.h"

#include "buttonbuzzer.h"
#include "kdevice.h"
#include "rootfolder.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QWidget>

namespace DriveList {

QString flashFolder()
{
    return RootFolder::path(QStringLiteral("/ftp/project"));
}

void fill(QComboBox *list)
{
    // Clearing and adding would emit currentIndexChanged for half-filled lists. A caller that
    // depends on the selection has to react itself after the call.
    const QSignalBlocker blocker(list);
    list->clear();
    KDevice *devices = KDevice::getInstance();
    const QString usb = devices->getMount(UsbDevice);
    if (!usb.isEmpty())
        list->addItem(QObject::tr("USB Memory"), usb);
    const QString sd = devices->getMount(SdDevice);
    if (!sd.isEmpty())
        list->addItem(QObject::tr("SD Card"), sd);
    list->addItem(QObject::tr("HMI Flash(FTP)"), flashFolder());
}

QString fileNamePart(const QString &typed)
{
    // "a/b.txt" gives "b.txt", and "a/" gives an empty text.
    const QString name = QFileInfo(typed).fileName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

} // namespace DriveList

bool PressBeepFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QWidget *widget = qobject_cast<QWidget *>(watched);
        // A watched object that is not a widget has no enabled state and beeps too.
        if (!widget || widget->isEnabled())
            ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeySound);
    }
    return QObject::eventFilter(watched, event);
}
