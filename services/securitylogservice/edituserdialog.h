#ifndef EDITUSERDIALOG_H
#define EDITUSERDIALOG_H

#include "securityadminwidget.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates a user (id, password, hidden flag, groups) or modifies one. The
// stored password is never shown: when modifying, the password field starts
// empty and an empty field keeps the stored password. Groups are chosen in
// the group dialog; nothing reaches the tables before OK.
class EditUserDialog : public SecurityAdminWidget
{
    Q_OBJECT

public:
    EditUserDialog(QString project, bool isNew, QString userid);
    ~EditUserDialog() override;

    // Why `userid` keeps the user administrators' group `group`.
    static QString lastAdministratorText(const QString &userid, const QString &group);

public slots:
    void setUserGroups(QString groups);
    void editUserGroup();

private slots:
    bool isUserExist(QString userid);
    void close();
    void setPushButtonOK();
    void updateUserData();

private:
    void buildForm();
    // Loads the hidden flag of the user modified; false when there is no such user.
    bool loadUser();
    QString groupText();

    QString groups;
    bool groupsEdited = false;
    bool isNew = false;
    QString initialUserId;
    // Modify mode: whether the user's record was found.
    bool userFound = false;

    QLabel *label = nullptr;
    QLineEdit *lineEditUserName = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEditPassword = nullptr;
    QCheckBox *checkBoxHiddenUserID = nullptr;
    QLabel *labelMessage = nullptr;
    QPushButton *pushButtonGroup = nullptr;
    QPushButton *pushButtonOK = nullptr;
    QPushButton *pushButtonCancel = nullptr;
};

#endif // EDITUSERDIALOG_H
