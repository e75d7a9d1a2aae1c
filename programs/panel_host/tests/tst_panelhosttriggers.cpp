// The sample's condition trigger in the host: when the panel's word @1700
// reaches 50, the trigger writes 1 into the test slave's HR1701.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <gtest/gtest.h>

TEST(PanelHostTriggers, TheSampleTriggerWritesTheFlagWhenTheLevelCrossesItsLimit)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.writes = {{"trigger_level", "60"}};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("triggers: Level high tagid(1700) Register Type>=50")) << qPrintable(host.err());

    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(1700) == 1; })) << qPrintable(host.err());
    host.shutDown();
}
