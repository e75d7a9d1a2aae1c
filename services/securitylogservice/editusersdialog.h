#ifndef EDITUSERSDIALOG_H
#define EDITUSERSDIALOG_H

#include "securityadminwidget.h"

class QListWidget;
class QPushButton;

// The users of a project in a list, with New, Edit, Remove, Other (the
// security settings) and Close. In the panel runtime Remove is hidden and
// Other stays disabled; a user editor opened by Edit is handed on through
// editUserSignal() for the host to show.
class EditUsersDialog : public SecurityAdminWidget
{
    Q_OBJECT

public:
    explicit EditUsersDialog(QString project);
    ~EditUsersDialog() override;

    // Sizes the dialog to its form and a margin below, within `room`. The
    // constructor fits it to the panel.
    void fitInto(const QSize &room);

    // False when a users dialog is made, true once one was closed in the
    // panel runtime: tells a New that is still waiting not to refill.
    static bool s_closeDialog;

signals:
    void editUserSignal(QWidget *wgt);

private slots:
    void setListWidgetUsers();
    void close();
    void other();
    void newUser();
    void editUser();
    void removeUser();

private:
    void buildForm();
    // The id in the first selected row, empty when none is selected.
    QString selectedUser() const;

    QListWidget *listWidgetUsers = nullptr;
    QPushButton *pushButtonNew = nullptr;
    QPushButton *pushButtonEdit = nullptr;
    QPushButton *pushButtonRemove = nullptr;
    QPushButton *pushButtonOther = nullptr;
    QPushButton *pushButtonClose = nullptr;
};

#endif // EDITUSERSDIALOG_H
