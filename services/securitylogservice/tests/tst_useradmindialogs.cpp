// The user list, the user editor and the group dialogs on a real project
// database, in the panel runtime (popups of the test host) and in the
// editor (modal wrapper dialogs, answered from within their loops).
#include "commonsettingdialog.h"
#include "editusergroupsdialog.h"
#include "edituserdialog.h"
#include "editusersdialog.h"
#include "logintesting.h"
#include "messageboxrecorder.h"
#include "newgroupdialog.h"
#include "waituntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Finds a button by its object name. The result is null when the dialog has none of that name, and
// the callers use it without a check.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

QStringList listTexts(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The texts of the fully checked entries in row order, whatever order they were ticked in.
// Comparisons with fixed lists and the joined group names depend on that order.
QStringList tickedTexts(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            texts << list->item(row)->text();
    }
    return texts;
}

// Sends a real mouse click to the middle of the row instead of setting the check state, so the
// view and the dialog's own click handling both take part. Mouse events of an item view go to its
// viewport, in whose coordinates visualItemRect answers.
void clickEntry(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Acts on the dialog of class T once it is the open modal dialog (or sits
// in it), from within its loop; `done` tells whether it was found.
template<class T>
void whenModal(const std::function<void(T *)> &act, bool &done)
{
    // The timer lives on the heap because it has to outlast this call: the caller arms it first
    // and then makes the click that blocks in the modal loop. `done` is held by reference and must
    // live until the dialog has been found.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act, &done] {
        QWidget *modal = QApplication::activeModalWidget();
        T *dialog = modal ? qobject_cast<T *>(modal) : nullptr;
        // In the editor the dialog can sit inside a modal wrapper, so the active modal widget is
        // not always of class T itself.
        if (modal && !dialog)
            dialog = modal->findChild<T *>();
        if (!dialog)
            return;
        // Stopped before acting, because `act` may run an event loop of its own, in which another
        // timeout would act on the dialog a second time. The deletion is deferred since the timer
        // is still emitting its signal.
        poll->deleteLater();
        poll->stop();
        done = true;
        act(dialog);
    });
    poll->start(20);
}

// The login fixture with a clean record of message boxes, a switch to the editor's behaviour and a
// look at stored users.
class UserAdminTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // The record is static, so boxes from an earlier test would otherwise be counted in this
        // one.
        MessageBoxRecorder::clear();
    }
    // An invalid QVariant removes a dynamic property from the application. Dialogs built after
    // this call behave as in the editor, so it comes before their construction.
    void useEditor() { QCoreApplication::instance()->setProperty("wxr_env", QVariant()); }
    // The stored row with its columns joined by "|": "op|Operators|0" is user op in group
    // Operators and not hidden, "maria||1" a hidden user without groups. Several groups are joined
    // by "/". The id goes into the SQL as it is, so it must not contain a quote.
    QString usersRow(const QString &userid)
    {
        return db.sqlite(QStringLiteral("SELECT userid, groupname, hidden FROM security_users WHERE userid = '%1';")
                             .arg(userid));
    }
};

// The user list

TEST_F(UserAdminTest, InThePanelTheListHasNoRemoveAndNoSettingsAndShowsHiddenUsersToo)
{
    service();
    auto *users = new EditUsersDialog(db.key());
    // QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // without touching a dangling pointer.
    const QPointer<EditUsersDialog> guard = users;
    EXPECT_TRUE(users->windowFlags() & Qt::Tool);
    EXPECT_EQ(users->windowTitle(), "Edit Users");
    EXPECT_EQ(users->size(), QSize(410, 290));
    // isHidden tells whether the button itself was hidden. isVisible would be false for all
    // buttons here, since the dialog has not been shown yet.
    EXPECT_TRUE(button(users, "pushButtonRemove")->isHidden());
    EXPECT_FALSE(button(users, "pushButtonOther")->isEnabled());
    auto *list = users->findChild<QListWidget *>("listWidgetUsers");
    // In the table's order (by id), the hidden "service" too.
    EXPECT_EQ(listTexts(list), QStringList({"admin", "op", "service"}));
    EXPECT_EQ(list->currentRow(), 0);

    // Handing the dialog to the service makes it a popup of the test host, whose controller closes
    // and deletes it later.
    SecurityService::instance(db.key())->addZQDiaolg(users);
    EXPECT_EQ(host.controller().lastPopup(), users);
    QTest::mouseClick(button(users, "pushButtonClose"), Qt::LeftButton);
    EXPECT_TRUE(EditUsersDialog::s_closeDialog);
    // The deletion does not happen within the click, so the test has to wait for it.
    EXPECT_TRUE(waitUntil([&] { return !guard; })) << "closed by its controller and deleted";
}

TEST_F(UserAdminTest, InTheEditorRemoveDeletesTheSelectedUserAndOtherOpensTheSettings)
{
    service();
    useEditor();
    EditUsersDialog *users = new EditUsersDialog(db.key());
    const QPointer<EditUsersDialog> guard = users;
    EXPECT_FALSE(button(users, "pushButtonRemove")->isHidden());
    EXPECT_TRUE(button(users, "pushButtonOther")->isEnabled());
    auto *list = users->findChild<QListWidget *>("listWidgetUsers");

    // Row 1 is "op" in the list admin, op, service.
    list->setCurrentRow(1);
    QTest::mouseClick(button(users, "pushButtonRemove"), Qt::LeftButton);
    EXPECT_EQ(listTexts(list), QStringList({"admin", "service"}));
    EXPECT_EQ(db.sqlite("SELECT userid FROM security_users;"), "admin\nservice");
    EXPECT_TRUE(SecurityService::instance(db.key())->isDirty());

    // Clearing the selection leaves the current row where it was, so this shows that Remove goes
    // by the selection and not by the current row.
    list->clearSelection();
    QTest::mouseClick(button(users, "pushButtonRemove"), Qt::LeftButton);
    EXPECT_EQ(list->count(), 2) << "nothing selected, nothing removed";

    bool settingsShown = false;
    // Armed before the click, because the click does not return until the settings dialog has been
    // closed.
    whenModal<CommonSettingDialog>([](CommonSettingDialog *settings) { settings->reject(); }, settingsShown);
    QTest::mouseClick(button(users, "pushButtonOther"), Qt::LeftButton);
    EXPECT_TRUE(settingsShown);

    QDialog *wrapper = wrapperDialog(users);
    // The wrapper leaves 20 pixels more in each direction: a dialog of 410 by 290 would need at
    // least 430 by 310.
    EXPECT_EQ(wrapper->minimumSize(), users->size() + QSize(20, 20));
    EXPECT_EQ(wrapper->windowTitle(), users->windowTitle());
    wrapper->show();
    QTest::mouseClick(button(users, "pushButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(wrapper->isVisible()) << "Close closes the wrapper";
    // In the panel the same button sets this flag; in the editor closing the wrapper is enough and
    // the flag stays false.
    EXPECT_FALSE(EditUsersDialog::s_closeDialog);
    delete wrapper;
    EXPECT_FALSE(guard) << "the wrapper takes the dialog with it";
}

TEST_F(UserAdminTest, InTheEditorANewUserIsWrittenAndListed)
{
    service();
    useEditor();
    EditUsersDialog users(db.key());
    bool shown = false;
    whenModal<EditUserDialog>([](EditUserDialog *editor) {
        EXPECT_EQ(editor->windowTitle(), "New User");
        // OK waits for both fields: it is off while the dialog is empty and still off with a name
        // alone.
        EXPECT_FALSE(button(editor, "pushButtonOK")->isEnabled());
        QTest::keyClicks(editor->findChild<QLineEdit *>("lineEditUserName"), "maria");
        EXPECT_FALSE(button(editor, "pushButtonOK")->isEnabled()) << "no password yet";
        QTest::keyClicks(editor->findChild<QLineEdit *>("lineEditPassword"), "ab12");
        editor->findChild<QCheckBox *>("checkBoxHiddenUserID")->setChecked(true);
        QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    }, shown);
    QTest::mouseClick(button(&users, "pushButtonNew"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The new user appears in its place by id, between admin and op, and not at the end.
    EXPECT_EQ(listTexts(users.findChild<QListWidget *>("listWidgetUsers")),
              QStringList({"admin", "maria", "op", "service"}));
    EXPECT_EQ(usersRow("maria"), "maria||1");
    EXPECT_EQ(SecurityService::instance(db.key())->checkPassword("maria", "ab12"), SecurityService::PasswordMatches);
}

TEST_F(UserAdminTest, ANewUserNeedsALetterOrDigitPasswordAndAnIdNotTaken)
{
    service();
    // One attempt to create a user. An empty title means no message box, an empty message means
    // the label in the editor stays blank.
    struct Case {
        const char *userid;
        const char *password;
        const char *boxTitle;
        const char *message;
        bool written;
    };
    const Case cases[] = {
        {"maria", "ab12", "", "", true},
        {"maria", "ab-12", "The Format of password is wrong!", "", false},
        {"maria", "\u00e4\u00df\u0663", "", "", true},
        {"op", "ab12", "", "This user ID already exists. Please choose another name.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        // Several cases use the same id, so the user written by an earlier one has to go first, or
        // the next would be refused as a duplicate.
        db.sqlite("DELETE FROM security_users WHERE userid = 'maria';");
        MessageBoxRecorder::clear();
        auto *editor = new EditUserDialog(db.key(), true, QString());
        const QPointer<EditUserDialog> guard = editor;
        SecurityService::instance(db.key())->addZQDiaolg(editor);
        editor->findChild<QLineEdit *>("lineEditUserName")->setText(QString::fromUtf8(c.userid));
        editor->findChild<QLineEdit *>("lineEditPassword")->setText(QString::fromUtf8(c.password));
        QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
        // first() on an empty list is not allowed, so no request at all is turned into an empty
        // title, which is what the accepted cases expect.
        const QString boxTitle = MessageBoxRecorder::requests().isEmpty() ? QString()
                                                                         : MessageBoxRecorder::requests().first().title;
        EXPECT_EQ(boxTitle, QString::fromUtf8(c.boxTitle));
        EXPECT_EQ(!db.sqlite("SELECT userid FROM security_users WHERE userid = 'maria';").isEmpty(), c.written);
        if (c.written) {
            EXPECT_TRUE(waitUntil([&] { return !guard; })) << "the editor closes itself";
            continue;
        }
        ASSERT_TRUE(guard) << "the editor stays open";
        EXPECT_EQ(editor->findChild<QLabel *>("labelMessage")->text(), QString::fromUtf8(c.message));
        // A refused editor is still open and has to be removed by hand, unlike an accepted one,
        // which goes away by itself.
        delete editor;
    }
    EXPECT_EQ(usersRow("op"), "op|Operators|0") << "the existing user is untouched";
}

TEST_F(UserAdminTest, ModifyingNeverShowsThePasswordAndAnEmptyFieldKeepsIt)
{
    service();
    auto *editor = new EditUserDialog(db.key(), false, "service");
    EXPECT_EQ(editor->windowTitle(), "Modify User");
    auto *name = editor->findChild<QLineEdit *>("lineEditUserName");
    auto *password = editor->findChild<QLineEdit *>("lineEditPassword");
    EXPECT_EQ(name->text(), "service");
    // The id is the key of the stored row, so it can be read but not changed here.
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(password->text().isEmpty()) << "nothing of the stored password is shown";
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(editor->findChild<QCheckBox *>("checkBoxHiddenUserID")->isChecked());
    EXPECT_TRUE(button(editor, "pushButtonOK")->isEnabled());

    // Only the hidden flag changes: groups and password stay.
    editor->findChild<QCheckBox *>("checkBoxHiddenUserID")->setChecked(false);
    SecurityService::instance(db.key())->addZQDiaolg(editor);
    QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    EXPECT_EQ(usersRow("service"), "service|Admins|0");
    SecurityService *security = SecurityService::instance(db.key());
    // The password field was left empty when OK was clicked, and the old password still matches:
    // an empty field means no change, not an empty password.
    EXPECT_EQ(security->checkPassword("service", "s3rv"), SecurityService::PasswordMatches);

    // A new password replaces the old one.
    editor = new EditUserDialog(db.key(), false, "service");
    QTest::keyClicks(editor->findChild<QLineEdit *>("lineEditPassword"), "n3w");
    security->addZQDiaolg(editor);
    QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    EXPECT_EQ(security->checkPassword("service", "n3w"), SecurityService::PasswordMatches);

    // No such user: nothing to confirm.
    EditUserDialog missing(db.key(), false, "nobody");
    EXPECT_FALSE(button(&missing, "pushButtonOK")->isEnabled());
}

TEST_F(UserAdminTest, TheGroupsChosenReplaceTheStoredOnesOnlyOnOk)
{
    service();
    auto *editor = new EditUserDialog(db.key(), false, "admin");
    // The editor has to be a popup of the host before the group button is clicked, because the
    // test then looks for the group dialog as the host's latest popup.
    SecurityService::instance(db.key())->addZQDiaolg(editor);
    QTest::mouseClick(button(editor, "pushButtonGroup"), Qt::LeftButton);
    auto *groups = qobject_cast<EditUserGroupsDialog *>(host.controller().lastPopup());
    ASSERT_NE(groups, nullptr) << "the group dialog is a popup too";
    auto *list = groups->findChild<QListWidget *>("listWidgetUserGroups");
    EXPECT_EQ(tickedTexts(list), QStringList({"Operators", "Admins"}));
    // Row 0 is Operators, which was ticked, so the click takes it away and leaves Admins.
    clickEntry(list, 0);
    QTest::mouseClick(button(groups, "pushButtonOK"), Qt::LeftButton);
    EXPECT_EQ(usersRow("admin"), "admin|Operators/Admins|0") << "not before the editor's OK";

    // Opened again, the group dialog shows the choice not yet stored.
    QTest::mouseClick(button(editor, "pushButtonGroup"), Qt::LeftButton);
    // The second click opens the group dialog anew, so both the dialog and its list have to be
    // looked up again.
    groups = qobject_cast<EditUserGroupsDialog *>(host.controller().lastPopup());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(tickedTexts(groups->findChild<QListWidget *>("listWidgetUserGroups")), QStringList({"Admins"}));
    // Cancel must leave the editor's pending choice alone: the editor's OK then stores Admins,
    // chosen the first time.
    QTest::mouseClick(button(groups, "pushButtonCancel"), Qt::LeftButton);

    QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    EXPECT_EQ(usersRow("admin"), "admin|Admins|0");
}

// The last member of the user administrators' group keeps it: the editor
// says why and stores nothing, Remove says why and removes nothing. Once
// another user is a member the change goes through, and the user logged in
// has the new groups at once.
TEST_F(UserAdminTest, TheLastUserAdministratorCannotLeaveTheGroupNorBeRemoved)
{
    SecurityService *security = service();
    security->insertGroupData("Administrators", "");
    // The null password leaves the stored one as it is; the login with "admin" two lines below
    // depends on it.
    security->updateUserData("admin", QString(), "Operators/Administrators", false);
    int login = 0;
    security->checkLogin("admin", "admin", login);
    ASSERT_EQ(security->getUserID(), "admin");
    ASSERT_TRUE(security->isUserAdministratorLoggedIn());
    const QString why = "admin is the last member of Administrators: without one nobody could administer the users.";

    // A QPointer, because the test has to tell an editor that stayed open from one that was closed
    // and deleted, and uses this same editor again at the end.
    QPointer<EditUserDialog> editor = new EditUserDialog(db.key(), false, "admin");
    security->addZQDiaolg(editor);
    QTest::mouseClick(button(editor, "pushButtonGroup"), Qt::LeftButton);
    auto *groups = qobject_cast<EditUserGroupsDialog *>(host.controller().lastPopup());
    ASSERT_NE(groups, nullptr);
    auto *list = groups->findChild<QListWidget *>("listWidgetUserGroups");
    EXPECT_EQ(tickedTexts(list), QStringList({"Operators", "Administrators"}));
    // The row is looked up by name, so the test does not depend on where the added group stands in
    // the list.
    clickEntry(list, listTexts(list).indexOf("Administrators"));
    QTest::mouseClick(button(groups, "pushButtonOK"), Qt::LeftButton);
    QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    // Lets pending events run first, so that a close waiting in the event queue would show in the
    // next check.
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor) << "the editor stays open";
    EXPECT_EQ(editor->findChild<QLabel *>("labelMessage")->text(), why);
    EXPECT_EQ(usersRow("admin"), "admin|Operators/Administrators|0");
    EXPECT_TRUE(security->isUserAdministratorLoggedIn());

    // Remove is hidden in the panel, so the rest of the test switches to the editor; the user
    // editor opened before stays open meanwhile.
    useEditor();
    auto *users = new EditUsersDialog(db.key());
    auto *userList = users->findChild<QListWidget *>("listWidgetUsers");
    userList->setCurrentRow(listTexts(userList).indexOf("admin"));
    QTest::mouseClick(button(users, "pushButtonRemove"), Qt::LeftButton);
    // Exactly one box: the user editor gave its reason in its label, so this request can only come
    // from Remove.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, why);
    EXPECT_EQ(listTexts(userList), QStringList({"admin", "op", "service"}));
    EXPECT_EQ(db.sqlite("SELECT userid FROM security_users;"), "admin\nop\nservice");
    delete users;

    // Nor can the group go as a whole.
    MessageBoxRecorder::clear();
    {
        // Opened for a new user without groups, so nothing is ticked at first and the click below
        // ticks Administrators alone.
        EditUserGroupsDialog allGroups(db.key(), true, QString());
        auto *groupList = allGroups.findChild<QListWidget *>("listWidgetUserGroups");
        clickEntry(groupList, listTexts(groupList).indexOf("Administrators"));
        QTest::mouseClick(button(&allGroups, "pushButtonRemove"), Qt::LeftButton);
        EXPECT_TRUE(listTexts(groupList).contains("Administrators"));
    }
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text,
              "Administrators cannot be removed: its members administer the users.");
    EXPECT_TRUE(security->isGroupExist("Administrators"));

    // With a second member the administrator may leave; the groups shown
    // for the user logged in follow at once.
    security->updateUserData("op", QString(), "Operators/Administrators", false);
    // Emptied so that the group list found below was written by this OK and not by the earlier
    // login.
    tags.writes.clear();
    QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    EXPECT_EQ(usersRow("admin"), "admin|Operators|0");
    // No new login lies in between: the session's rights follow the stored groups as soon as OK
    // has written them.
    EXPECT_FALSE(security->isUserAdministratorLoggedIn());
    EXPECT_TRUE(tags.writes.contains("S>Current_user_security_group_list=Operators")) << qPrintable(tags.writes.join(", "));
}

// The group dialogs

TEST_F(UserAdminTest, EachClickOnAnEntryTogglesItOnceAndRemoveFollowsTheTicks)
{
    service();
    useEditor();
    // A third group, put straight into the table, gives the dialog an entry that op does not
    // belong to.
    db.sqlite("INSERT INTO security_groups (groupname, description) VALUES ('Guests', 'Guests');");
    EditUserGroupsDialog groups(db.key(), false, "op");
    EXPECT_EQ(groups.windowTitle(), "Edit User Group");
    auto *list = groups.findChild<QListWidget *>("listWidgetUserGroups");
    auto *remove = button(&groups, "pushButtonRemove");
    EXPECT_EQ(listTexts(list), QStringList({"Operators", "Admins", "Guests"}));
    EXPECT_EQ(tickedTexts(list), QStringList({"Operators"}));
    EXPECT_TRUE(remove->isEnabled());

    clickEntry(list, 0);
    EXPECT_TRUE(tickedTexts(list).isEmpty());
    // Remove acts on the ticked entries, so without a tick there is nothing for it to do and it is
    // switched off.
    EXPECT_FALSE(remove->isEnabled());
    // Rebuilding the list does not add a second toggle to a click.
    groups.setListWidgetUserGroups({});
    groups.setListWidgetUserGroups({"Nowhere"});
    EXPECT_EQ(list->count(), 3) << "names the table lacks are dropped";
    clickEntry(list, 2);
    EXPECT_EQ(tickedTexts(list), QStringList({"Guests"}));
    EXPECT_TRUE(remove->isEnabled());
    // On the check box itself too: one toggle.
    const QRect entry = list->visualItemRect(list->item(1));
    // Eight pixels from the left edge lies the check box, which an item view can toggle by itself.
    // If the dialog toggled the entry as well, Admins would end up unticked again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + 8, entry.center().y()));
    EXPECT_EQ(tickedTexts(list), QStringList({"Admins", "Guests"}));

    // Remove deletes the ticked groups and shows the user's stored ones.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(db.sqlite("SELECT groupname FROM security_groups;"), "Operators");
    EXPECT_EQ(listTexts(list), QStringList({"Operators"}));
    // Operators was unticked at the start of the test and is ticked again: after removing, the
    // list is filled from the stored groups of op and the unsaved ticks are gone.
    EXPECT_EQ(tickedTexts(list), QStringList({"Operators"}));
}

TEST_F(UserAdminTest, OkHandsTheTickedNamesJoinedAndNoneIsAnEmptyText)
{
    service();
    auto *groups = new EditUserGroupsDialog(db.key(), false, "admin");
    // Set up before the click on OK, since a spy records only what is emitted after its
    // construction.
    QSignalSpy chosen(groups, &EditUserGroupsDialog::setUserGroupsSignal);
    SecurityService::instance(db.key())->addZQDiaolg(groups);
    auto *list = groups->findChild<QListWidget *>("listWidgetUserGroups");
    // Admin is in both groups, so these two clicks untick them. The signal must still come, with
    // an empty text, or clearing all groups could not be told from cancelling.
    clickEntry(list, 0);
    clickEntry(list, 1);
    QTest::mouseClick(button(groups, "pushButtonOK"), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), "");

    auto *newUser = new EditUserGroupsDialog(db.key(), true, QString());
    QSignalSpy chosenForNew(newUser, &EditUserGroupsDialog::setUserGroupsSignal);
    list = newUser->findChild<QListWidget *>("listWidgetUserGroups");
    EXPECT_TRUE(tickedTexts(list).isEmpty());
    // Ticked from the bottom up, to show that the text follows the list and not the order of the
    // clicks.
    clickEntry(list, 1);
    clickEntry(list, 0);
    SecurityService::instance(db.key())->addZQDiaolg(newUser);
    QTest::mouseClick(button(newUser, "pushButtonOK"), Qt::LeftButton);
    ASSERT_EQ(chosenForNew.size(), 1);
    EXPECT_EQ(chosenForNew.first().first().toString(), "Operators/Admins") << "in list order";
}

TEST_F(UserAdminTest, InThePanelGroupsCanOnlyBeTicked)
{
    service();
    // The panel's mode applies here because useEditor is not called: groups can be chosen, but
    // neither created nor deleted.
    EditUserGroupsDialog groups(db.key(), false, "op");
    EXPECT_TRUE(button(&groups, "pushButtonNew")->isHidden());
    EXPECT_TRUE(button(&groups, "pushButtonRemove")->isHidden());
    EXPECT_FALSE(button(&groups, "pushButtonOK")->isHidden());
    EXPECT_FALSE(button(&groups, "pushButtonCancel")->isHidden());
}

TEST_F(UserAdminTest, ANewGroupIsListedUntickedBesideTheStoredTicks)
{
    service();
    useEditor();
    EditUserGroupsDialog groups(db.key(), false, "op");
    auto *list = groups.findChild<QListWidget *>("listWidgetUserGroups");
    // Ticks Admins without saving it. Creating a group fills the list again from the stored
    // groups, so this tick is gone at the end and only Operators remains.
    clickEntry(list, 1);
    bool shown = false;
    whenModal<NewGroupDialog>([](NewGroupDialog *dialog) {
        // The OK button is made by the button box, so it is fetched by its standard role and not
        // by an object name.
        auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClicks(dialog->findChild<QLineEdit *>("lineEditGroupName"), "Admins");
        // The name is taken, so the first OK brings one message box and the dialog stays open; the
        // second, with "Guests", closes it.
        ok->click();
        ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
        EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Duplicated data!");
        EXPECT_TRUE(dialog->isVisible()) << "a taken name keeps it open";
        dialog->findChild<QLineEdit *>("lineEditGroupName")->setText("Guests");
        ok->click();
    }, shown);
    QTest::mouseClick(button(&groups, "pushButtonNew"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Only a name was entered, and the row has "Guests" in both columns: the name serves as the
    // description as well.
    EXPECT_EQ(db.sqlite("SELECT groupname, description FROM security_groups;"),
              "Operators|\nAdmins|\nGuests|Guests");
    EXPECT_EQ(listTexts(list), QStringList({"Operators", "Admins", "Guests"}));
    EXPECT_EQ(tickedTexts(list), QStringList({"Operators"}));
}

// The panel's waits

TEST_F(UserAdminTest, ClosingTheListWhileANewUserPopupIsOpenEndsTheWaitWithoutRefilling)
{
    service();
    auto *users = new EditUsersDialog(db.key());
    const QPointer<EditUsersDialog> guard = users;
    SecurityService::instance(db.key())->addZQDiaolg(users);
    bool closedWhileWaiting = false;
    // The click on New further down waits until the popup is finished, so this has to be scheduled
    // beforehand and runs from within that wait.
    QTimer::singleShot(50, [&] {
        ASSERT_NE(qobject_cast<EditUserDialog *>(host.controller().lastPopup()), nullptr);
        QTest::mouseClick(button(users, "pushButtonClose"), Qt::LeftButton);
        closedWhileWaiting = true;
    });
    QTest::mouseClick(button(users, "pushButtonNew"), Qt::LeftButton);
    // Reached only once New has returned, so it shows that closing the list ended the wait
    // although the new user was never confirmed.
    EXPECT_TRUE(closedWhileWaiting);
    // The list dialog is deleted after the wait is over, not while its own click handler is still
    // running.
    EXPECT_TRUE(waitUntil([&] { return !guard; }));
}

TEST_F(UserAdminTest, InThePanelANewUserRefillsTheListAndEditHandsTheEditorOn)
{
    service();
    auto *users = new EditUsersDialog(db.key());
    SecurityService::instance(db.key())->addZQDiaolg(users);
    // In the panel Edit does not open the editor itself but passes it on through this signal, so
    // the spy stands in for the receiver.
    QSignalSpy handedOn(users, &EditUsersDialog::editUserSignal);
    QTimer::singleShot(50, [&] {
        auto *editor = qobject_cast<EditUserDialog *>(host.controller().lastPopup());
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit *>("lineEditUserName")->setText("lena");
        editor->findChild<QLineEdit *>("lineEditPassword")->setText("x9");
        QTest::mouseClick(button(editor, "pushButtonOK"), Qt::LeftButton);
    });
    QTest::mouseClick(button(users, "pushButtonNew"), Qt::LeftButton);
    auto *list = users->findChild<QListWidget *>("listWidgetUsers");
    EXPECT_EQ(listTexts(list), QStringList({"admin", "lena", "op", "service"}));

    // After the refill row 1 is "lena", between admin and op, so the editor handed on must show
    // that name.
    list->setCurrentRow(1);
    QTest::mouseClick(button(users, "pushButtonEdit"), Qt::LeftButton);
    ASSERT_EQ(handedOn.size(), 1);
    // The signal carries a plain QWidget pointer, and the cast checks that an EditUserDialog is
    // behind it.
    auto *editor = qobject_cast<EditUserDialog *>(handedOn.first().first().value<QWidget *>());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("lineEditUserName")->text(), "lena");
    // Nobody took the editor over from the signal, so the test deletes it itself, and then the
    // list, which was not closed.
    delete editor;
    delete users;
}

} // namespace
