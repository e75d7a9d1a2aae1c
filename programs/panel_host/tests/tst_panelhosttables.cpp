// The sample project's "Tables" screen in the host's window: reached from
// the start screen through "Details", "More" and "Tables", its alarm tables
// follow the alarm raised and cleared on the slave, its history table keeps
// the record of it, its device table lists the Modbus link's station and its
// user table the sample's users.
#include "kalarmtables.h"
#include "kservicetables.h"
#include "ktablemodelinterface.h"
#include "samplehosttest.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanelHostTables : public SampleHostTest
{
};

} // namespace

TEST_F(PanelHostTables, AlarmsRaisedOnTheSlaveAppearInTheTables)
{
    ASSERT_TRUE(host.openFromMore("tablesButton", 82));
    auto *alarms = host.shown<KAlarmTable>("alarmTable");
    auto *current = host.shown<KCurrentAlarmTable>("currentAlarmTable");
    auto *devices = host.shown<KDeviceInformationTable>("deviceTable");
    auto *history = host.shown<KAlarmHistoryTable>("historyTable");
    ASSERT_TRUE(alarms && current && devices && history);
    ASSERT_TRUE(alarms->source() && current->source() && devices->source() && history->source());
    EXPECT_EQ(history->source()->rowCount(), 0);
    EXPECT_EQ(alarms->source()->rowCount(), 3);  // the sample's three alarms
    EXPECT_EQ(alarms->source()->dataAt(0, 0), "Level high");
    EXPECT_EQ(devices->source()->rowCount(), 2);  // PLC1 and the CNC controller
    EXPECT_EQ(devices->source()->dataAt(0, 0), "PLC1");
    EXPECT_EQ(devices->source()->dataAt(1, 0), "CNC");
    EXPECT_EQ(devices->source()->dataAt(0, 4), "127.0.0.1");

    // HR50 (register 49) above 10 raises "Level high".
    ASSERT_TRUE(slave.writeRegister(49, 20));
    EXPECT_TRUE(waitUntil([&] { return current->source()->rowCount() == 1; })) << qPrintable(host.err());
    EXPECT_EQ(current->source()->dataAt(0, 0), "Level high");
    EXPECT_EQ(alarms->source()->dataAt(0, 7), "Activated");
    EXPECT_TRUE(alarms->isModified(0));
    EXPECT_TRUE(alarms->pageText().startsWith("* "));
    ASSERT_TRUE(waitUntil([&] { return history->source()->rowCount() == 1; })) << qPrintable(host.err());
    EXPECT_EQ(history->source()->dataAt(0, 0), "Level high");
    EXPECT_EQ(history->source()->dataAt(0, 2), "Activated");
    EXPECT_FALSE(history->source()->dataAt(0, 1).isEmpty());  // when it came

    ASSERT_TRUE(slave.writeRegister(49, 3));
    EXPECT_TRUE(waitUntil([&] { return current->source()->rowCount() == 0; })) << qPrintable(host.err());
    EXPECT_EQ(alarms->source()->dataAt(0, 7), "Deactivated");
    host.shutDown();
}

// The sample's users in the security store's order, no password in clear.
TEST_F(PanelHostTables, TheUserTableListsTheSampleUsersWithTheirPasswordsMasked)
{
    ASSERT_TRUE(host.openFromMore("tablesButton", 82));
    auto *users = host.shown<KUserSecurityTable>("userTable");
    ASSERT_TRUE(users && users->source());
    QStringList rows;
    for (int row = 0; row < users->source()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << users->source()->dataAt(row, column);
        rows << cells.join(' ');
    }
    EXPECT_EQ(rows, QStringList({"operator ****** Operators", "admin ****** Operators/Administrators"}))
        << qPrintable(rows.join('\n'));
    host.shutDown();
}
