#ifndef DRIVESELECTEXPORTDIALOG_H
#define DRIVESELECTEXPORTDIALOG_H

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks where exported data goes: a storage device (USB stick, SD card,
// panel flash, following the devices live) and a file name. Run either as a
// plain modal dialog (exec: 1 for OK, 0 for Cancel) or placed in the
// running screen (zqexec). OK needs a file name that names a file.
class DriveSelectExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DriveSelectExportDialog(QWidget *parent = nullptr);

    // The path line; an empty text hides the path and file-name rows.
    void setPathName(const QString &path);
    void setInputFileName(const QString &name);
    QString getInputFileName() const;
    // The chosen device's folder, or "NONE" when there is none.
    QString getSelectedStoragePath() const;
    // -1 while waiting, 1 after OK, 0 after Cancel.
    int resultCode() const { return m_resultCode; }

    // Places the dialog in the running screen through the host's screen
    // controller and waits for the operator: 1 for OK, 0 for Cancel, -1
    // when the application closes meanwhile. Without a controller or main
    // window it runs as a plain modal dialog.
    int zqexec();

public slots:
    void myaccept();
    void myreject();

private slots:
    void refreshDevice();

private:
    int m_resultCode = -1;
    QComboBox *m_devices;
    QLabel *m_pathLabel;
    QLabel *m_path;
    QLabel *m_fileLabel;
    QLineEdit *m_fileName;
    QLabel *m_fileExtLabel;
    QDialogButtonBox *m_buttons;
};

#endif // DRIVESELECTEXPORTDIALOG_H
