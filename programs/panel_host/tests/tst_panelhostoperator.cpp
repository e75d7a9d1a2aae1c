// The sample's screens used as an operator uses them, in the host's window
// against the libmodbus test slave: what shows is checked at chosen pixels
// of the window, touches go through the window as the platform delivers
// them, to whatever lies on top at that point.
#include "abstracti18nengine.h"
#include "alarmnotifydialog.h"
#include "alarmservice.h"
#include "editusergroupsdialog.h"
#include "edituserdialog.h"
#include "editusersdialog.h"
#include "inputpanel.h"
#include "knuminputdisplay.h"
#include "messageboxhook.h"
#include "messageboxrecorder.h"
#include "khost.h"
#include "krecipeselector.h"
#include "messagecenter.h"
#include "runtimerecipevalueconfigdialoglite.h"
#include "samplehosttest.h"
#include "screencontroller.h"
#include "securityservice.h"
#include "securitywords.h"
#include "servicefactory.h"
#include "waituntil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class PanelHostOperator : public SampleHostTest
{
protected:
    // A touch at `at` of the panel window, delivered to the widget on top there.
    void touch(QPoint at)
    {
        QTest::qWait(250); // past the press delay of the last touch
        QTest::mouseClick(host.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The colour the window shows at `at`, as "#rrggbb".
    std::string shownAt(QPoint at) const { return host.window()->grab().toImage().pixelColor(at).name().toStdString(); }
};

// A point of `popup` where none of its controls lies, only the plain
// widgets that carry them, and that `accept` takes; null when none.
QPoint bareSpot(QWidget *popup, const std::function<bool(QPoint)> &accept = [](QPoint) { return true; })
{
    for (int y = 8; y < popup->height() - 8; y += 6) {
        for (int x = 8; x < popup->width() - 8; x += 6) {
            QWidget *under = popup->childAt(x, y);
            const bool bare = !under || (under->metaObject() == &QWidget::staticMetaObject && !under->autoFillBackground());
            if (bare && accept(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    return QPoint();
}

template<typename Dialog>
Dialog *shownPopup(QWidget *window)
{
    Dialog *dialog = nullptr;
    waitUntil([&] { return (dialog = window->findChild<Dialog *>()) && dialog->isVisible(); });
    return dialog;
}

} // namespace

// The user list, and the group dialog over the user editor: each shows the
// application's window colour where it has no control, not the screen or
// the editor's buttons below.
TEST_F(PanelHostOperator, SecurityPopupsPaintTheirOwnBackgroundOverTheScreenAndEachOther)
{
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.clickTo("securityButton", 45));
    ServiceFactory::instance()->securityService()->setUserID("admin");
    ASSERT_TRUE(host.click("usersButton"));
    EditUsersDialog *users = shownPopup<EditUsersDialog>(host.window());
    ASSERT_NE(users, nullptr);
    const std::string window = QApplication::palette().color(QPalette::Window).name().toStdString();
    const std::string screen = shownAt(QPoint(2, 2));
    ASSERT_NE(screen, window);
    const QPoint onUsers = bareSpot(users);
    ASSERT_FALSE(onUsers.isNull());
    EXPECT_EQ(shownAt(users->mapTo(host.window(), onUsers)), window) << "not the screen's " << screen;

    // The editor comes up from "New" and waits there; the checks run meanwhile.
    bool checked = false;
    QTimer operatorActs;
    QObject::connect(&operatorActs, &QTimer::timeout, [&] {
        auto *editor = host.window()->findChild<EditUserDialog *>();
        auto *groups = host.window()->findChild<EditUserGroupsDialog *>();
        if (!editor || !editor->isVisible())
            return;
        if (!groups) {
            editor->findChild<QPushButton *>("pushButtonGroup")->click();
            return;
        }
        if (!groups->isVisible())
            return;
        operatorActs.stop();
        auto editorButtonBelow = [&](QPoint at) {
            const QPoint onEditor = editor->mapFrom(host.window(), groups->mapTo(host.window(), at));
            return qobject_cast<QPushButton *>(editor->childAt(onEditor)) != nullptr;
        };
        const QPoint overButton = bareSpot(groups, editorButtonBelow);
        EXPECT_FALSE(overButton.isNull()) << "the group dialog lies over an editor's button";
        if (!overButton.isNull()) {
            EXPECT_EQ(shownAt(groups->mapTo(host.window(), overButton)), window);
        }
        checked = true;
        groups->findChild<QPushButton *>("pushButtonCancel")->click();
        editor->findChild<QPushButton *>("pushButtonCancel")->click();
    });
    operatorActs.start(50);
    users->findChild<QPushButton *>("pushButtonNew")->click();
    EXPECT_TRUE(waitUntil([&] { return checked; }));
    EXPECT_TRUE(waitUntil([&] { return !host.window()->findChild<EditUserDialog *>(); }));
    host.shutDown();
}

// The sample's "Data log" screen has its "More" button in the lower right,
// where the message center slides in: a touch there dismisses the message
// center and does not press the button; the next touch does.
TEST_F(PanelHostOperator, ATouchOnTheMessageCenterHidesItAndReachesNoControl)
{
    int dataLog = 84;
    constexpr int More = 79;
    ASSERT_TRUE(host.screens()->changeScreenID(dataLog));
    auto *more = host.shown<QWidget>("dataLogBackButton");
    auto *center = host.window()->findChild<MessageCenter *>();
    ASSERT_TRUE(more && center);
    const QPoint onMore = more->mapTo(host.window(), more->rect().center());

    QObject owner;
    KHost::postMessage(&owner, QStringLiteral("Line"), QStringLiteral("backup done"));
    ASSERT_TRUE(waitUntil([&] { return center->isVisible() && center->pos() == center->shownPosition(); }));
    ASSERT_TRUE(center->geometry().contains(onMore)) << "the message center covers the button";
    touch(onMore);
    EXPECT_TRUE(waitUntil([&] { return !center->isVisible(); }, 1000)) << "hidden at once";
    QTest::qWait(300);
    EXPECT_EQ(host.currentScreen(), 84) << "the button was not pressed";

    touch(onMore);
    EXPECT_TRUE(waitUntil([&] { return host.currentScreen() == More; })) << "the button is free again";
    host.shutDown();
}

// The light recipe dialogs open on the group's current recipe; a touch on
// their recipe name opens the list (the host answers the control's security
// question), and the recipe picked there is the one written to the slave.
TEST_F(PanelHostOperator, TheLightRecipeDialogsOpenOnTheCurrentRecipeAndWriteTheOneTouched)
{
    constexpr int Speed = 0;       // HR1, the first field
    constexpr int RecipeIndex = 24; // HR25, the group's current row
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));
    auto *screenSelector = host.shown<KRecipeSelector>("recipesSelector");
    ASSERT_NE(screenSelector, nullptr);
    screenSelector->recipeBox()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(RecipeIndex) == 1; }, 5000)) << "Medium is the group's recipe";

    for (const char *opener : {"recipesLiteButton", "recipesWriterButton"}) {
        SCOPED_TRACE(opener);
        ASSERT_TRUE(slave.writeRegister(Speed, 0));
        ASSERT_TRUE(host.click(opener));
        auto *dialog = shownPopup<RuntimeRecipeValueConfigDialogLite>(host.window());
        ASSERT_NE(dialog, nullptr);
        QComboBox *name = dialog->selector()->recipeBox();
        ASSERT_TRUE(waitUntil([&] { return name->count() == 3; }));
        EXPECT_EQ(name->currentText().toStdString(), "Medium");
        // Both boxes in full, one below the other.
        const QWidget *group = dialog->selector()->groupText();
        const QRect groupOnDialog(group->mapTo(dialog, QPoint()), group->size());
        const QRect nameOnDialog(name->mapTo(dialog, QPoint()), name->size());
        EXPECT_FALSE(groupOnDialog.intersects(nameOnDialog));
        EXPECT_TRUE(dialog->rect().contains(nameOnDialog));

        touch(name->mapTo(host.window(), name->rect().center()));
        QAbstractItemView *list = name->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }, 2000)) << "the touch opens the recipe list";
        // The list takes a release only once the pointer has moved onto an
        // entry, after the press that opened it.
        const QPoint fast = list->visualRect(list->model()->index(2, 0)).center();
        QTest::mouseMove(list->viewport(), fast);
        QTest::qWait(400);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, fast);
        ASSERT_EQ(name->currentText().toStdString(), "Fast");

        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonWritePLC"), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return slave.readRegister(Speed) == 90; }, 5000)) << slave.readRegister(Speed);
        const QPointer<RuntimeRecipeValueConfigDialogLite> guard = dialog;
        auto *cancel = dialog->findChild<QPushButton *>("pushButtonCancel");
        ASSERT_TRUE(waitUntil([&] { return cancel->isEnabled(); }, 5000)) << "the write is over";
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
        QTest::qWait(300);
        EXPECT_EQ(slave.readRegister(RecipeIndex), 1) << "the dialog's choice leaves the group's recipe";
    }
    host.shutDown();
}

// The keypad refuses a value beyond the display's maximum with a box over
// the panel; the operator closes it with a touch on its button, which lies
// on top there, and is back on the keypad.
TEST_F(PanelHostOperator, TheKeypadsOutOfRangeBoxClosesByTouch)
{
    // The boxes as the host shows them, not as the tests' recorder takes them.
    MessageBoxHook::setHandler({});
    struct RecorderBack
    {
        ~RecorderBack() { MessageBoxRecorder::install(); }
    } recorderBack;
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.clickTo("inputsButton", 4));
    auto *number = host.shown<KNumInputDisplay>("floatInput");
    ASSERT_NE(number, nullptr);
    touch(number->mapTo(host.window(), number->rect().center()));
    InputPanel *keypad = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (keypad = InProcessHost::shownKeyboard()); }));

    bool boxShown = false;
    bool touchedItsButton = false;
    bool leftOpen = false;
    QTimer operatorActs;
    QObject::connect(&operatorActs, &QTimer::timeout, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        operatorActs.stop();
        boxShown = true;
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        const QPoint global = ok->mapToGlobal(ok->rect().center());
        QWidget *underTouch = QApplication::widgetAt(global);
        touchedItsButton = underTouch == ok;
        if (underTouch) {
            QWindow *window = underTouch->window()->windowHandle();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
        }
        // Never left waiting when the touch went elsewhere.
        QTimer::singleShot(2000, [box, &leftOpen] {
            if (box && box->isVisible()) {
                leftOpen = true;
                box->reject();
            }
        });
    });
    operatorActs.start(50);
    ASSERT_TRUE(InProcessHost::press(keypad, {"CLR", "1", "5", "0", "0", "ENT"}));
    ASSERT_TRUE(boxShown) << "the keypad refused";
    EXPECT_TRUE(touchedItsButton) << "the box's button lies on top";
    QTest::qWait(2100);
    EXPECT_FALSE(leftOpen) << "the touch closed it";
    EXPECT_TRUE(keypad->isVisible()) << "back on the keypad";
    host.shutDown();
}

// The sample's "Level very high" alarm (HR50 above 40) brings up its dialog
// with the alarm's description: a touch on that text opens no keyboard.
TEST_F(PanelHostOperator, ATouchOnAReadOnlyTextOpensNoKeyboard)
{
    ASSERT_TRUE(slave.writeRegister(49, 41));
    AlarmNotifyDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownPopup<AlarmNotifyDialog>(host.window())); }, 5000))
        << qPrintable(host.err());
    auto *description = dialog->findChild<QTextEdit *>("description");
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(description->isReadOnly());
    ASSERT_FALSE(description->toPlainText().isEmpty());

    touch(description->mapTo(host.window(), description->rect().center()));
    QTest::qWait(500);
    EXPECT_EQ(InProcessHost::shownKeyboard(), nullptr);
    host.shutDown();
}

// The sample's language 1 is "Deutsch": its security words are German, not
// the built-in words of language 1, which are Chinese.
TEST_F(PanelHostOperator, TheSamplesSecurityWordsSpeakItsLanguages)
{
    AbstractI18NEngine *languages = AbstractI18NEngine::getInstance();
    struct EnglishBack
    {
        AbstractI18NEngine *languages;
        ~EnglishBack() { languages->setCurrentLocaleName(QStringLiteral("English")); }
    } englishBack{languages};
    SecurityService *security = ServiceFactory::instance()->securityService();
    const auto isHan = [](QChar c) { return c.script() == QChar::Script_Han; };
    languages->setCurrentLocaleName(QStringLiteral("Deutsch"));
    ASSERT_EQ(languages->findCurrentLocaleName(), "Deu");
    EXPECT_EQ(security->customizedWord(SECURITY_USER_NAME), "Benutzername");
    for (const QString &key : SecurityWords::keys()) {
        const QString german = security->customizedWord(key);
        EXPECT_TRUE(std::none_of(german.begin(), german.end(), isHan)) << qPrintable(german);
        if (key != SECURITY_OK) {
            EXPECT_NE(german, key) << "translated";
        }
    }
    languages->setCurrentLocaleName(QStringLiteral("English"));
    EXPECT_EQ(security->customizedWord(SECURITY_USER_NAME), "User Name");
    host.shutDown();
}
