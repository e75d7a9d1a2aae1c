// A bit button of the sample screen end to end: pressed in the host's
// window, written through the action road to the libmodbus test slave, and
// shown with the value the link reads back.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kbutton.h"
#include "kcommandbutton.h"
#include "kpulsebutton.h"
#include "messagecapture.h"
#include "modbustestslave.h"
#include "pwmchannel.h"
#include "rootfolder.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QJsonObject changeScreenAction(int screen)
{
    return QJsonObject{{"processor", "SystemKActionProcessor"}, {"action", "ChangeScreen"}, {"argument", "0"},
                       {"parameters", QJsonObject{{"Screen Num", screen}}}};
}

// The confirmation popup the operator sees over the window, null while none shows.
QWidget *shownConfirmation(QWidget *window)
{
    QWidget *popup = window->findChild<QWidget *>(QStringLiteral("confirmWgt"));
    return popup && popup->isVisible() ? popup : nullptr;
}

} // namespace

TEST(PanelHostButtons, AnActionWithConfirmationWaitsForTheOperatorsOk)
{
    ModbusTestSlave slave({"HR:49=0"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    // Each confirmed press adds 1 to HR50: a write too many shows.
    const QJsonObject addOne{{"processor", "IOAccessorKActionProcessor"}, {"action", "AddValue"}, {"argument", "001"},
                             {"parameters", QJsonObject{{"AccessTag", 50}, {"AddValue", 1}}}};
    const QJsonObject button{{"class", "KCommandButton"}, {"name", "guardedButton"}, {"geometry", QJsonArray{40, 40, 160, 60}},
                             {"properties", QJsonObject{{"text0", "Add 1"}, {"text1", "Add 1"}, {"useActionConfirm", true},
                                                        {"confirmActionTime", 5}}},
                             {"actions", QJsonObject{{"ClickAction", QJsonArray{addOne}}}}};
    SampleProject project(slave.port(), {}, {}, {deviceTag(50, "hr50_u16", "HR50")}, startScreenWith({button}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *guarded = host.shown<KCommandButton>("guardedButton");
    ASSERT_NE(guarded, nullptr);

    for (const char *answer : {"cancelButton", "okButton"}) {
        bool shown = false;
        // The press waits for the answer: it is given from the event loop.
        QTimer::singleShot(300, host.window(), [&] {
            QWidget *popup = shownConfirmation(host.window());
            shown = popup != nullptr;
            if (popup)
                QTest::mouseClick(popup->findChild<QPushButton *>(QLatin1String(answer)), Qt::LeftButton);
        });
        QTest::qWait(250);  // past the click delay of the last press
        QTest::mouseClick(guarded, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return shown; }, 2000)) << "no confirmation shows before " << answer;
        QTest::qWait(500);
        EXPECT_EQ(slave.readRegister(49), qstrcmp(answer, "okButton") == 0 ? 1 : 0) << "after " << answer;
    }
    host.shutDown();
}

namespace {

// `button` ("leavingButton", writing 1 to im_b while held) alone on the
// start screen, pressed and released: its release writes 0 and changes to
// screen 2, and the button outlives its own release handler.
void pressAndReleaseALeavingButton(const QJsonObject &button)
{
    // The Modbus link stays down; the bit goes to internal memory.
    SampleProject leaving(SampleProject::NoDevice, {}, {}, {}, startScreenWith({button}));
    ASSERT_TRUE(leaving.isValid()) << qPrintable(leaving.error());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_b")};
    InProcessHost host(leaving, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    QPointer<QWidget> shown = host.shown<QWidget>("leavingButton");
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(waitUntil([&] { return host.printedValues() == QStringList{"0"}; })) << qPrintable(host.out() + host.err());

    QTest::mousePress(shown, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.printedValues() == QStringList({"0", "1"}); })) << qPrintable(host.out() + host.err());
    QTest::mouseRelease(shown, Qt::LeftButton);
    EXPECT_FALSE(shown.isNull()) << "the screen went while its button's release was running";
    EXPECT_EQ(host.currentScreen(), 2);
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); })) << "the old screen is deleted once the release is over";
    EXPECT_TRUE(waitUntil([&] { return host.printedValues() == QStringList({"0", "1", "0"}); }))
        << qPrintable(host.out() + host.err());
    host.shutDown();
}

} // namespace

TEST(PanelHostButtons, APulseButtonThatChangesTheScreenEndsItsPulseAndOutlivesItsRelease)
{
    pressAndReleaseALeavingButton(
        {{"class", "KPulseButton"}, {"name", "leavingButton"}, {"geometry", QJsonArray{40, 40, 160, 60}},
         {"properties", QJsonObject{{"text0", "Pulse and leave"}, {"text1", "Pulsing"}}},
         {"tags", QJsonObject{{"tagID", "im_b"}}},
         {"actions", QJsonObject{{"ClickAction", QJsonArray{changeScreenAction(2)}}}}});
}

TEST(PanelHostButtons, AMomentaryBitButtonThatChangesTheScreenOnReleaseWritesItsZeroAndOutlivesItsRelease)
{
    // Shown pressed at once, so its release, not the value read back, runs the action.
    pressAndReleaseALeavingButton(
        {{"class", "KButton"}, {"name", "leavingButton"}, {"geometry", QJsonArray{40, 40, 160, 60}},
         {"properties", QJsonObject{{"buttonType", "STAY0"}, {"isUpdateImmediately", true}, {"text0", "Hold and leave"},
                                    {"text1", "Held"}}},
         {"tags", QJsonObject{{"tagID", "im_b"}, {"tag2ID", "im_b"}}},
         {"actions", QJsonObject{{"OffAction", QJsonArray{changeScreenAction(2)}}}}});
}

TEST(PanelHostButtons, PressingTheCoilButtonTogglesTheCoilAndShowsTheValueReadBack)
{
    SampleOnSlave sample({"CO:0=1"});
    ASSERT_TRUE(sample.isReady());

    HostOptions options;
    options.verbose = true;
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KButton *>(QStringLiteral("coilButton"));
    ASSERT_NE(button, nullptr);
    // The coil starts set: the button showing it tells that the link is up.
    ASSERT_TRUE(waitUntil([&] { return button->currentControlState() == 1; })) << qPrintable(host.err());

    for (const int expected : {0, 1}) {
        QTest::qWait(250);  // past the click delay of the last press
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return sample.slave.readCoil(0) == expected; })) << "coil not " << expected;
        EXPECT_TRUE(waitUntil([&] { return button->currentControlState() == expected; }))
            << "the button does not show " << expected << "\n" << qPrintable(host.err());
    }
    host.shutDown();
}

TEST(PanelHostButtons, APulseButtonDestroyedWhileHeldWritesItsReleaseValue)
{
    SampleProject project(SampleProject::NoDevice);  // the Modbus link stays down; the pulse goes to internal memory
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_b")};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KPulseButton *>(QStringLiteral("pulseButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return host.printedValues() == QStringList{"0"}; })) << qPrintable(host.out() + host.err());

    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.printedValues() == QStringList({"0", "1"}); })) << qPrintable(host.out() + host.err());
    delete button;  // as a screen change would, with the finger still down
    EXPECT_TRUE(waitUntil([&] { return host.printedValues() == QStringList({"0", "1", "0"}); }))
        << qPrintable(host.out() + host.err());
    host.shutDown();
}

TEST(PanelHostButtons, TheDetailsButtonChangesTheScreenOnItsRelease)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KCommandButton *>(QStringLiteral("detailsButton"));
    ASSERT_NE(button, nullptr);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(host.currentScreen(), 1) << "nothing happens at the press";
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return host.currentScreen() == 2; })) << qPrintable(host.err());
    host.shutDown();
}

// The press beep of a control goes to the panel's buzzer, which sounds it on
// the PWM channel (files below this test's root folder).
TEST(PanelHostButtons, APressSoundsThePressBeepOnTheBuzzer)
{
    const QString channel = RootFolder::path(QString::fromLatin1(PwmChannel::ChannelFolder));
    ASSERT_TRUE(QDir().mkpath(channel));
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.verbose = true;  // the runtime's debug lines, the buzzer's among them
    QLoggingCategory::setFilterRules(QString());  // a quiet host before this one turned them off
    InProcessHost host(project, options);
    MessageCapture log;
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KPulseButton *>(QStringLiteral("pulseButton"));
    ASSERT_NE(button, nullptr);
    QTest::qWait(250);  // past the click delay of a press before
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return log.contains("buzzer: tone of 100 ms, frequency 5800"); }));
    QFile period(channel + "/period");
    EXPECT_TRUE(waitUntil([&] {
        return period.open(QIODevice::ReadOnly) && period.readAll() == "344826\n" ? true : (period.close(), false);
    }));
    host.shutDown();
    QDir(RootFolder::path("/sys")).removeRecursively();
}
