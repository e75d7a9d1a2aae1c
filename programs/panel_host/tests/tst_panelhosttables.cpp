// The sample project's "Tables" screen in the host's window: reached from
// the start screen through "Details", "More" and "Tables", its alarm tables
// follow the alarm raised and cleared on the slave, and its device table
// lists the Modbus link's station.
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
    ASSERT_TRUE(alarms && current && devices);
    ASSERT_TRUE(alarms->source() && current->source() && devices->source());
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

    ASSERT_TRUE(slave.writeRegister(49, 3));
    EXPECT_TRUE(waitUntil([&] { return current->source()->rowCount() == 0; })) << qPrintable(host.err());
    EXPECT_EQ(alarms->source()->dataAt(0, 7), "Deactivated");
    host.shutDown();
}
