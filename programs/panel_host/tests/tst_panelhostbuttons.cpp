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
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTest>

#include <gtest/gtest.h>

TEST(PanelHostButtons, PressingTheCoilButtonTogglesTheCoilAndShowsTheValueReadBack)
{
    ModbusTestSlave slave({"CO:0=1"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostOptions options;
    options.verbose = true;
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KButton *>(QStringLiteral("coilButton"));
    ASSERT_NE(button, nullptr);
    // The coil starts set: the button showing it tells that the link is up.
    ASSERT_TRUE(waitUntil([&] { return button->currentControlState() == 1; })) << qPrintable(host.err());

    for (const int expected : {0, 1}) {
        QTest::qWait(250);  // past the click delay of the last press
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return slave.readCoil(0) == expected; })) << "coil not " << expected;
        EXPECT_TRUE(waitUntil([&] { return button->currentControlState() == expected; }))
            << "the button does not show " << expected << "\n" << qPrintable(host.err());
    }
    host.shutDown();
}

TEST(PanelHostButtons, APulseButtonDestroyedWhileHeldWritesItsReleaseValue)
{
    SampleProject project(1);  // the Modbus link stays down; the pulse goes to internal memory
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_b")};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *button = host.window()->findChild<KPulseButton *>(QStringLiteral("pulseButton"));
    ASSERT_NE(button, nullptr);
    // The watched values in order, the start value first.
    const auto values = [&] {
        QStringList seen;
        for (const QString &line : host.out().split('\n', Qt::SkipEmptyParts))
            seen << line.section(' ', 2);
        return seen;
    };
    ASSERT_TRUE(waitUntil([&] { return values() == QStringList{"0"}; })) << qPrintable(host.out() + host.err());

    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return values() == QStringList({"0", "1"}); })) << qPrintable(host.out() + host.err());
    delete button;  // as a screen change would, with the finger still down
    EXPECT_TRUE(waitUntil([&] { return values() == QStringList({"0", "1", "0"}); }))
        << qPrintable(host.out() + host.err());
    host.shutDown();
}

TEST(PanelHostButtons, TheDetailsButtonChangesTheScreenOnItsRelease)
{
    SampleProject project(1);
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
    SampleProject project(1);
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
