#ifndef FILETRANSFERSETTINGSPAGE_H
#define FILETRANSFERSETTINGSPAGE_H

#include <QObject>

class BiosInterface;
class QRadioButton;
class QTableWidget;

// The File Transfer page: lists the project packages (".wxn") or the
// firmware packages (".fmw") under the transfer folder, two to a row, and
// installs the one the operator tapped when the page is confirmed,
// warning of every failure.
class FileTransferSettingsPage : public QObject
{
    Q_OBJECT

public:
    FileTransferSettingsPage(BiosInterface &window, QWidget *page);

    // False when the page lacks its table or its Application button.
    bool loadFiletransferSettings();
    // False only when the tapped entry carries no path.
    bool saveFiletransferSettings();

private:
    QTableWidget *table() const;
    QRadioButton *applicationButton() const;

    BiosInterface &window;
    QWidget *page;
};

#endif // FILETRANSFERSETTINGSPAGE_H
