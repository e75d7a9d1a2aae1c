/*
 * Creates a user or changes an existing one, with the mode fixed at construction. Group choices
 * come from a second dialog and are only held here; updateUserData() writes name, password, groups
 * and the hidden flag together through the security service. Each refusal leaves the dialog open
 * with its entries. The dialog reads the project's database directly to load the hidden flag and
 * to look for a name already taken.
 */
#include "edituserdialog.h"

#include "editusergroupsdialog.h"
#include "messageboxhook.h"
#include "securityservice.h"
#include "securitytables.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// Letters and digits only, in the Unicode sense.
bool isPasswordFormatValid(const QString &password)
{
    // all_of is true for an empty string, which lets an unchanged, empty password through when
    // modifying. For a new user the OK button stays disabled until a password is typed.
    return std::all_of(password.cbegin(), password.cend(), [](QChar c) { return c.isLetter() || c.isDigit(); });
}

} // namespace

EditUserDialog::EditUserDialog(QString project, bool isNew, QString userid)
    : SecurityAdminWidget(project)
    , isNew(isNew)
    , initialUserId(userid)
{
    buildForm();
    setWindowTitle(word(isNew ? SECURITY_NEWUSER : SECURITY_MODIFY_USER));
    label_2->setText(word(SECURITY_PASSWORD));
    label->setText(word(SECURITY_USER_NAME));
    pushButtonGroup->setText(word(SECURITY_GROUP1));
    checkBoxHiddenUserID->setText(word(SECURITY_HIDDEN_USER));
    pushButtonOK->setText(word(SECURITY_OK));
    pushButtonCancel->setText(word(SECURITY_CANCEL));
    lineEditPassword->setEchoMode(QLineEdit::Password);
    // The user name is the key of the record, so it is locked when modifying; updateUserData() can
    // then take it from the field in both modes.
    if (!isNew) {
        lineEditUserName->setEnabled(false);
        lineEditUserName->setReadOnly(true);
        lineEditUserName->setText(initialUserId);
        userFound = loadUser();
    }
    connect(pushButtonGroup, &QPushButton::clicked, this, &EditUserDialog::editUserGroup);
    for (QLineEdit *field : {lineEditUserName, lineEditPassword})
        connect(field, &QLineEdit::textChanged, this, &EditUserDialog::setPushButtonOK);
    connect(pushButtonCancel, &QPushButton::clicked, this, &EditUserDialog::close);
    connect(pushButtonOK, &QPushButton::clicked, this, &EditUserDialog::updateUserData);
    // Called once by hand because the signals are connected after the name is filled in, and
    // because the result depends on userFound, which loadUser() has just set.
    setPushButtonOK();
    finishConstruction();
}

EditUserDialog::~EditUserDialog() = default;

// Places the widgets at fixed positions without a layout. The dialog is fixed at 400 x 271 and
// does not grow, so a message has to fit the 380 x 71 label, where it wraps.
void EditUserDialog::buildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("formEditUser"));
    form->resize(400, 271);
    form->setMinimumWidth(400);
    form->setMaximumSize(400, 300);
    form->setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    label = formWidget<QLabel>("label", {10, 10, 231, 21}, form);
    label->setText(tr("User Name"));
    lineEditUserName = formWidget<QLineEdit>("lineEditUserName", {10, 35, 231, 35}, form);
    label_2 = formWidget<QLabel>("label_2", {10, 80, 231, 21}, form);
    label_2->setText(tr("Password"));
    lineEditPassword = formWidget<QLineEdit>("lineEditPassword", {10, 105, 231, 35}, form);
    checkBoxHiddenUserID = formWidget<QCheckBox>("checkBoxHiddenUserID", {10, 150, 231, 31}, form);
    labelMessage = formWidget<QLabel>("labelMessage", {10, 190, 380, 71}, form);
    labelMessage->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    labelMessage->setWordWrap(true);
    pushButtonGroup = formWidget<QPushButton>("pushButtonGroup", {260, 10, 121, 41}, form);
    pushButtonOK = formWidget<QPushButton>("pushButtonOK", {260, 80, 121, 41}, form);
    pushButtonCancel = formWidget<QPushButton>("pushButtonCancel", {260, 130, 121, 41}, form);
    setFixedSize(form->size());
    setWindowIcon(form->windowIcon());
}

// Loads only the hidden flag; the password field stays empty. A failed query or a missing row
// gives false, which keeps OK disabled so that a user who was not found cannot be updated.
bool EditUserDialog::loadUser()
{
    // The project name is the connection name, and false keeps Qt from opening a closed connection
    // here.
    QSqlQuery query(QSqlDatabase::database(project(), false));
    query.prepare(QStringLiteral("select hidden from ") + SecurityTables::UsersTable
                  + QStringLiteral(" where userid = :userid"));
    // Bound as a value, so quotes in a user name cannot break the statement.
    query.bindValue(QStringLiteral(":userid"), initialUserId);
    if (!query.exec() || !query.next())
        return false;
    checkBoxHiddenUserID->setChecked(query.value(0).toBool());
    return true;
}

// Runs after each text change. A new user needs both a name and a password; when modifying, the
// texts do not matter, only whether the record was loaded.
void EditUserDialog::setPushButtonOK()
{
    // Modifying: an empty password keeps the stored one.
    pushButtonOK->setEnabled(isNew ? !lineEditUserName->text().isEmpty() && !lineEditPassword->text().isEmpty()
                                   : userFound);
}

bool EditUserDialog::isUserExist(QString userid)
{
    QSqlQuery query(QSqlDatabase::database(project(), false));
    query.prepare(QStringLiteral("select userid from ") + SecurityTables::UsersTable
                  + QStringLiteral(" where userid = :userid"));
    query.bindValue(QStringLiteral(":userid"), userid);
    return query.exec() && query.next();
}

// The flag, not an empty text, decides which list counts. If the user removed every group, the
// result is empty; without an edit it is the stored list, for example "A/B" for the groups A and
// B.
QString EditUserDialog::groupText()
{
    return groupsEdited ? groups : service()->getGroupList(initialUserId).join(QLatin1Char('/'));
}

// All checks come before the write, and each one that fails returns without changing anything.
void EditUserDialog::updateUserData()
{
    const QString name = lineEditUserName->text();
    const QString password = lineEditPassword->text();
    const bool hidden = checkBoxHiddenUserID->isChecked();
    if (!isPasswordFormatValid(password)) {
        MessageBoxHook::information(nullptr, tr("The Format of password is wrong!"),
                                    tr("The password is only allowed to key in with english letter or digit!"));
        return;
    }
    SecurityService *security = service();
    if (isNew) {
        if (isUserExist(name)) {
            labelMessage->setText(tr("This user ID already exists. Please choose another name."));
            return;
        }
        security->insertUserData(name, password, groupText(), hidden);
    } else {
        // Tested with the groups about to be stored and before storing them, so the last user
        // administrator cannot lose that group here.
        if (security->leavesNoUserAdministrator(name, groupText())) {
            labelMessage->setText(lastAdministratorText(name, security->userAdministrationGroup()));
            return;
        }
        security->updateUserData(name, password, groupText(), hidden);
    }
    closeItself();
    // Goes through the local pointer taken earlier, so no member of the dialog is read after
    // closeItself().
    security->setDirty(true);
}

QString EditUserDialog::lastAdministratorText(const QString &userid, const QString &group)
{
    // The two-argument form of arg() replaces both places in one pass, so a user name that itself
    // contains "%2" is shown as typed.
    return tr("%1 is the last member of %2: without one nobody could administer the users.").arg(userid, group);
}

// Keeps the choice in memory until OK. Setting the flag even for an empty text is what lets
// groupText() tell "no groups" from "not edited".
void EditUserDialog::setUserGroups(QString groups)
{
    this->groups = groups;
    groupsEdited = true;
    qDebug().noquote() << "EditUserDialog: groups chosen:" << groups;
}

void EditUserDialog::editUserGroup()
{
    auto *dialog = new EditUserGroupsDialog(project(), isNew, initialUserId);
    // Hands over an earlier choice that is not yet saved, so reopening does not lose it. The test
    // is needed because splitting an empty string gives a list with one empty name.
    if (!groups.isEmpty())
        dialog->setListWidgetUserGroups(groups.split(QLatin1Char('/')));
    // Connected before the dialog runs, so that its choice is received.
    connect(dialog, &EditUserGroupsDialog::setUserGroupsSignal, this, &EditUserDialog::setUserGroups);
    runDialog(dialog);
}

// Cancel drops the entries and any chosen groups, as only updateUserData() passes them to the
// service.
void EditUserDialog::close()
{
    closeItself();
}
