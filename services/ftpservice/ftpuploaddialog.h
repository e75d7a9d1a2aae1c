#ifndef FTPUPLOADDIALOG_H
#define FTPUPLOADDIALOG_H

#include <QDialog>

#include <memory>

class QFileSystemModel;
class QMenu;
namespace Ui {
class FtpUploadDialog;
}

// The operator's window onto the FTP service: the published folders by
// type, the files of the chosen one, a host and a user (with menus of the
// configured hosts and the user logged in), the transfers waiting and
// whether one runs. Upload queues the selected files with the service.
// Shown through the host's screen controller; exec() returns once Close
// is pressed, the window is closed or the application ends.
class FtpUploadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FtpUploadDialog(QWidget *parent = nullptr);
    ~FtpUploadDialog() override;

    // 1 when closed by the dialog, 0 when the application ends.
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void makeBeep();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void adjustSplitterSize();
    void updateQueueCount(int cnt);
    void updateRunningStatus(int status);
    void listWidgetSelectionChanged();
    void on_pushButton_test_clicked();
    void clearUserSelected();
    void userSelected();
    void clearHostSelected();
    void hostSelected();

private:
    void setTypeItems();
    void makeUserMenu();
    void makeHostMenu();

    std::unique_ptr<Ui::FtpUploadDialog> ui;
    bool closed = false;
    QFileSystemModel *model;
    QMenu *hostMenu = nullptr;
    QMenu *userMenu = nullptr;
};

#endif // FTPUPLOADDIALOG_H
