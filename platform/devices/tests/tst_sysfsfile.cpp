// Kernel files as the backlight and the buzzer write them: the machine's
// only where machine changes are allowed, simulated and recorded below the
// root folder everywhere else.
#include "devicetesting.h"
#include "klcd.h"
#include "machinechanges.h"
#include "pwmchannel.h"
#include "sysfsfile.h"

#include <QStringList>

namespace {

// Every file opened for writing, none of them opened; every simulated
// change told.
class SysfsFileTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        SysfsFile::setWriter([this](const QString &path, const QByteArray &text) {
            opened << path + ' ' + text.trimmed();
            return true;
        });
        MachineChanges::setListener([this](const QString &change) { told << change; });
    }
    void TearDown() override
    {
        SysfsFile::setWriter({});
        MachineChanges::setListener({});
        DeviceTest::TearDown();
    }

    QStringList opened;
    QStringList told;
};

class ToneChannel : public PwmChannel
{
};

TEST_F(SysfsFileTest, OnAPcTheMachinesFilesAreNeverOpenedAndEachWriteIsTold)
{
    const QString brightness = QString::fromLatin1(KLcd::BrightnessFile);
    const struct
    {
        bool allowed;
        bool ownRoot;
        QStringList opened;  // "<root>" for the root folder
        QStringList told;
    } cases[] = {
        {false, false, {}, {"write " + brightness + " 12"}},
        {false, true, {"<root>" + brightness + " 12"}, {"write " + brightness + " 12"}},
        {true, true, {"<root>" + brightness + " 12"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("allowed %1, own root %2").arg(c.allowed).arg(c.ownRoot).toStdString());
        opened.clear();
        told.clear();
        MachineChanges::Scope changes(c.allowed);
        RootFolder::setRoot(c.ownRoot ? root.path() : QString());
        EXPECT_TRUE(SysfsFile::write(brightness, 12));
        RootFolder::setRoot(root.path());
        EXPECT_EQ(opened, QStringList(c.opened).replaceInStrings("<root>", root.path()));
        EXPECT_EQ(told, c.told);
    }
}

// The buzzer's tone is several writes: on a PC the first of the first tone
// is told, the rest are recorded quietly, and so is the channel's export.
TEST_F(SysfsFileTest, TheBuzzerChannelTellsItsFirstToneOnly)
{
    ToneChannel channel;
    channel.exportWhenMissing();
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join('\n'));
    channel.program(1000);
    channel.enable(true);
    channel.enable(false);
    EXPECT_EQ(told, QStringList{"write /sys/class/pwm/pwmchip1/pwm0/duty_cycle 0"});
    const QString chip = root.path() + "/sys/class/pwm/pwmchip1/";
    EXPECT_EQ(opened, QStringList({chip + "export 0", chip + "pwm0/duty_cycle 0", chip + "pwm0/period 2000000",
                                   chip + "pwm0/duty_cycle 1000000", chip + "pwm0/enable 1", chip + "pwm0/enable 0"}));
}

// The level the backlight starts at is no change anyone asked for: on a PC
// it is recorded untold; a level set is told.
TEST_F(SysfsFileTest, TheBacklightTellsTheLevelsSetNotTheOneItStartsAt)
{
    KLcd lcd;
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join('\n'));
    EXPECT_TRUE(lcd.setLcdBrightness(5));
    EXPECT_EQ(told, QStringList{"write /sys/class/backlight/backlight/brightness 5"});
    const QString file = root.path() + "/sys/class/backlight/backlight/brightness";
    EXPECT_EQ(opened, QStringList({file + " 8", file + " 5"}));
}

// Below a root folder of its own a PC keeps what the panel would have
// written, in the folders the panel's kernel would have had.
TEST(SysfsFileRecording, APcRecordsTheWriteBelowItsRootInFoldersMadeForIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString before = RootFolder::root();
    RootFolder::setRoot(root.path());
    MachineChanges::Scope changes(false);
    EXPECT_TRUE(SysfsFile::write("/sys/class/backlight/backlight/brightness", 7));
    QFile file(root.filePath("sys/class/backlight/backlight/brightness"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "7\n");
    RootFolder::setRoot(before == "/" ? QString() : before);
}

} // namespace
