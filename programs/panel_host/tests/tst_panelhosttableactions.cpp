// The buttons of the sample's "Tables" screen that work on its alarm table:
// Next Page pages the sample's three alarms two at a time, Get Row writes
// the index of the selected alarm (-1 without one) into HR60 of the
// libmodbus test slave; once pressed in the host's window, once as stored
// actions on the host's command line.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kalarmtables.h"
#include "ktablemodelinterface.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int RowRegister = 59;  // HR60
constexpr int RowTag = 302;

QString tableActionText(const QString &action, QMap<QString, QVariant> parameters)
{
    return actionText("KTableControlKActionProcessor", action, "0", parameters);
}

QString openTablesScreen()
{
    return systemActionText("ChangeScreen", {{"Screen Num", 82}});
}

} // namespace

TEST(PanelHostTableActions, NextPageAndGetRowWorkOnTheAlarmTableOfTheScreen)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ASSERT_TRUE(slave.writeRegister(RowRegister, 77));
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("tablesButton", 82)) << qPrintable(host.err());
    auto *alarms = host.shown<KAlarmTable>("alarmTable");
    ASSERT_TRUE(alarms && alarms->source());
    ASSERT_EQ(alarms->source()->rowCount(), 3);
    ASSERT_EQ(alarms->totalPages(), 2);
    EXPECT_EQ(alarms->currentPage(), 0);

    // Nothing selected: -1, a word of all ones at the slave.
    ASSERT_TRUE(host.click("alarmTableGetRow"));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(RowRegister) == 0xffff; }))
        << slave.readRegister(RowRegister) << qPrintable(host.err());

    ASSERT_TRUE(host.click("alarmTableNextPage"));
    EXPECT_TRUE(waitUntil([&] { return alarms->currentPage() == 1; }));
    // The third alarm, first row of the second page, under the head row.
    QTest::mouseClick(alarms, Qt::LeftButton, Qt::NoModifier, alarms->rowRect(1).center());
    ASSERT_EQ(alarms->selectedIndex(), 2);
    ASSERT_TRUE(host.click("alarmTableGetRow"));
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(RowRegister) == 2; }))
        << slave.readRegister(RowRegister) << qPrintable(host.err());

    // On the last page Next Page keeps the page and the selection.
    ASSERT_TRUE(host.click("alarmTableNextPage"));
    QTest::qWait(100);
    EXPECT_EQ(alarms->currentPage(), 1);
    EXPECT_EQ(alarms->selectedIndex(), 2);
    host.shutDown();
}

TEST(PanelHostTableActions, StoredActionsOnTheCommandLinePageTheTableAndWriteTheRow)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ASSERT_TRUE(slave.writeRegister(RowRegister, 77));
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    // A table that is not on the screen takes nothing: the register keeps its
    // value, and the action is refused.
    HostRun run = runHost({"--project", project.path(), "--gui", "--duration", "1", "--action", openTablesScreen(),
                           "--action", tableActionText("KTable_Get_Row_ID", {{"Objectname", "noSuchTable"},
                                                                             {"KTable_Row_ID", RowTag}})});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("action KTableControlKActionProcessor KTable_Get_Row_ID: refused"))
        << qPrintable(run.err);
    EXPECT_EQ(slave.readRegister(RowRegister), 77);

    run = runHost({"--project", project.path(), "--gui", "--duration", "1", "--action", openTablesScreen(), "--action",
                   tableActionText("KTable_Page_Down", {{"Objectname", "alarmTable"}}), "--action",
                   tableActionText("KTable_Get_Row_ID", {{"Objectname", "alarmTable"}, {"KTable_Row_ID", RowTag}})});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("action KTableControlKActionProcessor KTable_Page_Down: done")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("action KTableControlKActionProcessor KTable_Get_Row_ID: done")) << qPrintable(run.err);
    // Paging clears the selection: -1.
    EXPECT_EQ(slave.readRegister(RowRegister), 0xffff);
}

// The host routes every one of the screen-widget processors; a name none of
// them knows is not available.
TEST(PanelHostTableActions, TheHostRoutesEachScreenWidgetProcessor)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    const struct {
        const char *processor;
        const char *action;
        const char *outcome;
    } cases[] = {
        {"KAlarmTableControlKActionProcessor", "KTable_Alarm_ACK", "done"},
        // The alarm table is no history table: nothing to delete.
        {"KAlarmHistoryTableControlKActionProcessor", "KTable_Alarm_History_Delete", "refused"},
        // No trend of the PC runtime bears the name: nothing to pause.
        {"WidgetBehaviorKActionProcessor", "XYTrend_Pause", "refused"},
        // The alarm table is no trace pad: nothing to move.
        {"KTracePadActionProcessor", "TracePad_Focus_MoveLeft", "refused"},
        {"KTableControlKActionProcessor", "KTable_Page_Dwn", "not available in this runtime"},
        {"KAlarmTableControlKActionProcessor", "KTable_Page_Up", "not available in this runtime"},
    };
    QStringList arguments{"--project", sample.project.path(), "--gui", "--duration", "1",
                          "--action", openTablesScreen()};
    for (const auto &c : cases)
        arguments << "--action" << actionText(c.processor, c.action, "0", {{"Objectname", "alarmTable"}});
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const auto &c : cases)
        EXPECT_TRUE(run.err.contains(QStringLiteral("action %1 %2: %3").arg(c.processor, c.action, c.outcome)))
            << c.processor << " " << c.action << "\n" << qPrintable(run.err);
}
