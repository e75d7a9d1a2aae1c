// The sample's "Animation" screen in the host's window, reached from More:
// its lamp sits where two registers of the test slave put it, and its ticker
// shows the description of the active alarm.
#include "hostrun.h"
#include "inprocesshost.h"
#include "klamp.h"
#include "kstatictext.h"
#include "modbustestslave.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Not the screen's background: the lamp is drawn there.
bool lampAt(const QImage &image, QPoint point)
{
    // Tells the lamp from the background only, so it fits points where the screen draws nothing
    // else.
    return image.pixelColor(point) != QColor("#2b2f3a");
}

} // namespace

TEST(PanelHostAnimation, TheLampFollowsTheSlavesRegistersAndTheTickerTheActiveAlarm)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    // Set before the host starts: register 1979 gives the lamp's x and 1980 its y.
    ASSERT_TRUE(slave.writeRegister(1979, 300) && slave.writeRegister(1980, 150));
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    EXPECT_TRUE(host.err().contains("animations: 99/animLamp, 99/animTicker")) << qPrintable(host.err());

    ASSERT_TRUE(host.openFromMore("moreAnimationButton", 99));
    auto *lamp = host.shown<KLamp>("animLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(waitUntil([&] { return lamp->pos() == QPoint(300, 150); })) << qPrintable(host.err());
    EXPECT_EQ(lamp->size(), QSize(120, 60));
    const QImage before = host.window()->grab().toImage();

    // These are two separate writes, so the lamp may pass through (520, 150); the wait below asks
    // for both coordinates.
    ASSERT_TRUE(slave.writeRegister(1979, 520) && slave.writeRegister(1980, 260));
    EXPECT_TRUE(waitUntil([&] { return lamp->pos() == QPoint(520, 260); })) << qPrintable(host.err());
    const QImage after = host.window()->grab().toImage();
    // The middle of the 120 by 60 lamp at its first place: 300 + 60 and 150 + 30. At (520, 260)
    // the middle is (580, 290), and neither place covers the other's point.
    EXPECT_TRUE(lampAt(before, {360, 180}) && !lampAt(after, {360, 180})) << "the lamp left its first place";
    EXPECT_TRUE(!lampAt(before, {580, 290}) && lampAt(after, {580, 290})) << "and shows at its second";
    // x 700 lies right of both places, which end before 420 and 640.
    EXPECT_EQ(before.pixelColor(700, 200), after.pixelColor(700, 200)) << "the rest of the screen stays";

    auto *ticker = host.shown<KStaticText>("animTicker");
    ASSERT_NE(ticker, nullptr);
    // Without this wait an empty text could also mean that the ticker has not been refreshed yet.
    EXPECT_TRUE(waitUntil([&] { return ticker->useExternalText(); }, 4000)) << "its first refresh";
    EXPECT_EQ(ticker->getText(), QString()) << "no alarm is active";
    // The slave counts registers from 0, so 49 is the alarm text's HR50, and 20 is above its limit
    // of 10.
    ASSERT_TRUE(slave.writeRegister(49, 20));
    EXPECT_TRUE(waitUntil([&] { return ticker->getText() == "HR50 is above 10"; }, 5000)) << qPrintable(host.err());
    host.shutDown();
}
