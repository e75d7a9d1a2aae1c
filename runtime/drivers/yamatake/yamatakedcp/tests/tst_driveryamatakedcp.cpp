// The DCP driver on a scripted channel: its own tags with their clamps, the
// addresses it hands to the SDC plug-in and how a running transfer keeps them
// off the line, the range parameters of a write job, the error it reports, and
// a whole read job started by tags.
#include "apppaths.h"
#include "clock.h"
#include "dcptesting.h"
#include "drivercommand.h"
#include "driveryamatakedcp.h"
#include "kcsvsaver.h"
#include "testhost.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The process as the panel runtime: marked by "wxr_env", its drivers
// folder (with the SDC plug-in) the built application's, or `appDir`.
class PanelRuntime
{
public:
    explicit PanelRuntime(const QString &appDir = qEnvironmentVariable("HMI_BUILD_APP_DIR"))
    {
        qApp->setProperty("wxr_env", true);
        AppPaths::setApplicationDir(appDir);
    }
    ~PanelRuntime()
    {
        qApp->setProperty("wxr_env", QVariant());
        AppPaths::setApplicationDir(QString());
    }
};

CommunicatorCommand command(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::WordType,
                            int length = 1)
{
    return driverCommand(address, type, length);
}

QByteArray byte(quint8 value)
{
    return QByteArray(1, char(value));
}

// A CPL frame of the SDC driver, with its checksum.
QByteArray cplFrame(const QByteArray &text)
{
    QByteArray frame = '\x02' + text + '\x03';
    unsigned sum = 0;
    for (char c : frame)
        sum += quint8(c);
    return frame + QByteArray::number((256 - sum % 256) % 256, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

class DriverYamatakeDcpTest : public ::testing::Test
{
protected:
    QByteArray read(const char *address) { return driver->read(&channel, command(address)); }
    bool write(const char *address, quint8 value) { return driver->write(&channel, command(address), byte(value)); }

    SteppedClock clock;
    LockedChannel channel;
    std::unique_ptr<DriverYamatakeDcp> driver{new DriverYamatakeDcp};
};

class PanelDriverTest : public DriverYamatakeDcpTest
{
protected:
    void SetUp() override
    {
        driver.reset(new DriverYamatakeDcp);
        ASSERT_TRUE(driver->hasSdcDriver());
    }

    TestHost host;
    PanelRuntime runtime;
};

} // namespace

TEST_F(DriverYamatakeDcpTest, TheSettingTagsKeepTheirClampedValues)
{
    const struct
    {
        const char *tag;
        quint8 written;
        quint8 read;
    } cases[] = {
        {"SegCnt0", 0, 1},     {"SegCnt0", 200, 30},   {"SegCnt0", 12, 12},    {"ProgramID0", 25, 19},
        {"ProgramID0", 0, 1},  {"ProgramID0", 7, 7},   {"StorageType0", 7, 1}, {"StorageType0", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(write(c.tag, c.written)) << c.tag;
        EXPECT_EQ(read(c.tag), byte(c.read)) << c.tag << " " << int(c.written);
    }
    EXPECT_TRUE(channel.frames().isEmpty());
}

TEST_F(DriverYamatakeDcpTest, TheLoggedFlagsAreClearedByAWriteWithBitZeroClear)
{
    for (const char *tag : {"WE0", "RE0"}) {
        driver->setWE(true);
        driver->setRE(true);
        EXPECT_TRUE(write(tag, 1));
        EXPECT_EQ(read(tag), byte(1)) << tag;
        EXPECT_TRUE(write(tag, 2));
        EXPECT_EQ(read(tag), byte(0)) << tag;
        driver->setWE(true);
        driver->setRE(true);
        EXPECT_TRUE(write(tag, 0));
        EXPECT_EQ(read(tag), byte(0)) << tag;
    }
}

TEST_F(DriverYamatakeDcpTest, OutsideThePanelRuntimeNoTransferStartsAndNothingIsHandedOn)
{
    EXPECT_FALSE(driver->hasSdcDriver());
    EXPECT_TRUE(write("RF0", 1));
    EXPECT_EQ(read("RF0"), byte(0));
    EXPECT_TRUE(read("RAM3501").isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("The driver yamatakesdc is not loaded."));
    EXPECT_FALSE(write("RAM3501", 1));
    EXPECT_EQ(read("SegCnt0"), byte(1));
    EXPECT_FALSE(driver->hasError());
}

// The controller's refusal of a word (end code 41) reaches the link as the
// refusal of that address, a failed line as a failure.
TEST_F(PanelDriverTest, TheSdcDriversKindOfFailureIsReported)
{
    channel.setResponder([](const QByteArray &) { return cplFrame("0100X41"); });
    EXPECT_TRUE(read("RAM3501").isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Data address is out of the range. (code 41)"));
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    EXPECT_TRUE(read("RAM3501").isEmpty());
    EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
}

TEST(DriverYamatakeDcpLoading, AMissingSdcPluginLeavesOnlyTheOwnTags)
{
    QTemporaryDir empty;
    PanelRuntime runtime(empty.path());
    DriverYamatakeDcp driver;
    LockedChannel channel;
    EXPECT_FALSE(driver.hasSdcDriver());
    EXPECT_TRUE(driver.read(&channel, command("RAM3501")).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.read(&channel, command("ProgramID0")), byte(1));
}

TEST_F(PanelDriverTest, OtherAddressesGoToTheSdcDriver)
{
    channel.setResponder([](const QByteArray &frame) {
        return frame.contains("RS,3501W") ? cplFrame("0100X00,-3") : cplFrame("0100X00");
    });
    EXPECT_EQ(read("RAM3501"), QByteArray("\xFD\xFF", 2));
    EXPECT_TRUE(driver->write(&channel, command("RAM3501"), QByteArray("\x05\x00", 2)));
    EXPECT_EQ(channel.frames(), QList<QByteArray>({cplFrame("0100XRS,3501W,1"), cplFrame("0100XWS,3501W,5")}));
    EXPECT_FALSE(driver->hasError());

    // The SDC driver refuses what is no address of its own; a station
    // prefix makes an own tag such an address.
    EXPECT_FALSE(driver->write(&channel, command("ReadProgress0"), byte(5)));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid address ReadProgress0"));
    EXPECT_TRUE(read("1-RF0").isEmpty());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid address 1-RF0"));
    EXPECT_EQ(read("ReadProgress0"), byte(0));
    EXPECT_FALSE(driver->hasError());
}

TEST_F(PanelDriverTest, TheSdcDriversFailureIsReported)
{
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    EXPECT_TRUE(read("RAM3501").isEmpty());
    EXPECT_TRUE(driver->hasError());
    EXPECT_FALSE(driver->getLastError().isEmpty());
    EXPECT_EQ(read("SegCnt0"), byte(1));
    EXPECT_FALSE(driver->hasError());
}

TEST_F(PanelDriverTest, ARunningTransferKeepsOtherAddressesOffTheLine)
{
    channel.setResponder([](const QByteArray &) { return cplFrame("0100X00,1"); });
    driver->setRF(true);
    EXPECT_TRUE(read("RAM3501").isEmpty());
    EXPECT_FALSE(write("RAM3501", 1));
    EXPECT_FALSE(driver->hasError());
    // A second transfer does not start while one runs.
    EXPECT_TRUE(write("WF0", 1));
    EXPECT_EQ(read("WF0"), byte(0));
    EXPECT_TRUE(channel.frames().isEmpty());
    driver->setReadProgress(50);
    EXPECT_EQ(read("ReadProgress0"), byte(50));
    driver->setRF(false);
    EXPECT_EQ(read("ReadProgress0"), byte(0));
    EXPECT_EQ(read("RAM3501"), QByteArray("\x01\x00", 2));
}

TEST_F(PanelDriverTest, TheRangeParametersAreTheControllersSignedWords)
{
    channel.setResponder([](const QByteArray &frame) {
        if (frame.contains("RS,4509W,2"))
            return cplFrame("0100X00,-200,1300");
        if (frame.contains("RS,3505W,1"))
            return cplFrame("0100X00,50");
        if (frame.contains("RS,3509W,1"))
            return QByteArray(); // silent: 0
        return cplFrame("0100X00,4");
    });
    EXPECT_EQ(read("SegCnt0"), byte(1)); // the link's channel comes with the first call
    EXPECT_EQ(driver->getWriteParameters(), QList<int>({-200, 1300, 4, 50, 0}));
}

TEST_F(PanelDriverTest, AnErrorStaysReportedForAHundredReads)
{
    driver->setErrorInstantMessage(QStringLiteral("Transfer failed"));
    for (int i = 0; i < DriverYamatakeDcp::ErrorCountdown - 1; ++i)
        read("SegCnt0");
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Transfer failed"));
    read("SegCnt0");
    EXPECT_FALSE(driver->hasError());
}

TEST_F(PanelDriverTest, TagsStartAReadJobThatSavesTheProgram)
{
    QTemporaryDir mount;
    FakeStorage storage;
    storage.usbStick = mount.path();
    const QByteArray block = QByteArray("0001000A0000") + QByteArray("7FFF").repeated(16) + "00000000" + "7FFF7FFF";
    channel.setResponder([&block](const QByteArray &frame) {
        if (frame.contains("FR,3,1"))
            return blockReply(3, 1, block + "000000000000" + QByteArray("20").repeated(8));
        if (frame.contains("FR,3,2"))
            return blockReply(3, 2, block);
        return dcpReply();
    });
    EXPECT_TRUE(write("ProgramID0", 3));
    EXPECT_TRUE(write("SegCnt0", 2));
    EXPECT_TRUE(write("RF0", 0));
    EXPECT_EQ(read("RF0"), byte(0));
    EXPECT_TRUE(write("RF0", 1));
    EXPECT_EQ(read("RF0"), byte(1));
    ASSERT_TRUE(waitUntil([this] { return read("RF0") == byte(0); }));
    EXPECT_EQ(read("ReadProgress0"), byte(0));
    EXPECT_EQ(read("RE0"), byte(0));
    EXPECT_EQ(channel.frames().size(), 4);
    EXPECT_TRUE(QFile::exists(mount.filePath(QStringLiteral("PROG_3.txt"))));
}

TEST_F(PanelDriverTest, AWriteJobLogsUnderItsProgramAndSetsWE)
{
    QTemporaryDir mount;
    FakeStorage storage;
    storage.usbStick = mount.path();
    // A row without its settings.
    KCSVSaver saver;
    ASSERT_TRUE(saver.saveFile({{"-", "SP1"}, {"SEG1"}}, mount.filePath(QStringLiteral("PROG_4.txt"))));
    channel.setResponder([](const QByteArray &frame) {
        return frame.contains("RS,") ? cplFrame("0100X00,0,0") : dcpReply();
    });
    EXPECT_TRUE(write("ProgramID0", 4));
    EXPECT_TRUE(write("WF0", 1));
    ASSERT_TRUE(waitUntil([this] { return read("WF0") == byte(0); }));
    EXPECT_EQ(read("WE0"), byte(1));
    QFile log(mount.filePath(QStringLiteral("WRITE_PROG_4_ERROR.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Program 4:\n\n\tSegment 1 has following format error : \n"
                                        "\t\tSegment 1 has 1 setting cells; it must have 25.\n\n"
                                        "There is no data to write out. Maybe the format of all segments are "
                                        "incorrect."));
}

TEST_F(PanelDriverTest, DestroyingTheDriverStopsARunningJobAtItsNextSegment)
{
    QTemporaryDir mount;
    FakeStorage storage;
    storage.usbStick = mount.path();
    SystemClock realTime;
    Clock::setInstance(&realTime);
    const QByteArray block = QByteArray("0001000A0000") + QByteArray("7FFF").repeated(16) + "00000000" + "7FFF7FFF";
    channel.setResponder([&block](const QByteArray &frame) {
        return frame.contains("FR,3,") ? blockReply(3, 2, block) : dcpReply();
    });
    EXPECT_TRUE(write("ProgramID0", 3));
    EXPECT_TRUE(write("SegCnt0", 30));
    EXPECT_TRUE(write("RF0", 1));
    ASSERT_TRUE(waitUntil([this] { return channel.frames().size() >= 2; }));
    QElapsedTimer destruction;
    destruction.start();
    driver.reset();
    EXPECT_LT(destruction.elapsed(), 2000);
    Clock::setInstance(&clock);
    const QList<QByteArray> frames = channel.frames();
    EXPECT_LT(frames.size(), 10);
    EXPECT_EQ(frames.last(), dcpCommand("0100XFC,3"));
    EXPECT_FALSE(QFile::exists(mount.filePath(QStringLiteral("PROG_3.txt"))));
}
