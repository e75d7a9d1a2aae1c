// The PC runtime's macro services on the sample against the libmodbus test
// slave: the "Macros" screen sets @0 to 1 when it is entered, counts HR5
// up every second while it shows and sets @0 back to 0 when it is left;
// the project's own looping macro counts @1950 up all the while.
#include "hostrun.h"
#include "inprocesshost.h"
#include "macroservice.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QString changeToScreen(int screen)
{
    return systemActionText(QStringLiteral("ChangeScreen"), {{"Screen Num", screen}});
}

// Whether each value is one more than the one before.
bool countsUp(const QStringList &values)
{
    for (int i = 1; i < values.size(); ++i) {
        if (values.at(i).toInt() != values.at(i - 1).toInt() + 1)
            return false;
    }
    return true;
}

} // namespace

TEST(PanelHostPcMacros, TheMacrosScreenRunsItsOpenLoopingAndCloseMacros)
{
    ModbusTestSlave slave{{"HR:4=40"}};
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // Five seconds: the looping macros' counts at their second leave room
    // for a busy machine, and still show a faster loop.
    const HostRun run = runHost({"--project", project.path(), "--pc", "--gui", "--duration", "5", "--watch",
                                 "im_w0,hr5,project_ticks", "--action", changeToScreen(13)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("QThread")) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("pc.screen_macros"), "Macros (open, looping every 1000 ms, close)");
    EXPECT_EQ(run.lastValue("pc.project_macros"), "looping every 1000 ms");

    // 1 on entry, 0 once the screen is left at the end of the run.
    const QStringList mode = run.values("im_w0");
    ASSERT_GE(mode.size(), 2) << qPrintable(mode.join(' '));
    EXPECT_TRUE(mode.contains("1")) << qPrintable(mode.join(' '));
    EXPECT_EQ(mode.last(), "0") << qPrintable(mode.join(' '));

    // Once on entry, then every second: at least three counts in 5 s, and
    // no more than the seconds of the run allow.
    const QStringList counts = run.values("hr5");
    ASSERT_GE(counts.size(), 4) << qPrintable(counts.join(' '));
    EXPECT_EQ(counts.first(), "40");
    EXPECT_TRUE(countsUp(counts)) << qPrintable(counts.join(' '));
    EXPECT_LE(counts.last().toInt(), 46) << qPrintable(counts.join(' '));
    EXPECT_EQ(slave.readRegister(4), counts.last().toInt());

    const QStringList ticks = run.values("project_ticks");
    ASSERT_GE(ticks.size(), 3) << qPrintable(ticks.join(' '));
    EXPECT_TRUE(countsUp(ticks)) << qPrintable(ticks.join(' '));
}

// Without --pc the screens carry no macros.
TEST(PanelHostPcMacros, ThePanelHostRunsNoScreenMacros)
{
    ModbusTestSlave slave{{"HR:4=40"}};
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const HostRun run = runHost({"--project", project.path(), "--gui", "--duration", "1.5", "--watch",
                                 "im_w0,hr5", "--action", changeToScreen(13)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("im_w0"), QStringList{"0"});
    EXPECT_EQ(run.values("hr5"), QStringList{"40"});
    EXPECT_TRUE(run.values("pc.screen_macros").isEmpty());
}

// A minute of going to the "Macros" screen and back: every visit runs its
// macros, and at the end no macro thread is left.
TEST(PanelHostPcMacros, AMinuteOfScreenChangesLeavesNoThreadRunning)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.pc = true;
    options.watchedTags = QStringList{QStringLiteral("im_w0")};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    ASSERT_NE(MacroService::existingInstance(), nullptr);

    int visits = 0;
    QElapsedTimer minute;
    minute.start();
    while (!minute.hasExpired(60000)) {
        ASSERT_TRUE(host.clickTo("macrosButton", 13)) << visits;
        ASSERT_TRUE(waitUntil([&] { return host.latestValues().value("im_w0") == "1"; })) << visits;
        ASSERT_TRUE(host.clickTo("macrosBack", 2)) << visits;
        ASSERT_TRUE(waitUntil([&] { return host.latestValues().value("im_w0") == "0"; })) << visits;
        ++visits;
    }
    EXPECT_GE(visits, 20);
    host.shutDown();
    // Its destructor waited for the thread.
    EXPECT_EQ(MacroService::existingInstance(), nullptr);
    EXPECT_FALSE(host.err().contains("does not stop")) << qPrintable(host.err());
    // Every visit's two changes of @0 printed, and the last leaving's 0.
    int changes = 0;
    QString last;
    for (const QString &line : host.out().split('\n', Qt::SkipEmptyParts)) {
        if (line.section(' ', 1, 1) != "im_w0")
            continue;
        ++changes;
        last = line.section(' ', 2);
    }
    EXPECT_GE(changes, 2 * visits);
    EXPECT_EQ(last, "0");
}
