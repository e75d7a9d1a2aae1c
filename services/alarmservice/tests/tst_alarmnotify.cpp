// The notification button and dialogs offscreen, driven with QTest, and the
// service handing them to its host.
#include "alarmmanagescreen.h"
#include "alarmnotifybutton.h"
#include "alarmnotifydialog.h"
#include "alarmscreentesting.h"
#include "recordingbuzzer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The widget is made of two named children, this label for the count and a push button. Both
// helpers return null if the object names change.
QLabel *badgeOf(AlarmNotifyButton &button)
{
    return button.findChild<QLabel *>("badge");
}

QPushButton *pressableOf(AlarmNotifyButton &button)
{
    return button.findChild<QPushButton *>("button");
}

// The button of 100 x 60 in a window of 300 x 200, shown with a count.
class AlarmNotifyButtonOnWindow : public ::testing::Test
{
protected:
    AlarmNotifyButtonOnWindow() { window.resize(300, 200); }

    void show(int count)
    {
        // The count comes before the size, so the 100 x 60 already include a badge as wide as that
        // count needs.
        button.setCount(count);
        button.resize(100, 60);
        button.show();
        window.show();
    }

    // The window is declared first because members are destroyed in reverse order: the button goes
    // first and takes itself off its parent. The other way round, the window would try to delete a
    // member of this fixture.
    QWidget window;
    AlarmNotifyButton button{"Alarm", &window};
};

// The badge is flush with the top right corner, and the button starts half a badge height in from
// the left and the top. If the badge were 30 x 20, a widget of 120 x 70 would place the button at
// (10, 10) with a size of 90 x 60.
TEST_F(AlarmNotifyButtonOnWindow, TheBadgeSitsOnTheTopRightCornerAndGrowsWithTheCount)
{
    EXPECT_TRUE(button.isHidden());
    show(1);
    QLabel *badge = badgeOf(button);
    const int oneDigit = badge->width();
    // Eleven steps from 1 reach 12, the first change to two digits being at 10.
    for (int alarm = 1; alarm < 12; ++alarm)
        button.increaseCount();
    EXPECT_EQ(badge->text(), "12");
    EXPECT_GT(badge->width(), oneDigit);

    // The layout follows at the next resize.
    button.resize(120, 70);
    const int overlap = badge->height() / 2;
    QPushButton *pressable = pressableOf(button);
    EXPECT_EQ(badge->pos(), QPoint(120 - badge->width(), 0));
    EXPECT_EQ(pressable->geometry(), QRect(overlap, overlap, 120 - badge->width(), 70 - overlap));
    // The hint is the button's size before that step plus half the badge.
    EXPECT_EQ(button.minimumSizeHint(), QSize(100 - oneDigit + badge->width() / 2, 60 - overlap + overlap));
}

// From ten alarms on the badge is wider: the widget grows with it, so the
// badge keeps its whole border and the button its size.
TEST_F(AlarmNotifyButtonOnWindow, AWiderBadgeGrowsTheWidgetAndKeepsTheButtonsSize)
{
    show(1);
    QLabel *badge = badgeOf(button);
    QPushButton *pressable = pressableOf(button);
    const QSize buttonSize = pressable->size();
    // Goes through one to four digits and then back to one, so that shrinking is checked as well
    // as growing.
    for (const int count : {9, 10, 100, 1000, 9}) {
        SCOPED_TRACE(count);
        button.setCount(count);
        EXPECT_TRUE(button.rect().contains(badge->geometry()));
        EXPECT_EQ(badge->geometry().right(), button.rect().right()) << "on the corner";
        EXPECT_EQ(pressable->size(), buttonSize);
    }
}

// The widget's own clicked signal stands for its button part. A press on the badge, where it
// sticks out past the button, must not open anything.
TEST_F(AlarmNotifyButtonOnWindow, OnlyAPressOnTheButtonPartClicks)
{
    show(3);
    QSignalSpy clicked(&button, &AlarmNotifyButton::clicked);
    QLabel *badge = badgeOf(button);
    // The badge's right half lies outside the button.
    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(badge->width() - 3, badge->height() / 2));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(pressableOf(button), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

// Calls blinkBackground() directly instead of waiting for the timer, whose interval and running
// state are checked separately.
TEST(AlarmNotifyButtonTest, BlinkingFlipsTheTextToItsInverseEveryHalfSecond)
{
    AlarmNotifyButton button("Alarm");
    QPushButton *pressable = pressableOf(button);
    QPalette palette = pressable->palette();
    palette.setColor(QPalette::ButtonText, QColor(10, 20, 30, 200));
    pressable->setPalette(palette);
    button.setBlink(true);
    QTimer *timer = button.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), AlarmNotifyButton::BlinkIntervalMs);
    EXPECT_TRUE(timer->isActive());
    button.blinkBackground();
    // The inverse is 255 minus each channel: 10, 20, 30 become 245, 235, 225, while the alpha of
    // 200 is kept. The three colour groups are checked so that the text also blinks in an inactive
    // window.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(pressable->palette().color(group, QPalette::ButtonText), QColor(245, 235, 225, 200));
    EXPECT_TRUE(pressable->autoFillBackground());
    // Inverting twice gives the first colour back, so the steps alternate between two colours.
    button.blinkBackground();
    EXPECT_EQ(pressable->palette().color(QPalette::ButtonText), QColor(10, 20, 30, 200));
    // A second switch-on keeps the one timer.
    button.setBlink(true);
    EXPECT_EQ(button.findChildren<QTimer *>().size(), 1);
}

struct PlacementCase
{
    int width;
    int height;
    int orientation;
    QSize size;
    QPoint position;
};

class AlarmNotifyDialogPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

// The size is three quarters of the panel, held to at most 500 x 150, and the position is an
// eighth of each side. 800 x 480 gives 600 x 360, cut to 500 x 150, at (100, 60). Orientations 1
// and 3 swap the sides first: 480 x 272 becomes 272 x 480, so the dialog is 204 x 150 at (34, 60).
TEST_P(AlarmNotifyDialogPlacement, ThreeQuartersOfThePanelBoundedAnEighthIn)
{
    const PlacementCase c = GetParam();
    Platform *platform = Platform::getInstance();
    platform->setScreenSize(c.width, c.height);
    platform->setOrientation(c.orientation);
    AlarmItem item = namedAlarm("Pump");
    QWidget window;
    window.resize(1280, 1280);
    window.show();
    AlarmNotifyDialog dialog(&item);
    // Qt::Widget makes the dialog a plain child, so its position counts from the window's corner.
    // setParent() hides a widget, which is why show() comes after it.
    dialog.setParent(&window, Qt::Widget);
    dialog.show();
    EXPECT_EQ(dialog.size(), c.size);
    EXPECT_EQ(dialog.pos(), c.position);
    EXPECT_EQ(dialog.windowTitle(), "Pump trigger!!");
    EXPECT_EQ(dialog.findChild<QTextEdit *>("description")->toPlainText(), "Pump description");
    // The platform object is shared by the tests in this process. Those further down count on a
    // panel of 800 x 480 that is not turned, so it is put back here.
    platform->setScreenSize(800, 480);
    platform->setOrientation(0);
}

INSTANTIATE_TEST_SUITE_P(Panels, AlarmNotifyDialogPlacement,
                         ::testing::Values(PlacementCase{800, 480, 0, QSize(500, 150), QPoint(100, 60)},
                                           PlacementCase{800, 480, 1, QSize(360, 150), QPoint(60, 100)},
                                           PlacementCase{480, 272, 0, QSize(360, 150), QPoint(60, 34)},
                                           PlacementCase{480, 272, 3, QSize(204, 150), QPoint(34, 60)}));

// The corner is 40 pixels wide, counted from the right edge: 40 still closes, 41 no longer does,
// and 1 is the last column. The press alone is enough; no release is sent.
TEST(AlarmNotifyDialogTest, APressInTheTopRightCornerClosesIt)
{
    AlarmItem item = namedAlarm("Pump");
    QWidget window;
    window.resize(800, 480);
    window.show();
    for (const auto &[x, closes] : {std::pair{40, true}, std::pair{41, false}, std::pair{1, true}}) {
        AlarmNotifyDialog dialog(&item);
        dialog.setParent(&window, Qt::Widget);
        dialog.show();
        // A new recorder for each round keeps the sound of one press out of the next check.
        RecordingBuzzer buzzer;
        QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() - x, 0));
        EXPECT_EQ(dialog.isHidden(), closes) << x;
        EXPECT_EQ(buzzer.sounds, closes ? QList<int>{ButtonBuzzer::KeySound} : QList<int>{}) << x;
    }
}

// The service side

TEST_F(AlarmScreenTest, TheButtonIsHandedOverOnceAndCountsTheActiveAlarms)
{
    QList<AlarmItem> alarms;
    for (int i = 0; i < 12; ++i)
        alarms << namedAlarm(QStringLiteral("A%1").arg(i), true);
    start(alarms);
    QSignalSpy handed(&service, &AlarmService::addNotifyWdiget);
    for (int row = 0; row < 12; ++row)
        raise(service, row, true);
    ASSERT_EQ(handed.count(), 1);
    auto *button = qobject_cast<AlarmNotifyButton *>(handed.at(0).at(0).value<QWidget *>());
    ASSERT_NE(button, nullptr);
    // 350 is (800 - 100) / 2, which centres a button 100 wide on a panel 800 wide.
    EXPECT_EQ(handed.at(0).at(1).toPoint(), QPoint(350, 10));
    EXPECT_EQ(button->parentWidget(), &host.window);
    EXPECT_EQ(button->count(), 12);
    EXPECT_GT(button->width(), 100) << "wider by the two-digit badge";
    EXPECT_EQ(button->height(), 60);
    EXPECT_TRUE(button->isVisible());

    for (int row = 0; row < 11; ++row)
        raise(service, row, false);
    EXPECT_EQ(button->count(), 1);
    EXPECT_EQ(button->size(), QSize(100, 60)) << "the size it was given, with one digit";
    EXPECT_TRUE(button->isVisible());
    raise(service, 11, false);
    EXPECT_EQ(button->count(), 0);
    // At zero the button is hidden but not thrown away, so no second handover follows.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(handed.count(), 1);
}

// Follows the press from the button through the service to the screen, which becomes a child of
// the host's window and fills the panel. The key sound must come once, not once for each widget
// involved.
TEST_F(AlarmScreenTest, APressOnTheButtonOpensTheManagementScreen)
{
    start({namedAlarm("Pump")});
    RecordingBuzzer buzzer;
    raise(service, 0, true);
    auto *button = host.window.findChild<AlarmNotifyButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->findChild<QPushButton *>("button"), Qt::LeftButton);
    QWidget *screen = service.manageScreen();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->parentWidget(), &host.window);
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 800, 480));
    EXPECT_EQ(buzzer.sounds, QList<int>{ButtonBuzzer::KeySound});
}

// This service has no host connected to it. Neither a trigger nor a direct request for the dialog
// may create a widget, as nobody would place it or own it.
TEST_F(AlarmScreenTest, NothingIsMadeWithoutSomeoneToShowIt)
{
    AlarmService headless;
    headless.addAlarmItem(namedAlarm("Pump"));
    headless.initRuntime();
    // Counted after the service has started, so the comparison covers just the trigger and the
    // request.
    const int widgets = QApplication::allWidgets().size();
    raise(headless, 0, true);
    headless.showNotifyDialog(0);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// The dialog belongs to its alarm: it is made at the first trigger, hidden when closed and shown
// again at the next one, at the place the operator left it.
TEST_F(AlarmScreenTest, ADialogAlarmReusesItsOneDialogWhereItWasClosed)
{
    AlarmItem withDialog = namedAlarm("Door", true);
    withDialog.setNotifyWidgetType(1);
    KACTION_PACKDATA reset;
    reset.insert("KActionService:PLC Service:Write:1", {{"Value", 1}});
    withDialog.addItemAction(AlarmItemAction("Open", KAction()));
    withDialog.addItemAction(AlarmItemAction("Reset", KAction(reset)));
    start({namedAlarm("Pump", true), withDialog});
    QSignalSpy handed(&service, &AlarmService::addNotifyWdiget);

    raise(service, 0, true);
    // Pump keeps the default way of notifying, so its trigger must not make a dialog.
    EXPECT_EQ(service.notifyDialog(0), nullptr);
    raise(service, 1, true);
    AlarmNotifyDialog *dialog = service.notifyDialog(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(handed.last().at(1).toPoint(), QPoint(150, 140));
    EXPECT_TRUE(dialog->isVisible());
    // The dialog does not stay at the point passed along with the signal. It sits an eighth of the
    // panel in, at 800 / 8 and 480 / 8.
    EXPECT_EQ(dialog->pos(), QPoint(100, 60));

    // The operator moves it and closes it; the next trigger shows it there.
    dialog->move(210, 90);
    QTest::mouseClick(dialog->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    raise(service, 1, false);
    raise(service, 1, true);
    // The same pointer and a single child of the window show that the second trigger made no new
    // dialog.
    EXPECT_EQ(service.notifyDialog(1), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pos(), QPoint(210, 90));
    EXPECT_EQ(host.window.findChildren<AlarmNotifyDialog *>().size(), 1);

    // Its buttons send the alarm's dialog actions.
    QList<KACTION_PACKDATA> actions;
    QObject::connect(&service, &AlarmService::notifyActions, [&](KACTION_PACKDATA pack) { actions << pack; });
    QList<QPushButton *> buttons;
    // The action buttons carry an "index" property and the close button does not, which is how
    // they are told apart.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->property("index").isValid())
            buttons << button;
    }
    ASSERT_EQ(buttons.size(), 2);
    // The second button belongs to "Reset", the second action added, so its pack must arrive and
    // not the empty one of "Open".
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    EXPECT_EQ(actions, QList<KACTION_PACKDATA>{reset});
}

} // namespace
