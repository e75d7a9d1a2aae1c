// The sample's condition trigger in the host: when the panel's word @1700
// reaches 50, the trigger writes 1 into the test slave's HR1701.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <gtest/gtest.h>

TEST(PanelHostTriggers, TheSampleTriggerWritesTheFlagWhenTheLevelCrossesItsLimit)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.writes = {{"trigger_level", "60"}};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("triggers: Level high tagid(1700) Register Type>=50")) << qPrintable(host.err());

    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegister(1700) == 1; })) << qPrintable(host.err());
    host.shutDown();
}
