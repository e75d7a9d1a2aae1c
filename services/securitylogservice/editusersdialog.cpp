#include "editusersdialog.h"

#include "commonsettingdialog.h"
#include "edituserdialog.h"
#include "khost.h"
#include "messageboxhook.h"
#include "securitytables.h"
#include "securityservice.h"
#include "securitywait.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>

namespace {

const QSize FormSize(400, 260);

} // namespace

bool EditUsersDialog::s_closeDialog = false;

EditUsersDialog::EditUsersDialog(QString project)
    : SecurityAdminWidget(project)
{
    s_closeDialog = false;
    buildForm();
    setWindowTitle(word(SECURITY_EDITUSERS));
    listWidgetUsers->setStyleSheet(
        QStringLiteral("QListWidget::item{height: 35px;}QListWidget{font-size: 22px;}QScrollBar:vertical{width: 35px; }"));
    if (KHost::isPanelRuntime())
        pushButtonRemove->hide();
    else
        pushButtonOther->setEnabled(true);
    connect(pushButtonNew, &QPushButton::clicked, this, &EditUsersDialog::newUser);
    connect(pushButtonEdit, &QPushButton::clicked, this, &EditUsersDialog::editUser);
    connect(pushButtonRemove, &QPushButton::clicked, this, &EditUsersDialog::removeUser);
    connect(pushButtonClose, &QPushButton::clicked, this, &EditUsersDialog::close);
    connect(pushButtonOther, &QPushButton::clicked, this, &EditUsersDialog::other);
    setListWidgetUsers();
    finishConstruction();
    pushButtonNew->setText(word(SECURITY_NEW));
    pushButtonEdit->setText(word(SECURITY_EDIT));
    pushButtonOther->setText(word(SECURITY_OTHER));
    pushButtonClose->setText(word(SECURITY_Close));
}

EditUsersDialog::~EditUsersDialog() = default;

void EditUsersDialog::buildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("formEditUsers"));
    form->resize(FormSize);
    form->setMinimumSize(FormSize);
    form->setMaximumSize(400, 300);
    form->setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    pushButtonNew = formButton("pushButtonNew", tr("New"), {280, 10, 91, 41}, form);
    pushButtonEdit = formButton("pushButtonEdit", tr("Edit"), {280, 60, 91, 41}, form);
    pushButtonRemove = formButton("pushButtonRemove", tr("Remove"), {280, 110, 91, 41}, form);
    pushButtonOther = formButton("pushButtonOther", tr("Other"), {280, 160, 91, 41}, form);
    pushButtonOther->setEnabled(false);
    pushButtonClose = formButton("pushButtonClose", tr("Close"), {280, 210, 91, 41}, form);
    listWidgetUsers = new QListWidget(form);
    listWidgetUsers->setObjectName(QStringLiteral("listWidgetUsers"));
    listWidgetUsers->setGeometry(10, 10, 256, 192);
    setWindowIcon(form->windowIcon());
    fitInto(KHost::panelRoom());
}

void EditUsersDialog::fitInto(const QSize &room)
{
    // Below the form lies only a margin, which a low panel goes without.
    setFixedSize((FormSize + QSize(10, 30)).boundedTo(room));
}

void EditUsersDialog::setListWidgetUsers()
{
    listWidgetUsers->clear();
    QSqlQuery query(QSqlDatabase::database(project(), false));
    if (query.exec(QStringLiteral("select userid from ") + SecurityTables::UsersTable)) {
        while (query.next())
            listWidgetUsers->addItem(query.value(0).toString());
    }
    if (listWidgetUsers->count() > 0)
        listWidgetUsers->setCurrentRow(0);
}

QString EditUsersDialog::selectedUser() const
{
    const QList<QListWidgetItem *> selected = listWidgetUsers->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void EditUsersDialog::close()
{
    if (KHost::isPanelRuntime())
        s_closeDialog = true;
    closeItself();
}

void EditUsersDialog::other()
{
    CommonSettingDialog settings(this, project());
    settings.exec();
}

void EditUsersDialog::newUser()
{
    const QPointer<EditUsersDialog> self = this;
    const QPointer<EditUserDialog> editor = new EditUserDialog(project(), true, QString());
    runDialog(editor);
    if (KHost::isPanelRuntime()) {
        bool closed = false;
        SecurityWait::until([&] {
            closed = s_closeDialog || !self;
            return closed || !editor;
        });
        // This dialog may be gone by now: touch nothing.
        if (closed)
            return;
    }
    if (self && !s_closeDialog)
        setListWidgetUsers();
}

void EditUsersDialog::editUser()
{
    const QString userid = selectedUser();
    if (userid.isEmpty())
        return;
    auto *editor = new EditUserDialog(project(), false, userid);
    if (KHost::isPanelRuntime())
        emit editUserSignal(editor);
    else
        runDialog(editor);
}

void EditUsersDialog::removeUser()
{
    const QString userid = selectedUser();
    if (userid.isEmpty())
        return;
    if (service()->isLastUserAdministrator(userid)) {
        MessageBoxHook::information(nullptr, tr("Remove User"),
                                    EditUserDialog::lastAdministratorText(userid,
                                                                          service()->userAdministrationGroup()));
        return;
    }
    service()->removeUserData(userid);
    setListWidgetUsers();
    service()->setDirty(true);
}
