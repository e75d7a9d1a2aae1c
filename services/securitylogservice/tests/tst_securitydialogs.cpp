/*
 * Operates the security dialogs as a user would: the tests find fields and buttons by type or
 * object name, type and click, and read the outcome from signals, recorded message boxes,
 * loginResult and the stored settings. LoginDialogTest::dialog brings up the service before it
 * makes a login dialog, because the dialog works with that service's users. Waits after failed
 * logins follow the settable clock, while the login dialog's own time-out runs in real time. The
 * last tests deal with layout: controls and messages have to fit the panel.
 */
#include "applicationinputcontext.h"
#include "changepassworddialog.h"
#include "commonsettingdialog.h"
#include "editusersdialog.h"
#include "kinputpanelevent.h"
#include "logindialog.h"
#include "logintesting.h"
#include "messageboxrecorder.h"
#include "recordingbuzzer.h"
#include "selectuseriddialog.h"
#include "waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The keyboard's input context as the compact login dialog uses it: keeps
// the text requests and answers one with the text a test chooses.
class AnsweringInputContext : public ApplicationInputContext
{
    Q_OBJECT

public:
    // Makes itself the application's input context, so a test creates it before the dialog that
    // will ask for input.
    AnsweringInputContext() { ApplicationInputContext::setApplication(this); }

    void setFocusWidget(QWidget *widget) override { focusCleared = !widget; }
    bool filterEvent(const QEvent *event) override
    {
        const KInputPanelEvent *request = KInputPanelEvent::asRequest(event);
        if (!request)
            return false;
        requests << request->getInputInfo();
        return true;
    }
    // Sends the last request back with the text added, so whatever identifies the request returns
    // unchanged. There has to be a request already, as last() needs a non-empty list. The map is
    // local and goes out by pointer, so a receiver must read it during the emit; a queued one
    // would find it gone.
    void answer(const QString &text)
    {
        QVariantMap result = requests.last();
        result.insert("inpuText", text);
        emit sendCharacterSignal(&result);
    }

    QList<QVariantMap> requests;
    bool focusCleared = false;

signals:
    void sendCharacterSignal(QVariantMap *infoMap);
};

// The dialog shown and laid out: its message label holds the whole text,
// wrapped to the label's width, and lies within the dialog.
::testing::AssertionResult showsWholeMessage(QWidget *dialog)
{
    dialog->show();
    // The label gets its final size only when the pending layout events have run.
    QCoreApplication::processEvents();
    const auto *label = dialog->findChild<QLabel *>("labelMessage");
    const QRect room = label->contentsRect();
    // The 10000 leaves the height open: the text is broken at the label's width alone and the
    // height it then needs is compared with what the label has. Without word wrap an overlong text
    // shows up as too much width instead.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                           label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
    if (needed.width() > room.width() || needed.height() > room.height())
        return ::testing::AssertionFailure() << "\"" << label->text().toStdString() << "\" needs " << needed.width()
                                             << " x " << needed.height() << ", has " << room.width() << " x "
                                             << room.height();
    // A label can be large enough and still be laid out past the edge, so its place is checked as
    // well as its size.
    if (!dialog->rect().contains(QRect(label->mapTo(dialog, QPoint()), label->size())))
        return ::testing::AssertionFailure() << "the message lies outside its dialog";
    return ::testing::AssertionSuccess();
}

// Buttons are found by role and not by caption. Null if the box has no such button.
QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>()->button(which);
}

class LoginDialogTest : public LoginTest
{
protected:
    // The width stays at 800, so height alone picks the layout. The caller owns the dialog
    // although it has WA_DeleteOnClose: a test that lets it close and handles deferred deletes
    // must release it first, or it would be destroyed twice.
    std::unique_ptr<LoginDialog> dialog(int height, int timeout = 0)
    {
        service();
        return std::make_unique<LoginDialog>(timeout, QSize(800, height), nullptr);
    }
};

TEST_F(LoginDialogTest, APanelOf240PixelsGetsTheCompactLayoutAndOf241TheFullOne)
{
    const auto compact = dialog(240);
    EXPECT_TRUE(compact->isCompact());
    EXPECT_TRUE(compact->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(compact->findChild<QComboBox *>(), nullptr);
    EXPECT_EQ(compact->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(compact->size(), QSize(260, 240));
    // The dialog is never shown, so isVisible would be false for any child; isVisibleTo tells
    // whether the button would appear with it.
    EXPECT_FALSE(compact->findChild<QPushButton *>("pushButtonChangePassword")->isVisibleTo(compact.get()));

    const auto full = dialog(241);
    EXPECT_FALSE(full->isCompact());
    EXPECT_FALSE(full->windowFlags() & Qt::FramelessWindowHint);
    // The natural height is 297, as the 480 panel shows; min(297, 241) gives 241 here.
    EXPECT_EQ(full->size(), QSize(260, 241)) << "no taller than its panel";
    EXPECT_EQ(dialog(480)->size(), QSize(260, 297));
    EXPECT_EQ(full->windowTitle(), "Login");
    EXPECT_TRUE(full->testAttribute(Qt::WA_DeleteOnClose));
    auto *users = full->findChild<QComboBox *>("comboBoxUserName");
    ASSERT_NE(users, nullptr);
    QStringList listed;
    for (int i = 0; i < users->count(); ++i)
        listed << users->itemText(i);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"admin", "op"})) << "the hidden user is not offered";
    EXPECT_EQ(full->findChild<QLineEdit *>("lineEditPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(LoginDialogTest, ThePasswordFieldShowsTwoStarsACharacterAtMostTwenty)
{
    const auto login = dialog(480);
    auto *field = login->findChild<QLineEdit *>("lineEditPassword");
    // The ten digits hit the cap exactly (2 x 10 = 20), and the 20-character text would need 40.
    for (const auto &c : {std::make_pair(QString("abc"), 6), std::make_pair(QString("0123456789"), 20),
                          std::make_pair(QString("a very long password"), 20), std::make_pair(QString(), 0)}) {
        field->setText(c.first);  // as the keyboard puts the whole entry in
        EXPECT_EQ(field->text(), QString(c.second, '*'));
        // The text holds only stars, so the real entry has to be read from this property.
        EXPECT_EQ(field->property("password").toString(), c.first);
    }
}

TEST_F(LoginDialogTest, AWrongPasswordLeavesTheDialogOpenAndTheRightOneIsAcceptedOnce)
{
    MessageBoxRecorder::clear();
    const auto login = dialog(480);
    QSignalSpy accepted(login.get(), &LoginDialog::accepted);
    login->findChild<QComboBox *>()->setCurrentText("op");
    login->findChild<QLineEdit *>("lineEditPassword")->setText("1112");
    button(login.get(), QDialogButtonBox::Ok)->click();
    // 0 means still undecided, 1 logged in, 2 cancelled or timed out.
    EXPECT_EQ(login->loginResult(), 0);
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "The User Name or Password is incorrect!");
    EXPECT_EQ(login->findChild<QLabel *>("labelMessage")->text(), "The User Name or Password is incorrect!");
    EXPECT_TRUE(showsWholeMessage(login.get()));
    EXPECT_EQ(accepted.count(), 0);

    // No clock step is needed: one failure does not yet make the next attempt wait.
    login->findChild<QLineEdit *>("lineEditPassword")->setText("1111");
    button(login.get(), QDialogButtonBox::Ok)->click();
    EXPECT_EQ(login->loginResult(), 1);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toString(), "op");
}

TEST_F(LoginDialogTest, AHiddenUserIsTypedIntoTheEditableList)
{
    const auto login = dialog(480);
    QSignalSpy accepted(login.get(), &LoginDialog::accepted);
    auto *users = login->findChild<QComboBox *>();
    QPushButton *mode = users->parentWidget()->findChildren<QPushButton *>().value(0);
    login->findChildren<QPushButton *>();
    // The button that switches to typing is recognised by having an icon and no caption; the first
    // button found above is only the fallback.
    for (QPushButton *b : login->findChildren<QPushButton *>()) {
        if (b->text().isEmpty() && !b->icon().isNull())
            mode = b;
    }
    mode->click();
    EXPECT_TRUE(users->isEditable());
    // The id is not in the list, so it can only be typed, and only while the box is editable.
    users->setEditText("service");
    login->findChild<QLineEdit *>("lineEditPassword")->setText("s3rv");
    button(login.get(), QDialogButtonBox::Ok)->click();
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toString(), "service");
    mode->click();
    EXPECT_FALSE(users->isEditable());
}

TEST_F(LoginDialogTest, ThreeFailuresMakeTheNextAttemptWait)
{
    MessageBoxRecorder::clear();
    const auto login = dialog(480);
    login->findChild<QComboBox *>()->setCurrentText("op");
    auto *field = login->findChild<QLineEdit *>("lineEditPassword");
    for (const char *guess : {"1", "2", "3"}) {
        field->setText(guess);
        button(login.get(), QDialogButtonBox::Ok)->click();
    }
    // The right password is refused too while the wait lasts. This refusal shows only in the
    // label: the recorder stays at three boxes, one for each wrong guess.
    field->setText("1111");
    button(login.get(), QDialogButtonBox::Ok)->click();
    EXPECT_EQ(login->loginResult(), 0);
    EXPECT_EQ(login->findChild<QLabel *>("labelMessage")->text(), "Too many failed attempts: try again in 1 s.");
    EXPECT_TRUE(showsWholeMessage(login.get()));
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 3);
    // Exactly the announced second is enough, and the field still holds 1111, so OK works without
    // typing again.
    clock.advance(1000);
    button(login.get(), QDialogButtonBox::Ok)->click();
    EXPECT_EQ(login->loginResult(), 1);
}

TEST_F(LoginDialogTest, TheDialogTimesOutUnlessTheOperatorActs)
{
    const auto login = dialog(480, 400);
    auto *timer = login->findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    // After 250 of the 400 ms about 150 are left; more than 300 can only mean that the time-out
    // began anew.
    QTest::qWait(250);
    KHost::reportUserInput();
    EXPECT_GT(timer->remainingTime(), 300) << "input starts the time-out again";
    EXPECT_EQ(login->loginResult(), 0);
    EXPECT_TRUE(waitUntil([&] { return login->loginResult() == 2; }, 3000));

    const auto untimed = dialog(480, 0);
    EXPECT_EQ(untimed->findChild<QTimer *>(), nullptr);
}

TEST_F(LoginDialogTest, CancelEscapeAndClosingReportTwo)
{
    // closes tells whether the act closes the window by itself; Cancel and Escape only set the
    // result.
    struct Way
    {
        std::function<void(LoginDialog *)> act;
        bool closes;
    };
    const Way ways[] = {
        {[](LoginDialog *d) { button(d, QDialogButtonBox::Cancel)->click(); }, false},
        {[](LoginDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {[](LoginDialog *d) { d->close(); }, true},
    };
    for (const Way &way : ways) {
        // Released because closing deletes the dialog; the QPointer then shows whether that
        // happened.
        QPointer<LoginDialog> login = dialog(480).release();
        QSignalSpy closing(login.data(), &LoginDialog::closeWidget);
        way.act(login);
        EXPECT_EQ(login->loginResult(), 2);
        EXPECT_EQ(closing.count(), way.closes ? 1 : 0) << "Cancel leaves the closing to the service";
        login->close();
        // Deferred deletes wait for an event loop, so they are carried out here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(login.isNull()) << "destroyed on close";
    }
}

TEST_F(LoginDialogTest, ThePressOfAWatchedButtonBeeps)
{
    RecordingBuzzer buzzer;
    const auto login = dialog(480);
    // Only the press is sent, so the sound cannot come from a completed click.
    QTest::mousePress(button(login.get(), QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(buzzer.sounds, QList<int>{4});
}

TEST_F(LoginDialogTest, TheNumericPadSettingPutsAnIntegerValidatorOnThePassword)
{
    db.sqlite("UPDATE security_config SET value = '1' WHERE security_field = 'InputPasswordWithNumInput';");
    const auto login = dialog(480);
    EXPECT_NE(qobject_cast<const QIntValidator *>(login->findChild<QLineEdit *>("lineEditPassword")->validator()),
              nullptr);
}

TEST_F(LoginDialogTest, ChangePasswordNeedsAUserAndHandsOutItsDialog)
{
    const auto login = dialog(480);
    QSignalSpy handed(login.get(), &LoginDialog::changePasswordSignal);
    login->findChild<QComboBox *>()->clear();
    login->findChild<QPushButton *>("pushButtonChangePassword")->click();
    EXPECT_EQ(login->findChild<QLabel *>("labelMessage")->text(), "Please input a valid user id.");
    EXPECT_EQ(handed.count(), 0);

    // The first item added to an empty box becomes the current one, so there is a user to change
    // now.
    login->findChild<QComboBox *>()->addItem("admin");
    login->findChild<QPushButton *>("pushButtonChangePassword")->click();
    ASSERT_EQ(handed.count(), 1);
    QPointer<ChangePasswordDialog> change = qobject_cast<ChangePasswordDialog *>(handed.first().first().value<QWidget *>());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->userId(), "admin");
}

// The compact layout: the arrow keys move a bar cursor over "Enter User
// ID", "Enter Password", OK and Cancel; Return clicks, Escape hides it.
TEST_F(LoginDialogTest, TheCompactLayoutIsOperatedWithTheArrowKeys)
{
    AnsweringInputContext keyboard;
    const auto login = dialog(240);
    login->show();
    const QList<QPushButton *> buttons = {login->findChildren<QPushButton *>().value(0)};
    // Looked up anew each time, because the cursor exists only while it is shown.
    const auto cursor = [&] { return login->findChild<LoginDialogCursor *>(); };
    // True if the bar starts at the lower left corner of the button with this caption and has its
    // width. Buttons are found by their present caption, which changes once an id or password is
    // entered, and a caption that is not there gives false.
    const auto cursorUnder = [&](const QString &text) {
        for (QPushButton *b : login->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return cursor() && cursor()->pos() == b->mapTo(login.get(), QPoint(0, b->height()))
                       && cursor()->width() == b->width();
        }
        return false;
    };
    QTest::keyClick(login.get(), Qt::Key_Down);
    EXPECT_TRUE(cursorUnder("Enter User ID")) << "the first key only shows the cursor";
    // Up from the first button wraps round to the last, and Down from there wraps back.
    QTest::keyClick(login.get(), Qt::Key_Up);
    EXPECT_TRUE(cursorUnder("Cancel"));
    QTest::keyClick(login.get(), Qt::Key_Down);
    EXPECT_TRUE(cursorUnder("Enter User ID"));
    QTest::keyClick(login.get(), Qt::Key_Escape);
    EXPECT_EQ(cursor(), nullptr);
    EXPECT_EQ(login->loginResult(), 0) << "Escape only hides the cursor";

    // Return on "Enter User ID": the selection dialog; Return there picks.
    QTest::keyClick(login.get(), Qt::Key_Right);
    QTest::keyClick(login.get(), Qt::Key_Return);
    auto *selection = qobject_cast<selectUserIDDialog *>(host.controller().lastPopup());
    ASSERT_NE(selection, nullptr);
    auto *list = selection->findChild<QListWidget *>();
    const int op = list->row(list->findItems("op", Qt::MatchExactly).value(0));
    list->setCurrentRow(op);
    QTest::keyClick(selection, Qt::Key_Return);
    EXPECT_TRUE(cursorUnder("UserID:op"));

    // "Enter Password": the keyboard in password mode, its text masked.
    QTest::keyClick(login.get(), Qt::Key_Down);
    QTest::keyClick(login.get(), Qt::Key_Return);
    ASSERT_EQ(keyboard.requests.size(), 1);
    EXPECT_EQ(keyboard.requests.first().value("TextMode"), "Password");
    // The keyboard is asked with no focus widget set, so the text returns by signal and not into a
    // field.
    EXPECT_TRUE(keyboard.focusCleared);
    keyboard.answer("1111");
    // Two stars a character here too: 1111 gives eight.
    EXPECT_TRUE(cursorUnder("Password:********"));
    // This repeats the map of the request already answered, so a second answer to the same request
    // is ignored.
    keyboard.answer("another request");
    EXPECT_TRUE(cursorUnder("Password:********")) << "only the answer to its own request";

    QSignalSpy accepted(login.get(), &LoginDialog::accepted);
    QTest::keyClick(login.get(), Qt::Key_Down);
    QTest::keyClick(login.get(), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toString(), "op");
    EXPECT_EQ(login->loginResult(), 1);
}

TEST_F(LoginTest, TheSelectionDialogGivesTheChosenIdOrNone)
{
    SecurityService *security = service();
    struct Case
    {
        QStringList ids;
        int row;
        Qt::Key key;
        QList<QString> delivered;
    };
    // Escape delivers one empty id, which differs from delivering nothing. With no ids there is no
    // row to pick, so Return delivers nothing, yet the popup still closes.
    const Case cases[] = {
        {{"op", "admin"}, 1, Qt::Key_Return, {"admin"}},
        {{"op", "admin"}, 0, Qt::Key_Escape, {""}},
        {{}, -1, Qt::Key_Return, {}},
    };
    for (const Case &c : cases) {
        // Deletes itself after a choice or cancel, so the guard and not the plain pointer tells
        // whether it still exists.
        auto *selection = new selectUserIDDialog(nullptr);
        QPointer<selectUserIDDialog> guard = selection;
        host.controller().addZQDiaolg(selection, QPoint(), false);
        selection->setUserIDList(c.ids);
        if (c.row >= 0)
            selection->findChild<QListWidget *>()->setCurrentRow(c.row);
        QSignalSpy chosen(selection, &selectUserIDDialog::setUserID);
        QTest::keyClick(selection, c.key);
        QList<QString> delivered;
        for (const QList<QVariant> &args : chosen)
            delivered << args.first().toString();
        EXPECT_EQ(delivered, c.delivered);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << "the popup closes after a choice or a cancel";
    }
    // While one exists an automatic logout waits (the service knows of it).
    QTimer *timer = security->findChild<QTimer *>("m_timerToLogout");
    db.sqlite("UPDATE security_config SET value = '1' WHERE security_field = 'ConfirmAfterAutoLogout';");
    security->setUserID("op");
    selectUserIDDialog open(nullptr);
    // Stopped first and fired by hand, so no minutes pass and a running timer afterwards can only
    // have been started again by the service.
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(security->getUserID(), "op");
    EXPECT_TRUE(timer->isActive());
}

// One try at the dialog: the three entries and the message they should bring.
struct PasswordCase
{
    const char *oldPassword;
    const char *newPassword;
    const char *retyped;
    const char *message;
};

TEST_F(LoginTest, TheChangePasswordDialogChecksInItsOrder)
{
    service();
    // Each row repairs what the one before was refused for, which fixes the order of the checks.
    // In the fourth both the old password and the retyped one are wrong, New differing from new
    // only in case, and the mismatch is what gets reported; the old password is looked at last.
    const PasswordCase cases[] = {
        {"", "", "", "The old password box is empty."},
        {"x", "", "", "The new password box is empty."},
        {"x", "new", "", "The re-enter new password box is empty."},
        {"wrong", "new", "New", "The re-entered password does not match with the new password."},
        {"wrong", "new", "new", "Old password is incorrect!"},
    };
    for (const PasswordCase &c : cases) {
        clock.advance(60000);
        ChangePasswordDialog change("op", QSize(800, 480));
        QSignalSpy closing(&change, &ChangePasswordDialog::closeWidget);
        change.findChild<QLineEdit *>("lineEditOldPassword")->setText(c.oldPassword);
        change.findChild<QLineEdit *>("lineEditNewPassword")->setText(c.newPassword);
        change.findChild<QLineEdit *>("lineEditRetypeNewPassword")->setText(c.retyped);
        button(&change, QDialogButtonBox::Ok)->click();
        EXPECT_EQ(change.findChild<QLabel *>("labelMessage")->text(), c.message);
        EXPECT_TRUE(showsWholeMessage(&change));
        EXPECT_EQ(closing.count(), 0);
    }
    EXPECT_EQ(SecurityService::instance(db.key())->checkPassword("op", "1111"), SecurityService::PasswordMatches)
        << "nothing changed";
}

TEST_F(LoginTest, ARightOldPasswordReplacesItAsTypedAndClosesTheDialog)
{
    SecurityService *security = service();
    ChangePasswordDialog change("op", QSize(320, 240));
    EXPECT_EQ(change.width(), 320) << "no wider than the panel";
    QSignalSpy closing(&change, &ChangePasswordDialog::closeWidget);
    change.findChild<QLineEdit *>("lineEditOldPassword")->setText("1111");
    // Spaces at both ends and punctuation must survive, so nothing may trim the entry.
    change.findChild<QLineEdit *>("lineEditNewPassword")->setText(" new, pass! ");
    change.findChild<QLineEdit *>("lineEditRetypeNewPassword")->setText(" new, pass! ");
    button(&change, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(security->checkPassword("op", " new, pass! "), SecurityService::PasswordMatches);
    EXPECT_EQ(security->checkPassword("op", "1111"), SecurityService::WrongPassword);
    // The database file must not contain the new password in plain text.
    EXPECT_FALSE(db.fileBytes().contains("new, pass!"));

    // closeWidget only asks for closing, so the dialog is still there and Cancel sends it a second
    // time.
    button(&change, QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(closing.count(), 2);
}

TEST_F(LoginTest, TheSettingsDialogShowsAndWritesTheFiveSettings)
{
    SecurityService *security = service({{"MiniuteToAutoLogout", "10"}, {"SecondForLoginTimeout", "-1"},
                                         {"ConfirmAfterAutoLogout", "1"}});
    {
        CommonSettingDialog settings(nullptr, db.key());
        EXPECT_EQ(settings.windowTitle(), "Basic security setting ");
        auto *logout = settings.findChild<QCheckBox *>("checkBoxMiniuteToAutoLogout");
        auto *confirm = settings.findChild<QCheckBox *>("checkBoxConfirm");
        auto *relogin = settings.findChild<QCheckBox *>("checkBoxRelogin");
        EXPECT_TRUE(logout->isChecked());
        EXPECT_EQ(settings.findChild<QSpinBox *>("spinBoxMiniuteToAutoLogout")->value(), 10);
        EXPECT_FALSE(settings.findChild<QCheckBox *>("checkBoxSecondForLoginTimeout")->isChecked());
        // A stored -1 shows as an unchecked box, with 30 in the spin box as the value offered.
        EXPECT_EQ(settings.findChild<QSpinBox *>("spinBoxSecondForLoginTimeout")->value(), 30);
        EXPECT_TRUE(confirm->isChecked() && confirm->isEnabled());
        EXPECT_TRUE(relogin->isEnabled());

        // The boxes form a chain: confirm is enabled only while logout is checked, relogin only
        // while confirm is. Unchecking confirm also clears relogin, which is why a 0 is stored for
        // it below although it was checked here.
        relogin->setChecked(true);
        logout->setChecked(false);
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_TRUE(confirm->isChecked()) << "kept while disabled";
        confirm->setChecked(false);
        EXPECT_FALSE(relogin->isEnabled());
        EXPECT_FALSE(relogin->isChecked());
        logout->setChecked(true);
        settings.findChild<QCheckBox *>("checkBoxInputPasswordWithNumInput")->setChecked(true);
        button(&settings, QDialogButtonBox::Ok)->click();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // The 10 minutes survive logout being unchecked and checked again, and the time-out left off
    // is written back as -1.
    EXPECT_EQ(db.sqlite("SELECT security_field, value FROM security_config WHERE security_field IN "
                        "('MiniuteToAutoLogout', 'ConfirmAfterAutoLogout', 'ReloginAfterConfirm', "
                        "'SecondForLoginTimeout', 'InputPasswordWithNumInput') ORDER BY security_field;"),
              "ConfirmAfterAutoLogout|0\nInputPasswordWithNumInput|1\nMiniuteToAutoLogout|10\n"
              "ReloginAfterConfirm|0\nSecondForLoginTimeout|-1");
    EXPECT_TRUE(security->isDirty());

    security->setDirty(false);
    CommonSettingDialog cancelled(nullptr, db.key());
    cancelled.findChild<QCheckBox *>("checkBoxMiniuteToAutoLogout")->setChecked(false);
    button(&cancelled, QDialogButtonBox::Cancel)->click();
    // 10 minutes in milliseconds: the unchecked box was not stored.
    EXPECT_EQ(security->miniuteToAutoLogout(), 600000);
    EXPECT_FALSE(security->isDirty());
}

// The sizes of dialogs on panels

// Shown the way the service shows them, on every panel size the runtime
// knows, the login, change-password and user-list dialogs lie inside the
// panel with every button and field; where the panel is tall enough they
// keep the size they have on the largest one.
TEST_F(LoginTest, TheLoginAndUserDialogsFitEveryPanelWithEveryControlInside)
{
    // make gets the panel because the first two dialogs take their size limit from it; the user
    // dialog does not.
    struct Dialog {
        const char *name;
        std::function<QWidget *(const QSize &panel)> make;
    };
    const QList<Dialog> dialogs{
        {"login", [](const QSize &panel) { return new LoginDialog(0, panel, nullptr); }},
        {"change password", [](const QSize &panel) { return new ChangePasswordDialog("op", panel); }},
        {"users", [this](const QSize &) { return new EditUsersDialog(db.key()); }},
    };
    const auto insideScreen = [this](QWidget *widget) {
        QWidget *screen = host.controller().screen();
        return screen->rect().contains(QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size()));
    };
    // The largest panel has to come first, because its round fills natural, against which the
    // later ones are compared.
    const QList<QSize> panels{QSize(1280, 800), QSize(480, 272), QSize(800, 480),
                              QSize(800, 600),  QSize(1024, 600), QSize(1024, 768)};
    QList<QSize> natural;
    host.controller().screen()->show();
    for (const QSize &panel : panels) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(panel.width()).arg(panel.height()).toStdString());
        host.controller().setPanelSize(panel.width(), panel.height());
        SecurityService *security = service();
        for (int i = 0; i < dialogs.size(); ++i) {
            SCOPED_TRACE(dialogs.at(i).name);
            const QPointer<QWidget> dialog = dialogs.at(i).make(panel);
            security->addZQDiaolg(dialog);
            ASSERT_EQ(dialog->parentWidget(), host.controller().screen());
            dialog->show();
            // Sizes are final only after the posted layout requests have been handled.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Login needs 297 pixels, so on the 272 panel it may shrink and its size is not
            // compared; on 480 and above it must be unchanged.
            if (natural.size() <= i)
                natural << dialog->size();
            else if (natural.at(i).height() <= panel.height())
                EXPECT_EQ(dialog->size(), natural.at(i));
            EXPECT_TRUE(insideScreen(dialog)) << dialog->x() << "," << dialog->y() << " " << dialog->width() << "x"
                                              << dialog->height();
            int controls = 0;
            for (QWidget *control : dialog->findChildren<QWidget *>()) {
                const bool operated = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                                      || qobject_cast<QComboBox *>(control) || qobject_cast<QListWidget *>(control);
                if (!operated || !control->isVisibleTo(dialog))
                    continue;
                ++controls;
                EXPECT_TRUE(insideScreen(control)) << qPrintable(control->objectName()) << " "
                                                   << control->mapTo(dialog, QPoint()).y() << "+" << control->height();
            }
            // Guards against a loop that found nothing and so checked nothing.
            EXPECT_GE(controls, 3);
            delete dialog.data();
        }
    }
    host.controller().screen()->hide();
}

// On the lowest panel a refused login still shows its whole message, with
// OK and Cancel inside the dialog.
TEST_F(LoginDialogTest, OnTheLowestPanelAWrongPasswordShowsItsWholeMessageAboveTheButtons)
{
    // Made directly, since dialog() always uses a width of 800.
    const auto login = std::make_unique<LoginDialog>(0, QSize(480, 272), nullptr);
    login->findChild<QComboBox *>()->setCurrentText("op");
    login->findChild<QLineEdit *>("lineEditPassword")->setText("1112");
    button(login.get(), QDialogButtonBox::Ok)->click();
    ASSERT_EQ(login->findChild<QLabel *>("labelMessage")->text(), "The User Name or Password is incorrect!");
    EXPECT_TRUE(showsWholeMessage(login.get()));
    EXPECT_LE(login->height(), 272);
    // Checked after the refusal, when the message already takes its room in the dialog.
    for (QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        QPushButton *pressed = button(login.get(), which);
        EXPECT_TRUE(login->rect().contains(QRect(pressed->mapTo(login.get(), QPoint()), pressed->size()))) << which;
    }
}

} // namespace

#include "tst_securitydialogs.moc"
