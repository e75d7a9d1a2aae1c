// The backlight: its file below the root and its level in the settings memory.
#include "clock.h"
#include "devicetesting.h"
#include "klcd.h"
#include "machinechanges.h"

#include <QSignalSpy>

namespace {

// QByteArray::number adds no line break, so the checks on this file add one: the level reaches the
// file as a decimal number and a newline.
const QString Brightness = QString::fromLatin1(KLcd::BrightnessFile);

class KLcdTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        makeFolder("/sys/class/backlight/backlight");
    }
};

TEST_F(KLcdTest, StartsAtTheStoredLevelOrAt8)
{
    const struct
    {
        int stored;  // -1: a new settings memory
        int level;
    } cases[] = {{-1, 8}, {12, 12}, {0, 0}, {20, 20}, {21, 8}, {25, 8}};
    // The -1 case has to run first. The loop puts nothing back, so after a pass with a stored
    // level the settings memory is no longer new.
    for (const auto &c : cases) {
        if (c.stored >= 0)
            storeSetting(KSetting::BacklightLevel, c.stored);
        KLcd lcd;
        EXPECT_EQ(lcd.level(), c.level) << c.stored;
        EXPECT_EQ(fileText(Brightness), QByteArray::number(c.level) + '\n') << c.stored;
        // This is the stored number, not the level in use. With 21 stored, level() is 8 while
        // getLcdBrightness() still gives 21.
        EXPECT_EQ(lcd.getLcdBrightness(), c.stored >= 0 ? c.stored : 8) << c.stored;
    }
}

TEST_F(KLcdTest, LevelsOutside0To20ChangeNothing)
{
    KLcd lcd;
    KSetting *settings = savedSettings();
    // Connected after the constructor, so the starting level is not counted.
    QSignalSpy changed(&lcd, &KLcd::brightnessChanged);
    // The nearest values outside the range. The store flag is set, yet no save may become pending.
    for (int level : {21, -1}) {
        EXPECT_FALSE(lcd.setLcdBrightness(level, true));
        EXPECT_EQ(lcd.level(), 8);
        EXPECT_EQ(fileText(Brightness), "8\n");
        EXPECT_FALSE(settings->isSavePending());
    }
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(KLcdTest, ALevelSetWithoutStoringIsNotKept)
{
    KLcd lcd;
    QSignalSpy changed(&lcd, &KLcd::brightnessChanged);
    // Zero is a valid level. Without the second argument the stored setting stays, so
    // getLcdBrightness() still gives 8.
    EXPECT_TRUE(lcd.setLcdBrightness(0));
    EXPECT_EQ(fileText(Brightness), "0\n");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 0);
    EXPECT_EQ(lcd.getLcdBrightness(), 8);
}

TEST_F(KLcdTest, AStoredLevelIsWhereTheNextStartBegins)
{
    SteppedClock clock;
    {
        KLcd lcd;
        lcd.setLcdBrightness(12, true);
        EXPECT_EQ(fileText(Brightness), "12\n");
        // A save waits for SaveDelayMs, so the memory is read after the clock has moved that far.
        clock.advance(KSetting::SaveDelayMs);
        EXPECT_EQ(fram.word(KSetting::ValuesAddress + 2 * KSetting::BacklightLevel), 12);
    }
    KSetting::drop();
    // With the old file gone, the "12" checked below must have been written by the restarted
    // object.
    ASSERT_TRUE(QFile::remove(inRoot(Brightness)));
    KLcd restarted;
    EXPECT_EQ(restarted.level(), 12);
    EXPECT_EQ(fileText(Brightness), "12\n");
}

// A panel whose kernel has no backlight: the file is not made for it.
TEST_F(KLcdTest, AMissingBacklightFileStillRecordsTheLevel)
{
    // With changes refused, the write would be recorded in folders made for it and would succeed.
    MachineChanges::Scope panelFirmware(true);
    QDir(inRoot("/sys")).removeRecursively();
    KLcd lcd;
    QSignalSpy changed(&lcd, &KLcd::brightnessChanged);
    EXPECT_FALSE(lcd.setLcdBrightness(15, true)) << "the file did not take it";
    EXPECT_EQ(lcd.level(), 15);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(KSetting::getInstance()->getSettingValue(KSetting::BacklightLevel), 15);
}

} // namespace
