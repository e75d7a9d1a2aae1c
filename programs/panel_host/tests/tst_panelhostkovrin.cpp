// The host end to end on the sample's Kovrin link (testing/fixtures/
// sample_kovrin.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the test holds the controller's end. Writing a
// group's bit sends the sample's recipes of that group, as the controller
// receives them; the bit then reads back as sent.
#include "heldlinehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostKovrin : public HeldLineHost
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HeldLineHost::SetUp());
        ASSERT_NO_FATAL_FAILURE(build(HMI_KOVRIN_SAMPLE, {"kovrin", "internal"}));
    }
};

} // namespace

TEST_F(PanelHostKovrin, AGroupsBitSendsItsRecipesWithTheirPause)
{
    // The second group: 1 2 3 4, a pause of 2 × 300 ms, then AB AB AB 02 and 5 6 7 8.
    const HostRun sent = run({"--write", "kovrin_send1=1", "--watch", "kovrin_send1,kovrin_send0", "--duration", "2"});
    ASSERT_EQ(sent.exitCode, 0) << qPrintable(sent.err);
    EXPECT_EQ(line.device().drain(500).toHex(), QByteArray("01020304ababab0205060708"));
    EXPECT_EQ(sent.lastValue("kovrin_send1"), QStringLiteral("1")) << qPrintable(sent.out.join('\n'));
    EXPECT_EQ(sent.lastValue("kovrin_send0"), QStringLiteral("0")) << qPrintable(sent.out.join('\n'));

    const HostRun first = run({"--write", "kovrin_send0=1", "--watch", "kovrin_send0", "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(line.device().drain(500).toHex(), QByteArray("11121314"));
}

TEST_F(PanelHostKovrin, ClearingABitSendsNothing)
{
    const HostRun cleared = run({"--write", "kovrin_send1=0", "--watch", "kovrin_send1", "--duration", "1"});
    ASSERT_EQ(cleared.exitCode, 0) << qPrintable(cleared.err);
    EXPECT_EQ(cleared.lastValue("kovrin_send1"), QStringLiteral("0")) << qPrintable(cleared.out.join('\n'));
    EXPECT_TRUE(line.device().drain(300).isEmpty());
}
