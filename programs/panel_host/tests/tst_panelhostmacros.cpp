// The sample's "Macros" screen in the host's window: its buttons run and
// stop macros on the runners, which read the libmodbus test slave and
// write the internal memory.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

TEST(PanelHostMacros, TheMacroButtonsRunAndStopMacros)
{
    SampleOnSlave sample({"HR:0=1200,34"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_w0")};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // The watched values of @0 in order.
    const auto values = [&] {
        QStringList seen;
        for (const QString &line : host.out().split('\n', Qt::SkipEmptyParts))
            seen << line.section(' ', 2);
        return seen;
    };

    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("macrosButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 13; }));

    ASSERT_TRUE(host.click("addButton"));
    ASSERT_TRUE(waitUntil([&] { return values().endsWith(QStringLiteral("1234")); }))
        << qPrintable(values().join(' ') + "\n" + host.err());

    ASSERT_TRUE(host.click("countButton"));
    ASSERT_TRUE(waitUntil([&] { return values().endsWith(QStringLiteral("1236")); }, 3000))
        << qPrintable(values().join(' '));
    ASSERT_TRUE(host.click("stopCountButton"));
    // The stop has reached the runner once no count comes for longer than
    // the macro's 500 ms step, however late a busy machine hands it on.
    int stoppedAt = values().size();
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(waitUntil([&] {
        if (values().size() != stoppedAt) {
            stoppedAt = values().size();
            still.restart();
        }
        return still.elapsed() > 700;
    }, 8000)) << qPrintable(values().join(' '));
    QTest::qWait(1200);
    EXPECT_EQ(values().size(), stoppedAt) << qPrintable(values().join(' '));
    host.shutDown();
}

// The sample's "TextMath", written in the macro language and compiled by
// the fixture builder: MMOV copies HR1 into @0, and HR2 becomes twice HR1.
TEST(PanelHostMacros, TheTextMacroMovesHr1AndDoublesItIntoHr2)
{
    SampleOnSlave sample({"HR:0=1200,34"});
    ASSERT_TRUE(sample.isReady());
    const HostRun run = runHost({"--project", sample.project.path(), "--action",
                                 systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", "TextMath"}}), "--watch",
                                 "im_w0,hr2_u16", "--duration", "2"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("im_w0").value(0), "0") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("im_w0").last(), "1200") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values("hr2_u16").last(), "2400") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(sample.slave.readRegister(1), 2400);
}

TEST(PanelHostMacros, TheTextMacrosButtonRunsIt)
{
    SampleOnSlave sample({"HR:0=1200,34"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("im_w0"), QStringLiteral("hr2_u16")};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.clickTo("detailsButton", 2));
    ASSERT_TRUE(host.clickTo("macrosButton", 13));
    ASSERT_TRUE(host.click("textMathButton"));
    const QHash<QString, QString> computed{{"im_w0", "1200"}, {"hr2_u16", "2400"}};
    ASSERT_TRUE(waitUntil([&] { return host.latestValues() == computed; }, 3000))
        << qPrintable(host.out() + host.err());
    host.shutDown();
}

// A macro that spends its life inside pattern matches that would backtrack
// for ages (each ends at its step budget, and the macro catches that and
// starts the next): the StopMacro action ends it and reports so, and the
// host's shut-down is not held by it.
TEST(PanelHostMacros, AMacroStuckInPatternMatchesIsStoppedAndHoldsNoShutDown)
{
    // The Modbus link goes to a closed port: only the macro matters here.
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QJsonObject stuck{
        {"name", "Stuck"},
        {"trialRun", false},
        {"lua", "while true do pcall(string.find, string.rep('a', 40), string.rep('a*', 40) .. 'b') end"}};
    // Beside the sample's own, which its screens name.
    QJsonArray macros = project.value("macros").toArray();
    macros.append(stuck);
    ASSERT_TRUE(project.arriveAgain({{"macros", macros}})) << qPrintable(project.error());
    const auto macroAction = [](const char *action, const char *name) {
        return systemActionText(QString::fromLatin1(action), {{"Macro Name", QString::fromLatin1(name)}});
    };

    QElapsedTimer clock;
    clock.start();
    const HostRun stopped = runHost({"--project", project.path(), "--action", macroAction("RunMacro", "Stuck"),
                                     "--action", macroAction("StopMacro", "Stuck"), "--action",
                                     macroAction("StopMacro", "NotRunning"), "--duration", "1"});
    ASSERT_TRUE(stopped.finished);
    EXPECT_EQ(stopped.exitCode, 0) << qPrintable(stopped.err);
    for (const char *line : {"action SystemKActionProcessor RunMacro: done",
                             "action SystemKActionProcessor StopMacro: done",
                             "action SystemKActionProcessor StopMacro: refused"})
        EXPECT_TRUE(stopped.err.contains(QLatin1String(line))) << line << "\n" << qPrintable(stopped.err);
    EXPECT_LT(clock.elapsed(), 8000);

    clock.restart();
    const HostRun running = runHost({"--project", project.path(), "--action", macroAction("RunMacro", "Stuck"),
                                     "--duration", "1"});
    ASSERT_TRUE(running.finished);
    EXPECT_EQ(running.exitCode, 0) << qPrintable(running.err);
    EXPECT_FALSE(running.err.contains(QLatin1String("did not stop"))) << qPrintable(running.err);
    EXPECT_LT(clock.elapsed(), 8000);
}
