#ifndef CHANGEPROJECTDIALOG_H
#define CHANGEPROJECTDIALOG_H

#include <QDialog>

class QFileSystemModel;
class QTreeView;

// Lists the project packages (".wxn") of the panel's FTP project folder;
// "Change!" checks the chosen package (ProjectPackage) and hands a sound
// one to the host for a local update: the application property
// "LocalUpdatePath" and an event of type 1001 to the application object.
// A damaged or foreign package is refused with a message. exec() shows the
// dialog in a frame of the host's screen controller and loops until
// "Close", a close event, or the host exiting.
class ChangeProjectDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int UpdateEventType = 1001;

    explicit ChangeProjectDialog(QWidget *parent = nullptr);

    // 1 after "Close" or a close event; 0 when the host exits first.
    int exec() override;
    QTreeView *view() const { return m_view; }
    QFileSystemModel *model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_close_clicked();
    void on_pushButton_change_clicked();
    void makeBeep();

private:
    QTreeView *m_view;
    QFileSystemModel *m_model;
    int m_closed = 0;
};

#endif // CHANGEPROJECTDIALOG_H
