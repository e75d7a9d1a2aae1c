#ifndef DRIVELIST_H
#define DRIVELIST_H

#include <QObject>
#include <QString>

class QComboBox;

// The storage devices the drive dialogs offer, in this order: "USB Memory"
// and "SD Card" while mounted, and always "HMI Flash(FTP)", each with its
// folder as the item's user data.
namespace DriveList {

// The panel flash folder that the FTP server publishes.
QString flashFolder();
// Clears the list, with its signals blocked, and fills it anew.
void fill(QComboBox *list);
// The part of a name the operator typed that names a file: any folder
// part is dropped, and ".", ".." or nothing give an empty text, so the name
// stays inside the folder it is put in.
QString fileNamePart(const QString &typed);

} // namespace DriveList

// Sounds the key beep on every mouse press on the widgets it watches, and
// lets the press through. A disabled widget makes no sound.
class PressBeepFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // DRIVELIST_H
