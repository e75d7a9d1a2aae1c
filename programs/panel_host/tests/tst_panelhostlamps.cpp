// The sample project's "Lamps" screen in the host's window: reached from the
// start screen through "Details", a bitwise lamp follows a register of the
// slave, its multi-state button steps an internal word that a lamp shows,
// and its jog button jogs the slave's coil while a lamp shows the coil.
#include "kcommandbutton.h"
#include "kjogbutton.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "samplehosttest.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanelHostLamps : public SampleHostTest
{
};

} // namespace

TEST_F(PanelHostLamps, TheLampsScreenShowsStepsAndJogs)
{
    for (const char *button : {"detailsButton", "lampsButton"}) {
        auto *change = host.shown<KCommandButton>(button);
        ASSERT_NE(change, nullptr) << button;
        QTest::mouseClick(change, Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 3; }));

    // The bitwise lamp follows HR1: 6 has bit 1 as its lowest set bit.
    auto *countLamp = host.shown<KLamp>("countLamp");
    ASSERT_NE(countLamp, nullptr);
    ASSERT_TRUE(slave.writeRegister(0, 6));
    EXPECT_TRUE(waitUntil([&] { return countLamp->currentControlState() == 1; })) << qPrintable(host.err());

    // The multi-state button steps an internal word, the lamp beside it follows.
    auto *mode = host.shown<KMultiStateButton>("modeButton");
    auto *modeLamp = host.shown<KLamp>("modeLamp");
    ASSERT_TRUE(mode && modeLamp);
    ASSERT_EQ(modeLamp->statesUsed(), 3);
    ASSERT_TRUE(waitUntil([&] { return modeLamp->currentControlState() == mode->currentControlState(); }));
    const int start = mode->currentControlState();
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseClick(mode, Qt::LeftButton);
        const int expected = (start + step) % 3;
        EXPECT_TRUE(waitUntil([&] { return modeLamp->currentControlState() == expected; }))
            << "step " << step << "\n" << qPrintable(host.err());
        EXPECT_TRUE(waitUntil([&] { return mode->currentControlState() == expected; }));
    }

    auto *jog = host.shown<KJogButton>("jogButton");
    auto *coilLamp = host.shown<KLamp>("coilLamp");
    ASSERT_TRUE(jog && coilLamp);
    ASSERT_TRUE(waitUntil([&] { return coilLamp->currentControlState() == 0; }));
    QList<int> coil;
    QObject::connect(coilLamp, qOverload<int>(&KLamp::statusChanged), [&](int state) { coil << state; });
    QTest::mousePress(jog, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return coil.size() >= 2; }, 4000)) << qPrintable(host.err());
    QTest::mouseRelease(jog, Qt::LeftButton);
    ASSERT_GE(coil.size(), 2);
    EXPECT_EQ(coil.mid(0, 2), QList<int>({1, 0})) << "the coil lamp shows the jog's 1 and then its 0";
    host.shutDown();
}
