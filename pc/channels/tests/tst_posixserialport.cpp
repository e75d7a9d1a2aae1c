/*
 * Runs WinSerial with its default port on a pseudo terminal, so that opening, line settings,
 * reads, writes and closing pass through the kernel's terminal layer without hardware. A temporary
 * root folder holds a link that makes the pty's slave side look like COM1, while the test writes
 * and reads the master side as the device would. The fixture builds the pty before the port and
 * opens nothing itself, so each test opens COM1 when it needs it. The last test goes through a
 * whole Interface channel instead of the bare port.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "pctransports.h"
#include "posixserialport.h"
#include "scopedrootfolder.h"
#include "waituntil.h"
#include "winserial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pty whose slave side is "dev/ttyS0" below a root folder of its own:
// the machine's COM1. The test plays the device on the master side.
class Com1Pty
{
public:
    Com1Pty()
        : m_root(m_dir.path())
    {
        // openpty fills in the slave's path, which differs from run to run; the link below gives
        // it the fixed name that COM1 leads to.
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        QDir(m_dir.path()).mkpath(QStringLiteral("dev"));
        m_linked = QFile::link(QString::fromLocal8Bit(name), m_dir.filePath(QStringLiteral("dev/ttyS0")));
    }
    // A descriptor is still -1 when openpty failed, and is then left alone.
    ~Com1Pty()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    // The pty can be open while the link could not be made, so both are checked.
    bool isValid() const { return m_master >= 0 && m_linked; }
    // A short write counts as a failure, so a test never goes on with half a message.
    void send(const QByteArray &bytes) const { ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    // Bytes can arrive in several pieces, so reads are repeated until `count` are there. A poll or
    // read that yields nothing ends the loop with what has come so far, and the last read may
    // bring more than was asked for.
    QByteArray receive(int count, int timeoutMs = 2000) const
    {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < count && clock.elapsed() < timeoutMs) {
            pollfd wait = { m_master, POLLIN, 0 };
            if (::poll(&wait, 1, int(timeoutMs - clock.elapsed())) <= 0)
                break;
            char buffer[256];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bytes.append(buffer, int(got));
        }
        return bytes;
    }
    // On Linux, asking the master side gives the settings of the shared line, so this shows what
    // the port under test set on the slave.
    speed_t speed() const
    {
        termios line = {};
        ::tcgetattr(m_master, &line);
        return ::cfgetospeed(&line);
    }

private:
    // The folder stands before m_root, whose constructor takes its path. Destruction runs the
    // other way round, so m_root ends before the folder is removed.
    QTemporaryDir m_dir;
    ScopedRootFolder m_root;
    int m_master = -1;
    // Held open for the whole test: on Linux, reads on the master fail once no slave descriptor is
    // left, for instance after the port under test closes.
    int m_slave = -1;
    bool m_linked = false;
};

// Each test plays the device on the pty of COM1; `serial` is the port under
// test.
class PosixSerialPortTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a pty that is not there.
    void SetUp() override { ASSERT_TRUE(pty.isValid()); }

    // Opens COM1 with a read time-out of `timeoutMs`.
    void openWithTimeout(int timeoutMs)
    {
        // An ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // as well.
        ASSERT_TRUE(serial.device_open(QStringLiteral("COM1")));
        QVariant timeout = timeoutMs;
        ASSERT_TRUE(serial.device_io_ctl(IOCTL_CONFIGURE, IOCTL_TIMEOUT, timeout));
    }

    // Declared before `serial`, so the port is closed while its pty still exists.
    Com1Pty pty;
    WinSerial serial;
};

// COM numbers start at 1 and ttyS numbers at 0, so COM3 is ttyS2.
TEST_F(PosixSerialPortTest, ComPortsAreTtySDevicesBelowTheRootFolder)
{
    QTemporaryDir dir;
    ScopedRootFolder root(dir.path());
    EXPECT_EQ(PosixSerialPort::deviceFileOf(QStringLiteral("\\\\.\\COM1")), dir.path() + QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(PosixSerialPort::deviceFileOf(QStringLiteral("\\\\.\\COM3")), dir.path() + QStringLiteral("/dev/ttyS2"));
    // Refused are the numbers 0 and 257, text after the number, a missing device prefix and paths
    // that try to climb out of the folder. The answer is an empty string.
    for (const char *path : { "\\\\.\\COM0", "\\\\.\\COM257", "\\\\.\\COM1-and-more", "COM1", "\\\\.\\..\\COM1",
                              "\\\\.\\COM1/../../etc" })
        EXPECT_TRUE(PosixSerialPort::deviceFileOf(QString::fromLatin1(path)).isEmpty()) << path;
}

TEST_F(PosixSerialPortTest, AMissingPortIsFileNotFound)
{
    // COM9 would be ttyS8, and the root folder holds only ttyS0.
    EXPECT_FALSE(serial.device_open(QStringLiteral("COM9")));
    EXPECT_EQ(serial.device_error(), PortError::FileNotFound);
    // A long name is not cut down to one that exists.
    EXPECT_FALSE(serial.device_open(QStringLiteral("COM1") + QString(20, QLatin1Char('0'))));
    EXPECT_EQ(serial.device_error(), PortError::FileNotFound);
}

TEST_F(PosixSerialPortTest, AnOpenPortIsNotShared)
{
    WinSerial first;
    WinSerial second;
    ASSERT_TRUE(first.device_open(QStringLiteral("COM1")));
    EXPECT_FALSE(second.device_open(QStringLiteral("COM1")));
    EXPECT_EQ(second.device_error(), PortError::AccessDenied);
    // Closing the first port is all it takes for the second to open the same device.
    first.device_close();
    EXPECT_TRUE(second.device_open(QStringLiteral("COM1")));
}

TEST_F(PosixSerialPortTest, LineSettingsReachTheLine)
{
    ASSERT_TRUE(serial.device_open(QStringLiteral("COM1")));
    QVariant baud = 19200;
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_CONFIGURE, IOCTL_BAUDRATE, baud));
    // Read from the pty and not from the port, so the rate is known to have reached the line.
    EXPECT_EQ(pty.speed(), speed_t(B19200));
    // Rates the terminal interface has no constant for are set as well.
    baud = 14400;
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_CONFIGURE, IOCTL_BAUDRATE, baud));
    QVariant now;
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_QUERY, IOCTL_BAUDRATE, now));
    EXPECT_EQ(now.toInt(), 14400);
}

TEST_F(PosixSerialPortTest, AReadAnswersWithTheFirstBytesThatCome)
{
    // The long time-out sets the two outcomes apart: a read that waited to fill its 16 bytes would
    // take 3000 ms, well over the limit of 1000 below.
    ASSERT_NO_FATAL_FAILURE(openWithTimeout(3000));
    pty.send(QByteArray("\x11\x22\x33", 3));
    char buffer[16] = {};
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(serial.device_read(buffer, sizeof buffer), 3);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("\x11\x22\x33", 3));
    char request[] = "ping";
    EXPECT_EQ(serial.device_write(request, 4), 4);
    EXPECT_EQ(pty.receive(4), QByteArray("ping"));
}

TEST_F(PosixSerialPortTest, ASilentLineEndsTheReadAfterTheTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(openWithTimeout(300));
    char buffer[8];
    QElapsedTimer clock;
    clock.start();
    // Silence is no error on a serial line: the read answers 0 bytes and device_error stays 0.
    EXPECT_EQ(serial.device_read(buffer, sizeof buffer), 0);
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(serial.device_error(), 0);
}

TEST_F(PosixSerialPortTest, ClosingEndsAReadThatWaits)
{
    // With 20 seconds to wait, a read that ends within 2 can only have been ended by the close.
    ASSERT_NO_FATAL_FAILURE(openWithTimeout(20000));
    // Tells the main thread that the reader is running and about to call device_read.
    std::promise<void> started;
    auto reading = std::async(std::launch::async, [&] {
        char buffer[8];
        started.set_value();
        return serial.device_read(buffer, sizeof buffer);
    });
    started.get_future().wait();
    // The reader holds the device lock once a query has to wait for it.
    QElapsedTimer clock;
    clock.start();
    serial.device_close();
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // A cancelled read looks like a silent line: 0 bytes.
    EXPECT_EQ(reading.get(), 0);
    EXPECT_LT(clock.elapsed(), 2000);
    QVariant open;
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_QUERY, IOCTL_CONNECTED, open));
    EXPECT_FALSE(open.toBool());
    // The cancel does not stick to the object; the same port opens again.
    EXPECT_TRUE(serial.device_open(QStringLiteral("COM1")));
}

TEST_F(PosixSerialPortTest, PurgeDropsWhatWaits)
{
    ASSERT_TRUE(serial.device_open(QStringLiteral("COM1")));
    pty.send("stale");
    QVariant waiting;
    // Bytes sent on the master may take a moment to show up. All 5 must be waiting before the
    // purge, or a late one would arrive after it and spoil the count of 0.
    EXPECT_TRUE(waitUntil([&] {
        return serial.device_io_ctl(IOCTL_QUERY, IOCTL_BYTES_AVAILABLE, waiting) && waiting.toInt() == 5;
    }));
    QVariant none;
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_CONFIGURE, IOCTL_FLUSH, none));
    ASSERT_TRUE(serial.device_io_ctl(IOCTL_QUERY, IOCTL_BYTES_AVAILABLE, waiting));
    EXPECT_EQ(waiting.toInt(), 0);
}

TEST_F(PosixSerialPortTest, ALinkChannelTalksOverCom1)
{
    PcTransports::install();
    DeviceSetting device(DEVICE_RS232, QStringLiteral("COM1"), 19200, 8, 0, 2);
    DriverSetting station(500, 1, 3, 0);
    Interface channel;
    ASSERT_TRUE(channel.init(&device, &station));
    // The channel got its transport in init, so uninstalling before connect must not change what
    // it talks through.
    PcTransports::uninstall();
    ASSERT_TRUE(channel.connect());
    // The request contains zero bytes, so its length is given everywhere instead of being taken
    // from a terminator.
    char request[] = "\x03\x03\x00\x05\x00\x01";
    EXPECT_EQ(channel.write(request, 6), 6);
    EXPECT_EQ(pty.receive(6), QByteArray(request, 6));
    pty.send(QByteArray("\x03\x03\x02\x03\x09", 5));
    char reply[5] = {};
    EXPECT_EQ(channel.read(reply, 5), 5);
    EXPECT_EQ(QByteArray(reply, 5), QByteArray("\x03\x03\x02\x03\x09", 5));
    QElapsedTimer clock;
    clock.start();
    // Nothing more was sent, so the channel passes on the 0 of a silent line.
    EXPECT_EQ(channel.read(reply, 5), 0);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
