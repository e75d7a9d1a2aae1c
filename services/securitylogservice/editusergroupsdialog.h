#ifndef EDITUSERGROUPSDIALOG_H
#define EDITUSERGROUPSDIALOG_H

#include "securityadminwidget.h"

#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// All groups of the project as a check list; the operator ticks the groups
// of one user, and OK hands the ticked names, joined with "/", back to the
// user editor. Outside the panel runtime groups can also be created (New)
// and the ticked ones deleted from the project (Remove).
class EditUserGroupsDialog : public SecurityAdminWidget
{
    Q_OBJECT

public:
    EditUserGroupsDialog(QString project, bool isNew, QString userid);
    ~EditUserGroupsDialog() override;

signals:
    void setUserGroupsSignal(QString groups);

public slots:
    // Rebuilds the list from the groups table, ticking exactly these names.
    void setListWidgetUserGroups(QStringList groupList);
    void onListWidgetUserGroupsItemClicked(QListWidgetItem *item);

private slots:
    void setPushButtonRemove();
    void close();
    void ok();
    void removeGroups();
    void newGroup();

private:
    void buildForm();
    QStringList tickedGroups() const;
    void showStoredGroups();

    QString initialUserId;
    bool isNew = false;
    QListWidget *listWidgetUserGroups = nullptr;
    QPushButton *pushButtonOK = nullptr;
    QPushButton *pushButtonCancel = nullptr;
    QPushButton *pushButtonNew = nullptr;
    QPushButton *pushButtonRemove = nullptr;
};

#endif // EDITUSERGROUPSDIALOG_H
