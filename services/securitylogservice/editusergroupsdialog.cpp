#include "editusergroupsdialog.h"

#include "khost.h"
#include "messageboxhook.h"
#include "newgroupdialog.h"
#include "securityservice.h"
#include "securitytables.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

EditUserGroupsDialog::EditUserGroupsDialog(QString project, bool isNew, QString userid)
    : SecurityAdminWidget(project)
    , initialUserId(userid)
    , isNew(isNew)
{
    buildForm();
    setWindowTitle(word(SECURITY_EDIT_USER_GROUP));
    pushButtonOK->setText(word(SECURITY_OK));
    pushButtonCancel->setText(word(SECURITY_CANCEL));
    findChild<QLabel *>(QStringLiteral("label"))->setText(word(SECURITY_GROUP2));
    listWidgetUserGroups->setStyleSheet(
        QStringLiteral("QListWidget::item{height:35px;}QListWidget{font-size:22px;}QScrollBar:vertical{width:35px;}"));
    if (KHost::isPanelRuntime()) {
        pushButtonNew->hide();
        pushButtonRemove->hide();
    }
    connect(pushButtonNew, &QPushButton::clicked, this, &EditUserGroupsDialog::newGroup);
    connect(pushButtonOK, &QPushButton::clicked, this, &EditUserGroupsDialog::ok);
    connect(pushButtonRemove, &QPushButton::clicked, this, &EditUserGroupsDialog::removeGroups);
    connect(pushButtonCancel, &QPushButton::clicked, this, &EditUserGroupsDialog::close);
    connect(listWidgetUserGroups, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        onListWidgetUserGroupsItemClicked(item);
        setPushButtonRemove();
    });
    if (isNew)
        setListWidgetUserGroups({});
    else
        showStoredGroups();
    setPushButtonRemove();
    finishConstruction();
}

EditUserGroupsDialog::~EditUserGroupsDialog() = default;

void EditUserGroupsDialog::buildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("editUserGroup"));
    form->resize(400, 262);
    form->setMinimumSize(400, 233);
    form->setMaximumSize(400, 300);
    form->setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    listWidgetUserGroups = new QListWidget(form);
    listWidgetUserGroups->setObjectName(QStringLiteral("listWidgetUserGroups"));
    listWidgetUserGroups->setGeometry(10, 40, 256, 192);
    auto *label = new QLabel(tr("Group"), form);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(10, 10, 241, 21);
    pushButtonCancel = formButton("pushButtonCancel", tr("Cancel"), {280, 180, 101, 41}, form);
    pushButtonOK = formButton("pushButtonOK", tr("OK"), {280, 130, 101, 41}, form);
    pushButtonNew = formButton("pushButtonNew", tr("New"), {280, 10, 101, 41}, form);
    pushButtonRemove = formButton("pushButtonRemove", tr("Remove"), {280, 60, 101, 41}, form);
    pushButtonRemove->setEnabled(false);
    setFixedSize(form->size());
    setWindowIcon(form->windowIcon());
}

void EditUserGroupsDialog::setListWidgetUserGroups(QStringList groupList)
{
    listWidgetUserGroups->clear();
    QSqlQuery query(QSqlDatabase::database(project(), false));
    if (!query.exec(QStringLiteral("select groupname from ") + SecurityTables::GroupsTable))
        return;
    while (query.next()) {
        const QString name = query.value(0).toString();
        auto *item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, name);
        // The tick follows a click anywhere on the entry, once: the view
        // must not toggle the indicator as well.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(groupList.contains(name) ? Qt::Checked : Qt::Unchecked);
        listWidgetUserGroups->addItem(item);
    }
}

void EditUserGroupsDialog::showStoredGroups()
{
    setListWidgetUserGroups(service()->getGroupList(initialUserId));
}

void EditUserGroupsDialog::onListWidgetUserGroupsItemClicked(QListWidgetItem *item)
{
    if (item)
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QStringList EditUserGroupsDialog::tickedGroups() const
{
    QStringList ticked;
    for (int row = 0; row < listWidgetUserGroups->count(); ++row) {
        const QListWidgetItem *item = listWidgetUserGroups->item(row);
        if (item->checkState() == Qt::Checked)
            ticked << item->data(Qt::UserRole).toString();
    }
    return ticked;
}

void EditUserGroupsDialog::setPushButtonRemove()
{
    pushButtonRemove->setEnabled(!tickedGroups().isEmpty());
}

void EditUserGroupsDialog::ok()
{
    emit setUserGroupsSignal(tickedGroups().join(QLatin1Char('/')));
    closeItself();
    service()->setDirty(true);
}

void EditUserGroupsDialog::removeGroups()
{
    for (const QString &name : tickedGroups()) {
        if (service()->removeGroupData(name))
            continue;
        const QString why = name == service()->userAdministrationGroup()
                                ? tr("its members administer the users")
                                : tr("the project's database did not take the change");
        MessageBoxHook::information(nullptr, tr("Remove Group"), tr("%1 cannot be removed: %2.").arg(name, why));
    }
    showStoredGroups();
    setPushButtonRemove();
    service()->setDirty(true);
}

void EditUserGroupsDialog::newGroup()
{
    NewGroupDialog dialog(nullptr, project());
    dialog.exec();
    showStoredGroups();
    setPushButtonRemove();
    service()->setDirty(true);
}

void EditUserGroupsDialog::close()
{
    closeItself();
}
