// The panel description and the keypad LED.

#include "iobridge.h"
#include "platform.h"
#include "zqseriesled.h"

#include <gtest/gtest.h>

namespace {

using Requests = QList<QPair<unsigned long, int>>;

// Installs a recording bridge while it lives.
class LedTest : public ::testing::Test
{
protected:
    void SetUp() override { IoBridge::setInstance(&bridge); }
    // The bridge is a member of the fixture, so it is uninstalled before it is destroyed.
    void TearDown() override { IoBridge::setInstance(nullptr); }

    RecordingIoBridge bridge;
};

TEST_F(LedTest, SwitchingSendsTheSwitchThenTheBrightnessRequest)
{
    ZQseriesLED::setKeypadLED(true);
    ZQseriesLED::setKeypadLED(false);
    // The whole list is compared, so the order counts too: each call sends the switch (1 or 0) and
    // then the brightness (255 or 0).
    EXPECT_EQ(bridge.requests(), Requests({{0x1026, 1}, {0x1009, 255}, {0x1026, 0}, {0x1009, 0}}));
}

TEST(KeypadLed, NothingIsSentWithoutAUsableDevice)
{
    for (int descriptor : {0, -1}) {
        RecordingIoBridge bridge(descriptor);
        IoBridge::setInstance(&bridge);
        ZQseriesLED::setKeypadLED(true);
        // Uninstalled before the check, since this bridge ends with the loop pass.
        IoBridge::setInstance(nullptr);
        EXPECT_TRUE(bridge.requests().isEmpty()) << descriptor;
    }
}

TEST(KeypadLed, APcBuildRecordsInsteadOfTouchingADevice)
{
    auto *builtIn = dynamic_cast<RecordingIoBridge *>(IoBridge::instance());
    ASSERT_NE(builtIn, nullptr);
    // The built-in recorder outlives a single test, so requests of earlier ones are dropped first.
    builtIn->clear();
    ZQseriesLED::setKeypadLED(true);
    EXPECT_EQ(builtIn->requests(), Requests({{0x1026, 1}, {0x1009, 255}}));
    builtIn->clear();
}

TEST(Platform, ReadsThePanelSettings)
{
    Platform *platform = Platform::getInstance();
    const struct
    {
        const char *resolution;
        int width;
        // The cases run in order on one platform: "wide" and the empty text are ignored, so the
        // 480 × 272 of the second case stays.
        int height;
    } cases[] = {{"1024X600", 1024, 600}, {"480x272", 480, 272}, {"wide", 480, 272}, {"", 480, 272}};
    for (const auto &c : cases) {
        platform->setPanelSettings(QStringLiteral("K7-Pro"), 1, QLatin1String(c.resolution));
        EXPECT_EQ(platform->screenWidth(), c.width) << c.resolution;
        EXPECT_EQ(platform->screenHeight(), c.height) << c.resolution;
    }
    EXPECT_EQ(platform->model(), QStringLiteral("K7-Pro"));
    EXPECT_TRUE(platform->isTurned());
    // The process-wide object outlives this test, so it goes back to the default size and
    // orientation.
    platform->setPanelSettings(QString(), 0, QStringLiteral("800X480"));
    EXPECT_FALSE(platform->isTurned());
}

} // namespace
