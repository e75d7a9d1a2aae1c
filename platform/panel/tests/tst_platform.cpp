// The platform of an x86 panel and of the PC runtime: the BIOS ini file,
// the backlight and buzzer through the real command runner (fake xrandr
// and beep programs on PATH record their arguments), the mounted storage
// and the project's panel settings.

#include "apppaths.h"
#include "clock.h"
#include "filetesting.h"
#include "machinechanges.h"
#include "platform.h"
#include "rootfolder.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    // QFile does not create folders, so the path to the file is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    // Closing writes out what is still buffered, before the file is made runnable.
    file.close();
    // An empty permission set, the default, leaves the file with the permissions it was created
    // with.
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        RootFolder::setRoot(m_root.path());
        // Kept for TearDown(), as the environment is shared by all tests of the process.
        m_path = qgetenv("PATH");
        const QString bin = m_root.filePath("bin");
        const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Each fake program adds its name and arguments as one line to the log.
        ASSERT_TRUE(writeFile(bin + "/xrandr",
                              "#!/bin/sh\necho \"xrandr $*\" >> \"$PLATFORM_TEST_LOG\"\n"
                              "[ \"$1\" = -q ] && printf 'Screen 0: current 800 x 480\\n"
                              "VGA-1 disconnected (normal left inverted right)\\n"
                              "HDMI-1 connected primary 800x480+0+0\\n   800x480 60.00*+\\n"
                              "DP-2 connected 1024x768+800+0\\n\\nLVDS-9 connected\\n'\nexit 0\n",
                              runnable));
        ASSERT_TRUE(writeFile(bin + "/beep", "#!/bin/sh\necho \"beep $*\" >> \"$PLATFORM_TEST_LOG\"\n", runnable));
        // The folder of the fakes comes first, so they are found ahead of a real xrandr or beep;
        // the rest of PATH stays, because the tests also run programs such as sleep and sqlite3.
        qputenv("PATH", (bin + ":").toLocal8Bit() + m_path);
        // The scripts inherit this variable, which is how they find the log of the current test.
        qputenv("PLATFORM_TEST_LOG", log().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("PLATFORM_TEST_LOG");
        RootFolder::setRoot(QString());
    }

    QString log() const { return m_root.filePath("programs.log"); }
    // One entry per program run, in the order they wrote to the log; the list is empty while no
    // program has run. Skipping empty parts drops the one after the last line end.
    QStringList programsRun() const
    {
        return QString::fromLocal8Bit(fileBytes(log())).split('\n', Qt::SkipEmptyParts);
    }
    QString ini() const { return RootFolder::path(QLatin1String(Platform::BiosIni)); }
    // Writing the file also makes the BIOS folder, and that folder is what turns the test's
    // machine into an x86 panel. It must happen before the Platform is made, since the constructor
    // reads the file.
    bool makeX86Panel(const QByteArray &iniText) { return writeFile(ini(), iniText); }

    QTemporaryDir m_root;
    QByteArray m_path;
};

TEST_F(PlatformTest, ReadsTheBiosIniByItsRules)
{
    // The first four lines hold no setting and must be passed over. "app.mouse = 3" is kept under
    // a key with a trailing blank, so showMouse() does not find it and gives 0.
    ASSERT_TRUE(makeX86Panel("# panel setup\n"
                             "\n"
                             "=orphan\n"
                             "no equals sign\n"
                             "app.mouse = 3\n"
                             "app.debug=4\n"
                             "app.screensize=640x480\n"
                             "app.screensize=1024X768\n"
                             "  vendor.key   =  spaced    out  \n"
                             "app.buzzer=0\n"));
    Platform platform;
    EXPECT_TRUE(platform.isX86HMI());
    // White space around "=" belongs to the key and the value.
    EXPECT_EQ(platform.showMouse(), 0);
    EXPECT_EQ(platform.debugLevel(), 4);
    // The last line of a key wins; the size is taken in either case.
    EXPECT_EQ(platform.x86HMIApplicationScreenSize(), QSize(1024, 768));
    // Any value turns the buzzer on, "0" too.
    EXPECT_TRUE(platform.BuzzerOn());
}

TEST_F(PlatformTest, ScreenSizesThatAreNotTwoPositiveNumbersAreInvalid)
{
    // A size fails on a third number, on a 0, on text without numbers and on a side left out.
    const struct
    {
        const char *value;
        QSize size;
    } cases[] = {{"800x600", {800, 600}}, {"800x600x2", {-1, -1}}, {"0x600", {-1, -1}},
                 {"abc", {-1, -1}},       {"x600", {-1, -1}},      {"800x", {-1, -1}}};
    for (const auto &c : cases) {
        ASSERT_TRUE(makeX86Panel(QByteArray("app.screensize=") + c.value + "\n"));
        // Made anew for each case and gone at the end of the pass: its destructor writes the ini
        // file back, which must not happen after the next case has written its own.
        Platform platform;
        EXPECT_EQ(platform.x86HMIApplicationScreenSize(), c.size) << c.value;
    }
    // Here the key is missing altogether, which gives the same invalid size.
    ASSERT_TRUE(makeX86Panel("app.mouse=1\n"));
    EXPECT_EQ(Platform().x86HMIApplicationScreenSize(), QSize(-1, -1));
}

TEST_F(PlatformTest, AnEmptyValueRemovesItsKey)
{
    // The second line takes away what the first one set. As any value counts as on, only a missing
    // key means off.
    ASSERT_TRUE(makeX86Panel("app.buzzer=1\napp.buzzer=\n"));
    EXPECT_FALSE(Platform().BuzzerOn());
}

// The file is written whole: comments and blank lines go, keys stand sorted,
// keys the platform does not know are kept.
TEST_F(PlatformTest, WritesEveryKeySortedWithoutComments)
{
    ASSERT_TRUE(makeX86Panel("# comment\nzeta=1\n\nbios.brightness=0.5\nalpha=x\n"));
    {
        Platform platform;
        platform.setBuzzerOn(true);
        // The change is in the file as soon as the call returns, not only once the platform is
        // destroyed.
        EXPECT_EQ(fileBytes(ini()), QByteArray("alpha=x\napp.buzzer=1\nbios.brightness=0.5\nzeta=1\n"));
        // Switching off removes the key instead of writing "0", which would be read back as on.
        platform.setBuzzerOn(false);
        EXPECT_EQ(fileBytes(ini()), QByteArray("alpha=x\nbios.brightness=0.5\nzeta=1\n"));
    }
    // Checked after the block has ended, so that the write of the destructor is covered too.
    EXPECT_FALSE(QFile::exists(ini() + ".tmp"));
}

TEST_F(PlatformTest, TheBacklightLevelIsTheStoredFractionTruncated)
{
    // Most of these fractions have no exact binary form: 0.29 times 100 is slightly below 29 and
    // is cut to 28, and likewise 0.57 gives 56 and 0.58 gives 57. A text that is no number gives
    // 0.
    const struct
    {
        const char *stored;
        int level;
    } cases[] = {{"0.29", 28}, {"0.57", 56}, {"0.58", 57}, {"1", 100}, {"0", 0}, {"bright", 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(makeX86Panel(QByteArray("bios.brightness=") + c.stored + "\n"));
        EXPECT_EQ(Platform().BacklightLevel(), c.level) << c.stored;
    }
    ASSERT_TRUE(makeX86Panel("app.mouse=1\n"));
    EXPECT_EQ(Platform().BacklightLevel(), 0);
}

// The level is kept and told at once; on the panel xrandr sets the display
// on the platform's worker, on the output it lists last as connected.
TEST_F(PlatformTest, SettingTheBacklightClampsStoresTellsAndHandsItToXrandr)
{
    ASSERT_TRUE(makeX86Panel("bios.brightness=0.29\n"));
    // Lets the platform really run xrandr; otherwise the change would only be simulated. It is
    // declared before the platform and so outlives it, covering a change that the destructor still
    // waits for.
    const MachineChanges::Scope asThePanel(true);
    Platform platform;
    QSignalSpy levels(&platform, &Platform::backlightChanged);
    QSignalSpy fifths(&platform, &Platform::backlightChanged_5);
    // 150 and -3 are bounded to 100 and 0, which are stored as "1" and "0"; 57 is within the range
    // and stored as "0.57".
    const struct
    {
        int asked;
        const char *stored;
        int told;
    } cases[] = {{150, "1", 100}, {-3, "0", 0}, {57, "0.57", 57}};
    for (const auto &c : cases) {
        platform.setBacklightLevel(c.asked);
        // The signal is looked up without waiting, as it is sent before the call returns. Taking
        // it out empties the spy, which the check for no further signal below relies on.
        EXPECT_EQ(levels.takeLast().first().toInt(), c.told) << c.asked;
        // The second signal carries the level divided by 5 as a whole number: 100 gives 20 and 57
        // gives 11.
        EXPECT_EQ(fifths.takeLast().first().toInt(), c.told / 5) << c.asked;
        EXPECT_EQ(fileBytes(ini()), QByteArray("bios.brightness=") + c.stored + "\n") << c.asked;
        // The log is complete only when the worker is done.
        platform.waitForBacklight();
        // Each change runs xrandr twice: first to find the connected output, then to set its
        // brightness. Only the last two lines belong to this case.
        EXPECT_EQ(programsRun().mid(programsRun().size() - 2),
                  (QStringList{"xrandr -q", QStringLiteral("xrandr --output DP-2 --brightness %1").arg(c.stored)}))
            << c.asked;
    }
    // 0.57 reads back as 56: asking 57 again runs the change again; asking
    // the level it reads back does nothing.
    const int before = programsRun().size();
    // The stored 0.57 reads back as 56, so this request equals the current level and neither runs
    // a program nor sends a signal.
    platform.setBacklightLevel(56);
    platform.waitForBacklight();
    EXPECT_EQ(programsRun().size(), before);
    EXPECT_TRUE(levels.isEmpty());
    platform.setBacklightLevel(57);
    platform.waitForBacklight();
    // Two more runs, the query and the setting, since 57 differs from the 56 read back.
    EXPECT_EQ(programsRun().size(), before + 2);
}

// On the panel xrandr may take long: the caller is back before it is done.
TEST_F(PlatformTest, ASlowDisplayNeverHoldsTheCaller)
{
    // Replaces the quick fake of SetUp(). Even a single run takes 2 seconds, so a caller that
    // waited for it would break the limit of 1000 ms below.
    ASSERT_TRUE(writeFile(m_root.filePath("bin/xrandr"), "#!/bin/sh\nsleep 2\necho \"xrandr $*\" >> \"$PLATFORM_TEST_LOG\"\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(makeX86Panel("bios.brightness=0.5\n"));
    const MachineChanges::Scope asThePanel(true);
    Platform platform;
    QElapsedTimer call;
    call.start();
    platform.setBacklightLevel(20);
    EXPECT_LT(call.elapsed(), 1000);
    // Read while the worker may still be busy: the level is stored before the display follows.
    EXPECT_EQ(platform.BacklightLevel(), 20);
}

TEST_F(PlatformTest, TheBuzzerBeepsOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(makeX86Panel("app.mouse=0\n"));
    Platform platform;
    // The switch is still off, so this must start nothing. Its numbers differ from those of the
    // second alarm, so the log would show which of the two had run.
    platform.BuzzerAlarm(2000, 100);
    platform.setBuzzerOn(true);
    platform.BuzzerAlarm(3000, 50);
    // The program is started without waiting, so the test polls for its line for up to 5 seconds.
    ASSERT_TRUE(waitUntil([&] { return !programsRun().isEmpty(); }, 5000));
    EXPECT_EQ(programsRun(), QStringList{"beep -f 3000 -l 50"});
}

TEST_F(PlatformTest, AScreenNameIsFoundOnceOnAnX86Panel)
{
    {
        // No ini file has been written yet, so there is no BIOS folder and the name is found
        // without running xrandr. The block ends this platform before the folder is made.
        Platform pc;
        EXPECT_FALSE(pc.isX86HMI());
        EXPECT_EQ(pc.getScreenName(), QStringLiteral("QWS"));
        EXPECT_TRUE(programsRun().isEmpty());
    }
    ASSERT_TRUE(makeX86Panel("app.mouse=0\n"));
    Platform panel;
    // The fake lists VGA-1 as disconnected, HDMI-1 and DP-2 as connected, and LVDS-9 as connected
    // after an empty line. DP-2 is the answer, so what follows the empty line does not count.
    EXPECT_EQ(panel.getScreenName(), QStringLiteral("DP-2"));
    EXPECT_EQ(panel.getScreenName(), QStringLiteral("DP-2"));
    // One query for two calls: the name is kept after the first.
    EXPECT_EQ(programsRun(), QStringList{"xrandr -q"});
}

TEST_F(PlatformTest, WithoutTheBiosFolderNothingIsReadAndGettersGiveTheirMissingValues)
{
    Platform pc;
    EXPECT_FALSE(pc.isX86HMI());
    EXPECT_FALSE(pc.BuzzerOn());
    EXPECT_EQ(pc.BacklightLevel(), 0);
    EXPECT_EQ(pc.showMouse(), 0);
    EXPECT_EQ(pc.x86HMIApplicationScreenSize(), QSize(-1, -1));
    // The switch still changes in memory.
    pc.setBuzzerOn(true);
    EXPECT_TRUE(pc.BuzzerOn());
    // Without the BIOS folder the change is not written, and no file is created for it.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(PlatformTest, MountPointsComeFromProcMounts)
{
    // The root mount fits neither kind of storage, and the line for /media/usb9 has too few fields
    // to count.
    ASSERT_TRUE(writeFile(RootFolder::path("/proc/mounts"),
                          "/dev/sda1 / ext4 rw 0 0\n"
                          "/dev/sdb1 /media/usb0 vfat rw 0 0\n"
                          "/dev/mmc /sd vfat rw 0 0\n"
                          "/dev/sdc1 /media/usb1 vfat rw 0 0\n"
                          "short /media/usb9\n"
                          "/dev/sdd1 /usb vfat rw 0 0\n"));
    Platform platform;
    EXPECT_EQ(platform.getUSBDisk(), (QStringList{"/media/usb0", "/media/usb1"}));
    // A card is mounted on /sd, but that mount point is not looked for with the panel kind set at
    // the start.
    EXPECT_TRUE(platform.getSDDisk().isEmpty());
    // Kind 2 looks for other mount points, so the same table now gives /usb and /sd and no longer
    // the /media ones.
    platform.setPanelKind(2);
    EXPECT_EQ(platform.getUSBDisk(), QStringList{"/usb"});
    EXPECT_EQ(platform.getSDDisk(), QStringList{"/sd"});
}

// The process-wide platform brings six images under :/core/images; a
// platform of its own that goes away takes them along.
TEST(PlatformImages, TheProcessWidePlatformRegistersItsImages)
{
    Platform::getInstance();
    for (const char *name : {"file", "dir", "up", "down", "up2", "down2"}) {
        const QImage image(QStringLiteral(":/core/images/%1.png").arg(QLatin1String(name)));
        // An image that is not registered loads as a null image of size 0 × 0, so this also proves
        // that it exists.
        EXPECT_EQ(image.size(), QSize(16, 16)) << name;
    }
    // Guards against one picture being registered under both names.
    EXPECT_NE(QImage(":/core/images/up.png"), QImage(":/core/images/down.png"));
}

TEST_F(PlatformTest, TheClockIsTheWallTimeOfTheClockSeam)
{
    // Given in UTC, so the expected number does not depend on the time zone of the machine.
    SteppedClock clock(QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC));
    Clock::setInstance(&clock);
    EXPECT_EQ(Platform::currentMSecsSinceBoot(), QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    // The clock is a local object and must be uninstalled before it goes out of scope.
    Clock::setInstance(nullptr);
}

// The project's panel settings through the connection "WXR".
class PlatformProjectTest : public PlatformTest
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(m_app.isValid());
        // The project's driver folders are looked up below the application folder, which is why
        // "drivers" is made there.
        AppPaths::setApplicationDir(m_app.path());
        ASSERT_TRUE(QDir(m_app.path()).mkpath("drivers"));
    }
    void TearDown() override
    {
        // Connections are registered by name for the whole process; a leftover "WXR" would give
        // the next test this test's project.
        QSqlDatabase::removeDatabase(QStringLiteral("WXR"));
        AppPaths::setApplicationDir(QString());
        PlatformTest::TearDown();
    }
    // The project database with a PanelSetting row, written by the sqlite3 program.
    bool writeProject(const QString &resolution)
    {
        const QString file = m_app.filePath("project.db");
        // On an existing file CREATE TABLE would fail because the table is already there, and a
        // test may write its project more than once.
        QFile::remove(file);
        QProcess sqlite;
        sqlite.start("sqlite3", {file, QStringLiteral("CREATE TABLE PanelSetting (Model TEXT, Resolution TEXT, "
                                                      "Panel_orientation INTEGER); INSERT INTO PanelSetting "
                                                      "VALUES ('K7-Pro', '%1', 1);")
                                           .arg(resolution)});
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            return false;
        {
            // The connection stays registered under its name, where the platform finds it; the
            // block only ends the local handle, as Qt wants no handle in use when a connection is
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("WXR"));
            db.setDatabaseName(file);
        }
        return true;
    }

    QTemporaryDir m_app;
};

TEST_F(PlatformProjectTest, BeforeAProjectTheDriverFolderIsEmpty)
{
    Platform platform;
    EXPECT_EQ(platform.m_hmiType, Platform::UnloadedHmiType);
    EXPECT_FALSE(platform.isPlatformInited());
    // The folder part is still empty, so the file name comes back alone.
    EXPECT_EQ(platform.getDriverFilePath(false, "mb_tcp_slave_drv"), QStringLiteral("mb_tcp_slave_drv"));
}

TEST_F(PlatformProjectTest, LoadingTheProjectTakesItsPanelSettingsOnce)
{
    // 1366X768 is read but is not in the table of classes, so its class is 0. With a small "x" the
    // loading finds no size and leaves 0 × 0, unlike setPanelSettings(), which takes either case.
    const struct
    {
        const char *resolution;
        int width;
        int height;
        int sizeClass;
    } cases[] = {{"1024X600", 1024, 600, 1}, {"800X480", 800, 480, 3}, {"1366X768", 1366, 768, 0},
                 {"1024x600", 0, 0, 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(writeProject(QLatin1String(c.resolution))) << c.resolution;
        // A platform loads only once, so each case needs its own.
        Platform platform;
        platform.loadingProject();
        EXPECT_EQ(platform.m_model, QStringLiteral("K7-Pro"));
        EXPECT_EQ(platform.m_orientation, 1);
        EXPECT_EQ(platform.m_width, c.width) << c.resolution;
        EXPECT_EQ(platform.m_height, c.height) << c.resolution;
        EXPECT_EQ(platform.resolutionClass(), c.sizeClass) << c.resolution;
        EXPECT_EQ(platform.m_hmiType, Platform::PcHmiType);
        const QString drivers = QDir(m_app.filePath("drivers")).absolutePath() + '/';
        EXPECT_EQ(platform.getDriverFilePath(false, "mb_tcp_slave_drv"), drivers + "mb_tcp_slave_drv");
        // For the offline driver the file name passed in plays no part.
        EXPECT_EQ(platform.getDriverFilePath(true, "anything"), drivers + "offline");
        EXPECT_EQ(platform.getDriverDefaultFilePath(false, "x"), drivers + "x");

        // A later project changes nothing.
        ASSERT_TRUE(writeProject(QStringLiteral("480X272")));
        // The connection now leads to a project of 480X272, but the platform is already set up and
        // keeps its first size.
        platform.loadingProject();
        EXPECT_EQ(platform.m_width, c.width) << c.resolution;
        QSqlDatabase::removeDatabase(QStringLiteral("WXR"));
    }
}

TEST_F(PlatformProjectTest, WithoutPanelSettingsOnlyTheTypeAndFoldersAreSet)
{
    // No connection "WXR" is registered in this test, so there is no row to read and the model
    // stays empty.
    Platform platform;
    platform.loadingProject();
    EXPECT_EQ(platform.m_model, QString());
    EXPECT_EQ(platform.m_hmiType, Platform::PcHmiType);
    EXPECT_TRUE(platform.getDriverFilePath(false, "x").endsWith("/drivers/x"));
}

} // namespace
