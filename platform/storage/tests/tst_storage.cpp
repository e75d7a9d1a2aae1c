// The storage watcher on a root folder of the test's own, which holds the
// automounter's folders, the mount table and the disk statistics.
#include "armlinuxhmi.h"
#include "kdevice.h"
#include "mounttable.h"
#include "rootfolder.h"
#include "waituntil.h"
#include "x86linuxhmi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// PrintTo must stand in the namespace of QString, because GoogleTest finds it by
// argument-dependent lookup.
QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A report as "type,index,state".
using Reports = QStringList;

// The index is fixed at 0, as the signals carry it, and the bool prints as 1 or 0: report(1, true)
// gives "1,0,1".
QString report(int type, bool state)
{
    return QStringLiteral("%1,0,%2").arg(type).arg(state);
}

// Flattens the recorded signals into strings in the order they came, so one comparison checks
// number, order and contents of the reports.
Reports reportsOf(const QSignalSpy &spy)
{
    Reports reports;
    for (const QList<QVariant> &arguments : spy)
        reports.append(QStringLiteral("%1,%2,%3")
                           .arg(arguments.at(0).toInt())
                           .arg(arguments.at(1).toInt())
                           .arg(arguments.at(2).toBool()));
    return reports;
}

// A machine's files below a temporary root.
class StorageTest : public ::testing::Test
{
protected:
    // The root has to be moved before setMounts(), which writes through inRoot(); otherwise the
    // table would land below the previous root. The empty list still leaves a table with the
    // entries for "/" and "/proc".
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        RootFolder::setRoot(root.path());
        setMounts({});
    }
    void TearDown() override { RootFolder::setRoot(savedRoot); }

    QString inRoot(const QString &absolute) const { return RootFolder::path(absolute); }

    // Makes the parent folders first and replaces an existing file. The data is complete on disk
    // for the next reader once the QFile closes on return.
    bool write(const QString &absolute, const QByteArray &bytes)
    {
        const QString path = inRoot(absolute);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The mount table with `mounts` (node, folder), each folder made.
    void setMounts(const QList<QPair<QString, QString>> &mounts)
    {
        m_mounts = mounts;
        // The entry for "/" is there in each table this helper writes, because the read-only state
        // of the panel's own storage is looked up under that folder.
        QByteArray table = "/dev/root / ext4 rw,relatime 0 0\nproc /proc proc rw 0 0\n";
        for (const auto &mount : mounts) {
            QDir().mkpath(inRoot(mount.second));
            // The table names the folder without the temporary root, as the kernel would. Names go
            // in unescaped, so a blank in one would shift the fields.
            table += mount.first.toUtf8() + ' ' + mount.second.toUtf8() + " vfat rw,relatime 0 0\n";
        }
        // In a helper a failed ASSERT returns from the helper only; the test is marked failed but
        // runs on.
        ASSERT_TRUE(write("/proc/self/mounts", table));
    }

    // What the automounter does when a device goes: unmount, then remove
    // the folder.
    void unplug(const QString &folder)
    {
        QList<QPair<QString, QString>> remaining = m_mounts;
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&folder](const QPair<QString, QString> &m) { return m.second == folder; }),
                        remaining.end());
        // The table is rewritten before the folder goes. setMounts() makes only the folders still
        // listed, so it does not bring the unplugged one back.
        setMounts(remaining);
        QDir(inRoot(folder)).removeRecursively();
    }

    void setDiskStats(const QList<QPair<QString, QList<quint64>>> &lines)
    {
        QByteArray stats;
        for (const auto &line : lines) {
            // Two numbers and the name take fields 1 to 3, so the first value in the list is field
            // 4 and the third is field 6.
            stats += "   8       0 " + line.first.toUtf8();
            for (quint64 value : line.second)
                stats += ' ' + QByteArray::number(value);
            stats += '\n';
        }
        ASSERT_TRUE(write("/proc/diskstats", stats));
    }

    // Read while the fixture is constructed, before SetUp() moves the root, so that TearDown() can
    // put the earlier value back.
    const QString savedRoot = qEnvironmentVariable("HMI_ROOT_DIR");
    QTemporaryDir root;
    QList<QPair<QString, QString>> m_mounts;
};

TEST(MountTable, ReadsTheNodeAndTheFolderOfALine)
{
    const struct
    {
        const char *line;
        bool parsed;
        const char *device;
        const char *folder;
    } cases[] = {
        {"/dev/sda1 /run/media/sda1 vfat rw,relatime 0 0\n", true, "/dev/sda1", "/run/media/sda1"},
        {"/dev/sdb1 /run/media/MY\\040STICK vfat rw 0 0", true, "/dev/sdb1", "/run/media/MY STICK"},
        {"/dev/sdc1 /run/media/back\\134slash vfat rw 0 0", true, "/dev/sdc1", "/run/media/back\\slash"},
        {"/dev/sdd1 /run/media/end\\04 vfat", true, "/dev/sdd1", "/run/media/end\\04"},
        {"/dev/sda1\n", false, "", ""},
        {"\n", false, "", ""},
    };
    for (const auto &c : cases) {
        MountTable::Entry entry;
        EXPECT_EQ(MountTable::parseLine(c.line, &entry), c.parsed) << c.line;
        // A refused line leaves the entry as it was, so there is nothing to compare.
        if (c.parsed) {
            EXPECT_EQ(entry.device, c.device) << c.line;
            EXPECT_EQ(entry.folder, c.folder) << c.line;
        }
    }
}

TEST(ArmLinuxHmiNames, TypesAndFixedFolders)
{
    // The match is a case-sensitive search anywhere in the text: a folder such as "/run/media/sdb"
    // counts like a node, "/dev/SDA1" does not, and "mmcblk1" is not taken for "mmcblk0".
    const struct
    {
        const char *name;
        DeviceType type;
    } cases[] = {{"/dev/sda1", UsbDevice},   {"/dev/mmcblk0p1", SdDevice}, {"/dev/mmcblk1p1", NoDevice},
                 {"/run/media/sdb", UsbDevice}, {"/dev/SDA1", NoDevice},    {"/dev/loop0", NoDevice}};
    for (const auto &c : cases)
        EXPECT_EQ(ArmLinuxHmi::determineType(c.name), c.type) << c.name;
    EXPECT_EQ(ArmLinuxHmi::determineMountPath(UsbDevice), "/usb");
    EXPECT_EQ(ArmLinuxHmi::determineMountPath(SdDevice), "/sd");
    EXPECT_EQ(ArmLinuxHmi::determineMountPath(LocalDevice), "");
}

TEST_F(StorageTest, TheArmPanelMakesItsFixedFoldersBelowTheRoot)
{
    // Constructing the object is enough; the two folders are expected before a status operation
    // has run.
    ArmLinuxHmi platform;
    EXPECT_TRUE(QFileInfo(inRoot("/usb")).isDir());
    EXPECT_TRUE(QFileInfo(inRoot("/sd")).isDir());
}

TEST_F(StorageTest, DevicesMountedAtStartAreKnownWithoutAReport)
{
    setMounts({{"/dev/sda1", "/run/media/sda1"}, {"/dev/mmcblk0p1", "/run/media/mmcblk0p1"},
               {"/dev/sdb1", "/mnt/elsewhere"}});
    ArmLinuxHmi platform;
    // The spy is in place before the first look, so a report from either of the two calls below
    // would show.
    QSignalSpy mounted(&platform, &PlatformInterface::platDeviceMounted);
    platform.checkGlobalMountStatus();
    platform.processDeviceMountStatus();
    EXPECT_TRUE(mounted.isEmpty());
    EXPECT_EQ(platform.getMount(UsbDevice), inRoot("/run/media/sda1"));
    EXPECT_EQ(platform.getMount(SdDevice), inRoot("/run/media/mmcblk0p1"));
    EXPECT_EQ(ArmLinuxHmi::mounted("/dev/sda1"), inRoot("/run/media/sda1"));
    // The node has to match as a whole: "/dev/sda" is only the beginning of the mounted
    // "/dev/sda1" and finds nothing.
    EXPECT_EQ(ArmLinuxHmi::mounted("/dev/sda"), "");
}

TEST_F(StorageTest, DevicesPluggedInAndOutAreReported)
{
    ArmLinuxHmi platform;
    // Run while no stick or card is in the table, so that the devices added afterwards count as
    // newly plugged in.
    platform.checkGlobalMountStatus();
    QSignalSpy mounted(&platform, &PlatformInterface::platDeviceMounted);

    setMounts({{"/dev/sda1", "/run/media/sda1"}, {"/dev/sdb1", "/run/media/sdb1"},
               {"/dev/mmcblk0p1", "/run/media/mmcblk0p1"}, {"/dev/sdc1", "/run/media/STICK"}});
    platform.processDeviceMountStatus();
    // The second call sees an unchanged table and must add nothing: four reports are expected
    // below, not eight.
    platform.processDeviceMountStatus();
    // The fourth names neither "sd" nor "mmcblk0" in its folder: a device of
    // no type.
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, true), report(1, true), report(2, true), report(0, true)}));
    EXPECT_EQ(platform.getMount(UsbDevice), inRoot("/run/media/sda1"));

    mounted.clear();
    unplug("/run/media/sda1");
    unplug("/run/media/mmcblk0p1");
    platform.processDeviceMountStatus();
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, false), report(2, false)}));
    // With sda1 gone, the second stick becomes the first of its type. getMount() moves on to it
    // although no new report was made.
    EXPECT_EQ(platform.getMount(UsbDevice), inRoot("/run/media/sdb1"));
    EXPECT_EQ(platform.getMount(SdDevice), "");
    EXPECT_EQ(platform.getMount(NoDevice), inRoot("/run/media/STICK"));
}

TEST_F(StorageTest, AnUnreadableMountTableAddsNothingButRemovalsStillCount)
{
    setMounts({{"/dev/sda1", "/run/media/sda1"}});
    ArmLinuxHmi platform;
    platform.checkGlobalMountStatus();
    // From here additions and removals part ways: the new sdb1 folder is no device without a table
    // entry, while the missing sda1 folder alone is enough to report that stick as gone.
    QFile::remove(inRoot("/proc/self/mounts"));
    QDir().mkpath(inRoot("/run/media/sdb1"));
    QDir(inRoot("/run/media/sda1")).removeRecursively();
    QSignalSpy mounted(&platform, &PlatformInterface::platDeviceMounted);
    platform.processDeviceMountStatus();
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, false)}));
    EXPECT_EQ(platform.getMount(UsbDevice), "");
}

TEST_F(StorageTest, SpaceFiguresFollowTheFileSystem)
{
    setMounts({{"/dev/sda1", "/run/media/sda1"}});
    ArmLinuxHmi platform;
    platform.checkGlobalMountStatus();
    // The device is known but not measured yet, so its figures are still zero; the same holds for
    // the panel's own storage.
    EXPECT_EQ(platform.getFreeSpace(UsbDevice), 0u);
    EXPECT_EQ(platform.getTotalSpace(LocalDevice), 0u);
    platform.processDeviceSpaceStatus();

    // The stick's folder and the root lie on the same file system here.
    struct statvfs info = {};
    ASSERT_EQ(::statvfs(QFile::encodeName(root.path()).constData(), &info), 0);
    const quint64 blockSize = info.f_bsize;
    EXPECT_EQ(platform.getTotalSpace(UsbDevice), blockSize * info.f_blocks);
    EXPECT_EQ(platform.getTotalSpace(LocalDevice), blockSize * info.f_blocks);
    // Free blocks move while the tests run: compare within a few megabytes.
    const auto near = [](quint64 a, quint64 b) { return (a > b ? a - b : b - a) < 64ull * 1024 * 1024; };
    // The stick's free space counts all free blocks (f_bfree), the panel's own storage only those
    // open to unprivileged users (f_bavail).
    EXPECT_TRUE(near(platform.getFreeSpace(UsbDevice), blockSize * info.f_bfree));
    EXPECT_TRUE(near(platform.getFreeSpace(LocalDevice), blockSize * info.f_bavail));
    EXPECT_EQ(platform.getFreeSpace(SdDevice), 0u);

    unplug("/run/media/sda1");
    // Removal drops the record together with its figures, so the free space falls back to 0
    // without another measurement.
    platform.processDeviceMountStatus();
    EXPECT_EQ(platform.getFreeSpace(UsbDevice), 0u);
}

// Read-only as mounted, as the kernel turns a failing ext4 (its figures do
// not show it, the mount table does), or not reachable at all.
TEST_F(StorageTest, TheStateTellsAReadOnlyOrUnreachableStorage)
{
    setMounts({{"/dev/sda1", "/run/media/sda1"}});
    ArmLinuxHmi platform;
    platform.checkGlobalMountStatus();
    EXPECT_EQ(platform.getStorageState(UsbDevice), StorageState::Writable) << "not measured yet";
    platform.processDeviceSpaceStatus();
    EXPECT_EQ(platform.getStorageState(UsbDevice), StorageState::Writable);
    EXPECT_EQ(platform.getStorageState(LocalDevice), StorageState::Writable);
    EXPECT_EQ(platform.getStorageState(SdDevice), StorageState::None);

    // Written directly, since setMounts() marks its mounts "rw". The temporary folder itself stays
    // writable, so ReadOnly can only come from the table's options: "ro" for the stick,
    // "emergency_ro" for the panel's storage.
    ASSERT_TRUE(write("/proc/self/mounts", "/dev/root / ext4 rw,relatime,abort,emergency_ro 0 0\n"
                                           "/dev/sda1 /run/media/sda1 vfat ro,relatime 0 0\n"));
    platform.processDeviceSpaceStatus();
    EXPECT_EQ(platform.getStorageState(UsbDevice), StorageState::ReadOnly);
    EXPECT_EQ(platform.getStorageState(LocalDevice), StorageState::ReadOnly);

    // Pulled without being unmounted: its folder cannot be measured.
    ASSERT_TRUE(QDir(inRoot("/run/media/sda1")).removeRecursively());
    // Without a call of processDeviceMountStatus() the stick's record stays. The table still says
    // "ro", but stateOf() asks for zero blocks first, so the answer is Unreachable and not
    // ReadOnly.
    platform.processDeviceSpaceStatus();
    EXPECT_EQ(platform.getStorageState(UsbDevice), StorageState::Unreachable);
}

TEST_F(StorageTest, ActivityIsReportedWhenItStartsAndWhenItStops)
{
    // The stick is mounted as a partition and the card as a whole disk, so both ways of counting
    // are exercised.
    setMounts({{"/dev/sda1", "/run/media/sda1"}, {"/dev/mmcblk0", "/run/media/mmcblk0"}});
    ArmLinuxHmi platform;
    platform.checkGlobalMountStatus();
    QSignalSpy busy(&platform, &PlatformInterface::platDeviceInIO);
    // A partition counts fields 6 and 7, a whole disk fields 6 and 8.
    const auto stats = [this](quint64 stickSectors, quint64 stickWrites, quint64 cardSectors, quint64 cardWrites) {
        // The "sda" line never changes and belongs to the whole stick; taking it for "sda1" would
        // hide the stick's activity. The 77 and 55 fill the field that the respective kind does
        // not count.
        setDiskStats({{"sda", {900, 900, 900, 900, 900}},
                      {"sda1", {1, 2, stickSectors, stickWrites, 77}},
                      {"mmcblk0", {1, 2, cardSectors, 55, cardWrites}}});
    };
    // The rounds build on each other, as each is compared with the counts and busy flags the one
    // before left. In the second, 10 to 11 keeps the stick busy without a report, while the card's
    // unchanged 5 and 5 make it idle. In the last, one more write, 5 to 6, makes the card busy
    // again.
    const struct
    {
        quint64 values[4];
        Reports expected;
    } rounds[] = {
        {{10, 20, 5, 5}, {report(1, true), report(2, true)}},  // first counts differ from zero
        {{11, 20, 5, 5}, {report(2, false)}},
        {{12, 25, 5, 5}, {}},                                   // the stick stays busy
        {{12, 25, 5, 5}, {report(1, false)}},
        {{12, 25, 5, 5}, {}},
        {{12, 25, 5, 6}, {report(2, true)}},
    };
    for (const auto &round : rounds) {
        busy.clear();
        stats(round.values[0], round.values[1], round.values[2], round.values[3]);
        platform.processIOStatus();
        EXPECT_EQ(reportsOf(busy), round.expected) << round.values[0] << " " << round.values[3];
    }
    // The card was left busy by the last round. Missing statistics must not be read as a stop, so
    // no report is expected.
    QFile::remove(inRoot("/proc/diskstats"));
    busy.clear();
    platform.processIOStatus();
    EXPECT_TRUE(busy.isEmpty());
}

TEST_F(StorageTest, TheX86PanelKnowsOnlyItsFirstUsbDrive)
{
    // This folder's presence is what makes the panel count as x86, and removing it at the end
    // turns the answer back to 1.
    ASSERT_TRUE(QDir().mkpath(inRoot("/opt/quenith/bios")));
    EXPECT_EQ(KDevice::determinePlatform(), 2);
    X86LinuxHmi platform;
    QSignalSpy mounted(&platform, &PlatformInterface::platDeviceMounted);
    platform.processDeviceMountStatus();
    EXPECT_EQ(platform.getMount(UsbDevice), "");

    // "usb1" stands before "usb0" in the table, yet "usb0" is expected: the folder decides, not
    // the order. The other two mounts bring no report, and neither does the second call.
    setMounts({{"/dev/sdc1", "/media/usb1"}, {"/dev/sdb1", "/media/usb0"}, {"/dev/sdd1", "/run/media/sdd1"}});
    platform.processDeviceMountStatus();
    platform.processDeviceMountStatus();
    platform.processDeviceSpaceStatus();
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, true)}));
    EXPECT_EQ(platform.getMount(UsbDevice), inRoot("/media/usb0"));
    EXPECT_EQ(platform.getMount(SdDevice), "");
    // On this panel a question about the SD card's space is answered with the USB drive's figures,
    // although getMount() knows no card. Both values come from the same measurement and can be
    // compared exactly.
    EXPECT_GT(platform.getFreeSpace(SdDevice), 0u);
    EXPECT_EQ(platform.getFreeSpace(SdDevice), platform.getFreeSpace(UsbDevice));

    // Only the table entry goes; the folder "/media/usb0" stays. Here the removal is therefore
    // seen from the table, unlike on the ARM panel, where the folder's absence tells it.
    setMounts({});
    platform.processDeviceMountStatus();
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, true), report(1, false)}));
    EXPECT_EQ(platform.getFreeSpace(UsbDevice), 0u);
    QDir(inRoot("/opt")).removeRecursively();
    EXPECT_EQ(KDevice::determinePlatform(), 1);
}

TEST_F(StorageTest, TheWatcherAnnouncesASticksComingAndGoingWithinTwoSeconds)
{
    // The card must be in the table before the first getInstance(), whose constructor takes stock;
    // that is why it brings no report later.
    setMounts({{"/dev/mmcblk0p1", "/run/media/mmcblk0p1"}});
    KDevice *watcher = KDevice::getInstance();
    QSignalSpy mounted(watcher, &KDevice::deviceMounted);
    EXPECT_EQ(watcher->getMount(SdDevice), inRoot("/run/media/mmcblk0p1"));

    // Driver plug-ins reach it through the application property, by name.
    QObject *byProperty = qApp->property("KDevice").value<QObject *>();
    ASSERT_EQ(byProperty, watcher);
    QString mount;
    // By name only the slot taking an int can be reached, not the overload with DeviceType. The
    // direct call is needed to get the return value back at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(byProperty, "getMount", Qt::DirectConnection, Q_RETURN_ARG(QString, mount),
                                          Q_ARG(int, 2)));
    EXPECT_EQ(mount, inRoot("/run/media/mmcblk0p1"));

    QElapsedTimer waited;
    waited.start();
    setMounts({{"/dev/mmcblk0p1", "/run/media/mmcblk0p1"}, {"/dev/sda1", "/run/media/sda1"}});
    ASSERT_TRUE(waitUntil([&] { return !mounted.isEmpty(); }, 4000));
    // Mounts are looked at every second round of 1000 ms, so a change waits about 2000 ms at most;
    // the rest up to 2600 is slack for a busy machine.
    EXPECT_LT(waited.elapsed(), 2600);
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, true)}));
    EXPECT_EQ(watcher->getMount(UsbDevice), inRoot("/run/media/sda1"));

    mounted.clear();
    waited.restart();
    unplug("/run/media/sda1");
    ASSERT_TRUE(waitUntil([&] { return !mounted.isEmpty(); }, 4000));
    EXPECT_LT(waited.elapsed(), 2600);
    EXPECT_EQ(reportsOf(mounted), Reports({report(1, false)}));
    EXPECT_EQ(watcher->getMount(UsbDevice), "");

    waited.restart();
    // Dropped inside the test, so that the thread has ended before TearDown() moves the root and
    // the temporary folder is deleted.
    KDevice::dropInstance();
    // Shorter than one round of 1000 ms: the stop has to wake the thread out of its pause instead
    // of waiting for it to run out.
    EXPECT_LT(waited.elapsed(), 500);
    EXPECT_FALSE(qApp->property("KDevice").isValid());
}

} // namespace
