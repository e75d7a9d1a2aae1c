/*
 * Tests the macros' COM port at two levels. The first fixture puts a PcComPort on a
 * RecordingSerialPort, so the tests can set up answers through the shared script and check calls,
 * settings and bytes without real waiting. The second goes through PcTransports::install and
 * ComPort to a pseudo terminal, where the test plays the far device on the master side and real
 * time passes. Error numbers are written out as macros see them: 87 for a closed port, 258 for a
 * time-out.
 */
#include "pccomport.h"
#include "pctransports.h"
#include "recordingserialport.h"
#include "scopedrootfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <pty.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The script is shared between the test and the port, so it can be changed and inspected while
// `com` is in use. It is declared before `com` because the constructor hands it on.
class PcComPortTest : public ::testing::Test
{
protected:
    PcComPortTest()
        : script(std::make_shared<RecordingSerialPort::Script>())
        , com(std::make_unique<RecordingSerialPort>(script))
    {
    }

    void openPort()
    {
        ASSERT_TRUE(com.open(3));
        // Forgets the calls made by opening, so a test sees only those of its own steps.
        script->calls.clear();
    }

    std::shared_ptr<RecordingSerialPort::Script> script;
    PcComPort com;
};

TEST_F(PcComPortTest, OpensComNAt9600EightNoneOne)
{
    // Each setting starts off different from what opening should leave, so a value that isn't set
    // shows up.
    script->state = { 19200, 7, SerialState::EvenParity, SerialState::TwoStopBits, 0xFFFFFFFFu };
    ASSERT_TRUE(com.open(3));
    EXPECT_EQ(script->openedPath, QStringLiteral("\\\\.\\COM3"));
    EXPECT_EQ(script->state.baudRate, 9600u);
    EXPECT_EQ(script->state.byteSize, 8);
    EXPECT_EQ(script->state.parity, SerialState::NoParity);
    EXPECT_EQ(script->state.stopBits, SerialState::OneStopBit);
    // ChannelOpenMask leaves 0xFFFFCF4B of the full word. The expected value also lacks 0x4302,
    // which is AbortOnError (0x4000), the two XON/XOFF bits (0x0300) and CheckParity (0x0002).
    EXPECT_EQ(script->state.flags, 0xFFFF8C49u);
    // One below Forever: with a constant of Forever itself, a read would no longer follow the rule
    // of ending with the first bytes.
    EXPECT_EQ(script->timeouts.readTotalConstant, 0xFFFFFFFEu);
    EXPECT_EQ(script->timeouts.writeTotalConstant, 0xFFFFFFFEu);
    EXPECT_EQ(script->timeouts.readInterval, SerialTimeouts::Forever);
}

TEST_F(PcComPortTest, OpeningAnOpenPortChangesNothing)
{
    openPort();
    // Changed behind the port's back; a second open that set up the line again would put 9600
    // here.
    script->state.baudRate = 115200;
    EXPECT_TRUE(com.open(3));
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_EQ(script->state.baudRate, 115200u);
}

TEST_F(PcComPortTest, AFailedOpenClosesAgainAndKeepsTheError)
{
    script->failingCall = QStringLiteral("setState");
    script->failure = PortError::InvalidParameter;
    EXPECT_FALSE(com.open(3));
    // The recording port resets its own error when close succeeds, so this passes only if the
    // number was taken before closing.
    EXPECT_EQ(com.lastErr(), PortError::InvalidParameter);
    EXPECT_FALSE(script->open);
}

// The numbers a macro passes to config, followed by the SerialState values they must turn into.
struct ConfigCase
{
    unsigned char parity;
    unsigned char stopBits;
    unsigned char byteSize;
    quint8 expectedParity;
    quint8 expectedStopBits;
};

class PcComPortConfigTest : public PcComPortTest, public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P(PcComPortConfigTest, MapsParityAndStopBits)
{
    const ConfigCase c = GetParam();
    openPort();
    ASSERT_TRUE(com.config(ComPort::Rs485, 38400, c.parity, c.byteSize, c.stopBits));
    EXPECT_EQ(script->state.baudRate, 38400u);
    EXPECT_EQ(script->state.parity, c.expectedParity);
    EXPECT_EQ(script->state.stopBits, c.expectedStopBits);
    EXPECT_EQ(script->state.byteSize, c.byteSize);
}

// The macro's numbers are not SerialState's: stop bits 1 means one, though OneAndHalfStopBits has
// that value, and 0, 2 and 3 all give two. Parity 1 and 2 give odd and even; 0, 3 and 5 give none.
// Byte sizes reach the port unchanged, even 9 and 4.
INSTANTIATE_TEST_SUITE_P(Table, PcComPortConfigTest,
                         ::testing::Values(ConfigCase { 1, 1, 8, SerialState::OddParity, SerialState::OneStopBit },
                                           ConfigCase { 2, 2, 7, SerialState::EvenParity, SerialState::TwoStopBits },
                                           ConfigCase { 5, 0, 8, SerialState::NoParity, SerialState::TwoStopBits },
                                           ConfigCase { 0, 3, 9, SerialState::NoParity, SerialState::TwoStopBits },
                                           ConfigCase { 3, 1, 4, SerialState::NoParity, SerialState::OneStopBit }));

TEST_F(PcComPortTest, AClosedPortAnswersWithError87)
{
    EXPECT_FALSE(com.flush());
    EXPECT_EQ(com.lastErr(), 87);
    // Cleared between the calls, so that each one has to set 87 itself.
    com.setLastErr(0);
    EXPECT_EQ(com.numBytesInQue(), 0);
    EXPECT_EQ(com.lastErr(), 87);
    com.setLastErr(0);
    EXPECT_FALSE(com.config(0, 9600, 0, 8, 1));
    EXPECT_EQ(com.lastErr(), 87);
    com.setLastErr(0);
    char buffer[4];
    // Starts out true to show that read clears it even on a closed port.
    bool interrupted = true;
    EXPECT_EQ(com.read(buffer, 4, -1, interrupted), 0);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(com.lastErr(), 87);
}

TEST_F(PcComPortTest, AWaitThatRunsOutAnswers258AfterThePortsTimeOut)
{
    openPort();
    com.setTimeout(500);
    char buffer[4];
    bool interrupted = false;
    EXPECT_EQ(com.read(buffer, 4, -1, interrupted), 0);
    EXPECT_EQ(com.lastErr(), 258);
    EXPECT_TRUE(script->calls.contains(QStringLiteral("waitReady read 500")));
    // After a wait without bytes the port must not be read at all.
    EXPECT_FALSE(script->calls.contains(QStringLiteral("read 4")));
}

// The scripted wait reports bytes and an interrupt together. The interrupt wins: read answers 0,
// the late bytes are gone and can't be taken for the next answer, and the earlier error number
// stays.
TEST_F(PcComPortTest, AnInterruptedReadDropsWhatCame)
{
    openPort();
    com.setLastErr(258);
    script->input = "late";
    script->interrupt = true;
    char buffer[8];
    bool interrupted = false;
    EXPECT_EQ(com.read(buffer, 8, -1, interrupted), 0);
    EXPECT_TRUE(interrupted);
    EXPECT_TRUE(script->input.isEmpty());
    EXPECT_EQ(com.lastErr(), 258);
}

TEST_F(PcComPortTest, ReadsAndWritesWhatThePortHas)
{
    openPort();
    script->input = "pong";
    char buffer[8];
    bool interrupted = true;
    // Fewer bytes than the buffer holds are a full success: the read ends with what came.
    EXPECT_EQ(com.read(buffer, 8, -1, interrupted), 4);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("pong"));
    EXPECT_EQ(com.write("ping", 4, -1, interrupted), 4);
    EXPECT_EQ(script->output, QByteArray("ping"));
    script->input = "abc";
    EXPECT_EQ(com.numBytesInQue(), 3);
    EXPECT_TRUE(com.flush());
    EXPECT_EQ(script->purged, unsigned(SerialPortApi::All));
}

// The macros' port 1 on a pty laid as COM1 below a root folder of its own.
class PcComPortOnPtyTest : public ::testing::Test
{
protected:
    PcComPortOnPtyTest()
        : root(dir.path())
    {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        QDir(dir.path()).mkpath(QStringLiteral("dev"));
        // The link gives the pty the name that port 1 maps to, "/dev/ttyS0" below the root folder.
        // `linked` stays false if either the pty or the link fails, and each test checks it first.
        linked = QFile::link(QString::fromLocal8Bit(name), dir.filePath(QStringLiteral("dev/ttyS0")));
        PcTransports::install();
    }
    ~PcComPortOnPtyTest() override
    {
        PcTransports::uninstall();
        for (int fd : { master, slave, interrupt })
            if (fd >= 0)
                ::close(fd);
    }

    // Must stay ahead of `root`, whose initialiser uses the folder's path; members are built in
    // order of declaration.
    QTemporaryDir dir;
    ScopedRootFolder root;
    int master = -1;
    int slave = -1;
    int interrupt = eventfd(0, EFD_CLOEXEC);
    bool linked = false;
};

TEST_F(PcComPortOnPtyTest, SilenceEndsAReadWith258AfterTheTimeOut)
{
    ASSERT_TRUE(linked);
    ComPort com;
    ASSERT_TRUE(com.open(1));
    bool interrupted = false;
    ASSERT_EQ(com.write("ping", 4, interrupt, interrupted), 4);
    char echo[4];
    // Takes "ping" off the master side, which shows that the write reached the far end.
    ASSERT_EQ(::read(master, echo, 4), 4);
    com.setTimeout(500);
    char buffer[8];
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(com.read(buffer, 8, interrupt, interrupted), 0);
    // Slightly under the 500 ms asked for, to allow for timer rounding; the upper bound leaves
    // room for a busy machine.
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(com.lastErr(), 258);
    // Sent without a newline: a terminal still in line mode would hold it back, so this read also
    // depends on the raw setting. It shows too that a time-out leaves the port usable.
    ASSERT_EQ(::write(master, "pong", 4), 4);
    EXPECT_EQ(com.read(buffer, 8, interrupt, interrupted), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("pong"));
}

TEST_F(PcComPortOnPtyTest, AnInterruptEndsAWaitAtOnce)
{
    ASSERT_TRUE(linked);
    ComPort com;
    ASSERT_TRUE(com.open(1));
    // Far longer than the limits checked below, so only the interrupt can end the read in time.
    com.setTimeout(20000);
    // Runs on its own thread because the read blocks. The eventfd stays readable once signalled,
    // so it makes no difference whether the signal comes before or after the wait begins.
    auto reading = std::async(std::launch::async, [&] {
        char buffer[8];
        bool interrupted = false;
        const int count = com.read(buffer, 8, interrupt, interrupted);
        return std::make_pair(count, interrupted);
    });
    QElapsedTimer clock;
    clock.start();
    const quint64 one = 1;
    ASSERT_EQ(::write(interrupt, &one, sizeof one), ssize_t(sizeof one));
    // Should this fail, the future's destructor still waits for the read, which ends by its own
    // time-out.
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto result = reading.get();
    EXPECT_EQ(result.first, 0);
    EXPECT_TRUE(result.second);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
