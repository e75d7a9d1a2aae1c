/*
 * Runs the real serial transport on a pseudo-terminal, partly through LinuxSerial directly and
 * partly through Interface as a link uses it. The test plays the device at the master end and
 * reads the resulting termios settings there, while a RecordingSerialLine takes the calls for low
 * latency, RS-485 flags and UART baud rates. Symbolic links in a temporary folder give the pty
 * names like dev/ttyO1, because the name decides which UART functions apply. Several tests measure
 * elapsed time, and some use a second thread to act while a read is blocked.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "inheriteddescriptors.h"
#include "interface.h"
#include "linuxserial.h"
#include "messagecapture.h"
#include "pcserialline.h"
#include "ptypair.h"
#include "recordingserialline.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

using Call = RecordingSerialLine::Call;

// A channel as link control opens it on `line`, with the station's
// time-out `timeoutMs`.
struct OpenedChannel
{
    OpenedChannel(const DeviceSetting &line, int timeoutMs)
        : device(line)
        , station(timeoutMs, 0, 1, 0)
    {
        // connect() is tried only after a successful init; tests assert `opened` before they use
        // the channel.
        opened = channel.init(&device, &station) && channel.connect();
    }

    // The two settings stand before the channel, which is given pointers to them: members are
    // destroyed in reverse order, so the channel goes first.
    DeviceSetting device;
    DriverSetting station;
    Interface channel;
    bool opened = false;
};

// A pty with the recording serial line in place of the machine's.
class SerialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(folder.isValid());
        // Installed before a test makes its LinuxSerial, and process-wide, which is why TearDown
        // has to undo it.
        SerialLine::setInstance(&line);
    }

    // Runs before the fixture's members are destroyed, so the process never holds a pointer to a
    // dead `line`.
    void TearDown() override { SerialLine::setInstance(nullptr); }

    // A link to the pty under `relative` in the test folder, so that a
    // path like ".../dev/ttyO1" names panel UART 1.
    QString linkedPath(const QString &relative)
    {
        const QString path = folder.filePath(relative);
        // The parent folder has to exist before the link can be made in it.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::link(pty.slavePath(), path));
        return path;
    }

    // 8N1 on the pty at `baud`.
    DeviceSetting ptyLine(int baud = 9600) const
    {
        return DeviceSetting(DEVICE_RS232, pty.slavePath(), baud, 8, 0, 0);
    }

    bool configure(LinuxSerial &serial, IoCtlCode code, const QVariant &value)
    {
        // A control takes its value by reference, since a query writes its answer there, so the
        // const argument is copied.
        QVariant v = value;
        return serial.device_io_ctl(IOCTL_CONFIGURE, code, v);
    }

    QVariant query(LinuxSerial &serial, IoCtlCode code, bool *ok)
    {
        QVariant v;
        *ok = serial.device_io_ctl(IOCTL_QUERY, code, v);
        return v;
    }

    PtyPair pty;
    QTemporaryDir folder;
    RecordingSerialLine line;
};

TEST_F(SerialTest, OpensTheLineInRawModeAndAsksForLowLatency)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    EXPECT_EQ(serial.deviceName(), pty.slavePath());

    const termios settings = pty.lineSettings();
    // Only IGNBRK is left: no translation of carriage returns, no XON/XOFF and no stripping of the
    // eighth bit, each of which would alter binary frames.
    EXPECT_EQ(settings.c_iflag, tcflag_t(IGNBRK));
    EXPECT_EQ(settings.c_oflag, tcflag_t(0));
    EXPECT_EQ(settings.c_lflag, tcflag_t(0));
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(settings.c_cflag & (CRTSCTS | PARENB | PARODD | CSTOPB), tcflag_t(0));

    ASSERT_EQ(line.calls(RecordingSerialLine::LowLatency).size(), 1);
}

TEST_F(SerialTest, RefusedLowLatencyIsLoggedAndTheLineStillOpens)
{
    line.setResult(RecordingSerialLine::LowLatency, ENOTTY);
    MessageCapture log;
    LinuxSerial serial;
    EXPECT_TRUE(serial.device_open(pty.slavePath()));
    EXPECT_TRUE(log.contains(QStringLiteral("failed to enable ASYNC_LOW_LATENCY")));
}

TEST_F(SerialTest, OpeningAnOpenLineFailsAndAClosedLineRefusesControl)
{
    OpenedChannel link(ptyLine(), 500);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;
    EXPECT_FALSE(channel.connect());
    // EALREADY is 114 on Linux. The failed second connect leaves the open line alone, so the
    // disconnect below still has something to close.
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Operation already in progress(114)"));

    channel.disconnect();
    QVariant value;
    EXPECT_FALSE(channel.query(IOCTL_CONNECTED, value));
    EXPECT_EQ(channel.getLastError(), QStringLiteral("Bad file descriptor(9)"));
    // A disconnect is not final: the same channel opens again, unlike after cancelWaits().
    EXPECT_TRUE(channel.connect());
}

// A program the panel starts must not hold the line: the line stays open
// at the device while it runs.
TEST_F(SerialTest, AProgramStartedWhileTheLineIsOpenDoesNotHoldIt)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    ASSERT_TRUE(openDescriptorTargets().contains(pty.slavePath()));
    const QSet<QString> inherited = descriptorTargetsOfAChild();
    // An empty set would let the next check pass without showing anything about the child.
    ASSERT_FALSE(inherited.isEmpty());
    EXPECT_FALSE(inherited.contains(pty.slavePath()));
}

TEST_F(SerialTest, FallsBackFromPanelNamesToPcNames)
{
    // Only ttyS7 exists, so opening ttyO7 has to go on to the PC name with the same number.
    linkedPath(QStringLiteral("dev/ttyS7"));
    LinuxSerial serial;
    EXPECT_TRUE(serial.device_open(folder.filePath(QStringLiteral("dev/ttyO7"))));
    EXPECT_EQ(serial.deviceName(), folder.filePath(QStringLiteral("dev/ttyS7")));

    // No "/dev/ttyO" name: no UART index, so no RS-485 control.
    serial.setType(DEVICE_RS485);
    EXPECT_TRUE(line.calls(RecordingSerialLine::Rs485Flags).isEmpty());
}

TEST_F(SerialTest, MissingDeviceFailsWithTheSystemError)
{
    // The folder is empty, so neither ttyO4 nor a PC name to fall back on exists there, and the
    // error is ENOENT, 2.
    DeviceSetting device(DEVICE_RS232, folder.filePath(QStringLiteral("dev/ttyO4")), 9600, 8, 0, 0);
    Interface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    EXPECT_FALSE(channel.connect());
    EXPECT_EQ(channel.getLastError(), QStringLiteral("No such file or directory(2)"));
}

// A pty holds only eight data bits without parity: the kernel forces them,
// and the C library reports a refused frame size (a refused parity bit only
// sometimes), so the pty shows the channel passing on the line's refusal
// for frame sizes; the mapping of every code is covered by the
// line-settings tests.
struct FrameCase
{
    int dataBits;
    int stopBits;
    int parity;
    // Whether connect() as a whole succeeds; one refused step is enough to make it false.
    bool accepted;
    // The CSTOPB bit expected on the line, looked at only in accepted cases.
    tcflag_t stopFlag;
};

class SerialFrameTest : public SerialTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(SerialFrameTest, LinkSettingsReachTheLineOrTheRefusalIsReported)
{
    const FrameCase c = GetParam();
    DeviceSetting device(DEVICE_RS232, pty.slavePath(), 9600, c.dataBits, c.stopBits, c.parity);
    DriverSetting station(500, 0, 1, 0);
    Interface channel;
    ASSERT_TRUE(channel.init(&device, &station));
    EXPECT_EQ(channel.connect(), c.accepted);

    // Every step runs, even after a refused one.
    const termios settings = pty.lineSettings();
    EXPECT_EQ(pty.outputSpeed(), speed_t(B9600));
    // The station's 500 ms are 5 tenths of a second. The time-out comes after the frame settings,
    // so finding it here shows that a refusal did not stop the sequence.
    EXPECT_EQ(int(settings.c_cc[VTIME]), 5);
    EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB), tcflag_t(CS8));
    if (!c.accepted) {
        // The error is EINVAL whether the channel refused the code or the line did, and the steps
        // that succeeded after it have not replaced it.
        EXPECT_EQ(channel.getLastError(), QStringLiteral("Invalid argument(22)"));
        return;
    }
    EXPECT_EQ(settings.c_cflag & CSTOPB, c.stopFlag);
    QVariant value;
    ASSERT_TRUE(channel.query(IOCTL_STOPBITS, value));
    EXPECT_EQ(value.toInt(), c.stopBits);
    ASSERT_TRUE(channel.query(IOCTL_PARITY, value));
    EXPECT_EQ(value.toInt(), 0);
    ASSERT_TRUE(channel.query(IOCTL_DATABITS, value));
    EXPECT_EQ(value.toInt(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SerialFrameTest,
    ::testing::Values(FrameCase{8, 0, 0, true, 0},
                      FrameCase{8, 2, 0, true, CSTOPB},
                      // Refused by the line: a pty has no 7- or 6-bit frames.
                      FrameCase{7, 0, 0, false, 0},
                      FrameCase{6, 2, 0, false, 0},
                      // Refused by the channel.
                      FrameCase{8, 0, 4, false, 0},
                      FrameCase{8, 0, 3, false, 0},
                      FrameCase{8, 1, 0, false, 0},
                      FrameCase{9, 0, 0, false, 0}));

TEST_F(SerialTest, ParameterCodesAreQueriedBackAndBadOnesRefused)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    bool ok = false;
    ASSERT_TRUE(configure(serial, IOCTL_STOPBITS, 2));
    EXPECT_EQ(query(serial, IOCTL_STOPBITS, &ok).toInt(), 2);
    ASSERT_TRUE(configure(serial, IOCTL_STOPBITS, 0));
    EXPECT_EQ(query(serial, IOCTL_STOPBITS, &ok).toInt(), 0);
    ASSERT_TRUE(configure(serial, IOCTL_DATABITS, 8));
    EXPECT_EQ(query(serial, IOCTL_DATABITS, &ok).toInt(), 8);
    ASSERT_TRUE(configure(serial, IOCTL_PARITY, 0));
    EXPECT_EQ(query(serial, IOCTL_PARITY, &ok).toInt(), 0);
    EXPECT_TRUE(ok);

    const termios before = pty.lineSettings();
    // Pairs of a control code and a bad value. Parity 4 is space parity, which finds no room
    // beside the eight data bits of the pty, and "eight" cannot be read as a number.
    const QVariant refused[][2] = {
        {int(IOCTL_STOPBITS), 1}, {int(IOCTL_PARITY), 3}, {int(IOCTL_PARITY), -1},
        {int(IOCTL_PARITY), 4}, {int(IOCTL_DATABITS), 0},
        {int(IOCTL_DATABITS), QStringLiteral("eight")}, {int(IOCTL_BAUDRATE), 14400},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(configure(serial, IoCtlCode(r[0].toInt()), r[1])) << r[0].toInt();
        EXPECT_EQ(serial.device_error(), EINVAL);
    }
    // None of the refused calls may have changed the line on its way to failing.
    EXPECT_EQ(pty.lineSettings().c_cflag, before.c_cflag);
    EXPECT_EQ(pty.outputSpeed(), ::cfgetospeed(&before));
}

TEST_F(SerialTest, TerminalBaudRatesAreSetAndTheLowerOnesReported)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    const struct {
        int rate;
        speed_t speed;
    } rates[] = {
        {50, B50}, {300, B300}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
        {230400, B230400}, {460800, B460800}, {500000, B500000}, {576000, B576000},
    };
    for (const auto &r : rates) {
        ASSERT_TRUE(configure(serial, IOCTL_BAUDRATE, r.rate)) << r.rate;
        EXPECT_EQ(pty.outputSpeed(), r.speed) << r.rate;
        bool reported = false;
        const QVariant value = query(serial, IOCTL_BAUDRATE, &reported);
        // Up to 115200 the rate is reported back; above it, as with 230400, the line takes the
        // speed but the query fails.
        EXPECT_EQ(reported, r.rate <= 115200) << r.rate;
        if (reported) {
            EXPECT_EQ(value.toInt(), r.rate);
        }
    }

    ASSERT_TRUE(configure(serial, IOCTL_BAUDRATE, 9600));
    // Neither a terminal speed nor a register rate, so the line has to stay at the 9600 set just
    // before.
    for (int refused : {14400, 1000000, -9600}) {
        EXPECT_FALSE(configure(serial, IOCTL_BAUDRATE, refused)) << refused;
        EXPECT_EQ(pty.outputSpeed(), speed_t(B9600));
    }
}

TEST_F(SerialTest, RegisterBaudRatesNeedAPanelUart)
{
    MessageCapture log;
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    // 28800 is set in the UART itself, which needs a port number, and the pty's own path has none.
    EXPECT_FALSE(configure(serial, IOCTL_BAUDRATE, 28800));
    EXPECT_TRUE(log.contains(QStringLiteral("port number error")));

    LinuxSerial uart3;
    ASSERT_TRUE(uart3.device_open(linkedPath(QStringLiteral("dev/ttyO3"))));
    // UART 3 has a number, but register rates are refused there as well, before any call reaches
    // the line.
    EXPECT_FALSE(configure(uart3, IOCTL_BAUDRATE, 187500));
    EXPECT_TRUE(line.calls(RecordingSerialLine::UartBaudRate).isEmpty());
}

TEST_F(SerialTest, RegisterBaudRatesGoToTheUartAndKeepTheTerminalSpeed)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(linkedPath(QStringLiteral("dev/ttyO1"))));
    // Gives the terminal a speed of its own, which the two register rates below must leave as it
    // is.
    ASSERT_TRUE(configure(serial, IOCTL_BAUDRATE, 19200));

    // Both streams are caught, because the port messages have to go to stderr and stdout has to
    // stay empty.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(configure(serial, IOCTL_BAUDRATE, 28800));
    EXPECT_TRUE(configure(serial, IOCTL_BAUDRATE, 187500));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "port = 1\nport = 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const QList<Call> expected = {{RecordingSerialLine::UartBaudRate, 1, 28800},
                                  {RecordingSerialLine::UartBaudRate, 1, 187500}};
    EXPECT_EQ(line.calls(RecordingSerialLine::UartBaudRate), expected);
    EXPECT_EQ(pty.outputSpeed(), speed_t(B19200));
}

TEST_F(SerialTest, RegisterBaudRatesAreRefusedOffThePanel)
{
    // Passed in directly, so it is used instead of the recording line of the fixture. It is
    // declared first and so outlives the LinuxSerial that uses it.
    PcSerialLine pcLine;
    LinuxSerial serial(&pcLine);
    ASSERT_TRUE(serial.device_open(linkedPath(QStringLiteral("dev/ttyO0"))));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(configure(serial, IOCTL_BAUDRATE, 28800));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(serial.device_error(), EOPNOTSUPP);
}

TEST_F(SerialTest, TimeoutSetsTheLinesReadTime)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    // The line counts in tenths of a second: 3000 ms gives 30, 50 is raised to 1 and 30000 is held
    // at 255.
    const struct {
        int milliseconds;
        int tenths;
    } cases[] = {{3000, 30}, {50, 1}, {30000, 255}};
    for (const auto &c : cases) {
        ASSERT_TRUE(configure(serial, IOCTL_TIMEOUT, c.milliseconds));
        const termios settings = pty.lineSettings();
        EXPECT_EQ(int(settings.c_cc[VTIME]), c.tenths) << c.milliseconds;
        // With VMIN at 0 a read returns empty-handed when VTIME runs out; a positive VMIN would
        // block until a first byte came.
        EXPECT_EQ(int(settings.c_cc[VMIN]), 0);
    }
    // Also on query, as the line treats both alike.
    QVariant value = 700;
    EXPECT_TRUE(serial.device_io_ctl(IOCTL_QUERY, IOCTL_TIMEOUT, value));
    EXPECT_EQ(int(pty.lineSettings().c_cc[VTIME]), 7);
}

TEST_F(SerialTest, ReadEndsWithWhatArrivedWhenTheTimeRunsOut)
{
    OpenedChannel link(ptyLine(), 300);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;

    char buffer[10] = {};
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(channel.read(buffer, 10), 0);
    // The lower bound shows that the read really waited for its 300 ms, with some slack for timer
    // steps; the upper one leaves room for a slow machine.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_LT(timer.elapsed(), 2000);

    pty.send("\x01\x02\x03");
    timer.restart();
    EXPECT_EQ(channel.read(buffer, 10), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("\x01\x02\x03"));
    // Three bytes of ten do not end the read early: it waits out its time for the rest.
    EXPECT_GE(timer.elapsed(), 250);
}

TEST_F(SerialTest, TheStationsTimeoutBoundsAWholeTricklingReply)
{
    // 20 bytes, one every 60 ms, against a time-out of 300 ms: the line's
    // own read time restarts with every byte, the reply's time does not.
    OpenedChannel link(ptyLine(), 300);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;
    char request[] = "?";
    // The write starts the time for the reply, and the read below has to finish within it.
    ASSERT_EQ(channel.write(request, 1), 1);
    QElapsedTimer timer;
    timer.start();
    std::thread trickle([this] {
        for (int i = 0; i < 20; ++i) {
            ::usleep(60 * 1000);
            pty.send("x");
        }
    });
    char buffer[20];
    const int received = channel.read(buffer, sizeof buffer);
    // Taken before the join, which waits until all 20 bytes are sent, about 1200 ms, and would
    // spoil the measurement.
    const qint64 elapsed = timer.elapsed();
    trickle.join();
    EXPECT_GT(received, 0);
    // At one byte every 60 ms, 300 ms leave room for about 5. Ten or more would mean that the time
    // started again with each byte.
    EXPECT_LT(received, 10);
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 600);
}

TEST_F(SerialTest, CancelledWaitsEndTheReadUnderWayAndEveryLaterOne)
{
    // A link that ends cuts its driver's read short, whatever its time-out.
    OpenedChannel link(ptyLine(), 5000);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;
    char request[] = "?";
    ASSERT_EQ(channel.write(request, 1), 1);
    QElapsedTimer timer;
    timer.start();
    // The read blocks the test's own thread, so the cancel has to come from another one, 200 ms
    // after the start.
    std::thread ending([&channel] {
        ::usleep(200 * 1000);
        channel.cancelWaits();
    });
    char buffer[4];
    EXPECT_EQ(channel.read(buffer, sizeof buffer), 0);
    ending.join();
    // The read ends when the cancel comes, at about 200 ms, and not at the time-out of 5000.
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_LT(timer.elapsed(), 1000);

    // Bytes waiting or not, nothing is read, drained or opened any more.
    pty.send("\x01\x02");
    ::usleep(50 * 1000);
    timer.restart();
    // Both 0 and a negative result are accepted; what counts is that the two waiting bytes are not
    // handed out.
    EXPECT_LE(channel.readSome(buffer, sizeof buffer), 0);
    EXPECT_FALSE(channel.configure(IOCTL_FLUSH, 100));
    channel.disconnect();
    // The cancel outlasts the disconnect, so this channel cannot be opened again.
    EXPECT_FALSE(channel.connect());
    EXPECT_LT(timer.elapsed(), 100);
}

TEST_F(SerialTest, ADeviceThatPushesGetsTheWholeTimeoutForEveryRead)
{
    // After a write, a reply's time runs out once; a device that pushes its
    // frames answers no write, so each read after one waits its time-out.
    OpenedChannel link(ptyLine(), 400);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;
    char buffer[4];
    // Writes a byte, sleeps 500 ms so that the 400 ms for a reply are over, then times a single
    // read for which nothing arrives.
    const auto readAfterDeadline = [&] {
        char acknowledge[] = "\x06";
        EXPECT_EQ(channel.write(acknowledge, 1), 1);
        ::usleep(500 * 1000);
        QElapsedTimer timer;
        timer.start();
        EXPECT_LE(channel.readSome(buffer, sizeof buffer), 0);
        return timer.elapsed();
    };
    // The reply's time ended before the read began, so the read hardly waits.
    EXPECT_LT(readAfterDeadline(), 200);

    EXPECT_TRUE(channel.configure(IOCTL_AWAIT_REPLIES, false));
    // With replies no longer awaited, the age of the write does not matter and the read waits its
    // own 400 ms.
    EXPECT_GE(readAfterDeadline(), 380);
    // The byte arrives 100 ms into the read below, well within its 400, so the read has to return
    // it.
    std::thread late([this] {
        ::usleep(100 * 1000);
        pty.send("\x02");
    });
    EXPECT_EQ(channel.readSome(buffer, sizeof buffer), 1);
    late.join();
    EXPECT_EQ(buffer[0], '\x02');
}

TEST_F(SerialTest, AboutToCloseComesWhileTheLineIsStillOpen)
{
    DeviceSetting device(DEVICE_RS232, pty.slavePath(), 9600, 8, 0, 0);
    DriverSetting station(300, 0, 1, 0);
    // Declared outside the block, because the channel still adds to it while being destroyed.
    QList<bool> openWhenTold;
    {
        Interface channel;
        ASSERT_TRUE(channel.init(&device, &station));
        ASSERT_TRUE(channel.connect());
        // The lambda runs within the signal and asks the channel for its state, so a signal sent
        // after the close would record false.
        QObject::connect(&channel, &Interface::aboutToClose,
                         [&] { openWhenTold.append(channel.isConnected()); });
        channel.disconnect();
        // Connected again and left open, so that the second signal has to come from the channel's
        // destructor at the end of the block.
        ASSERT_TRUE(channel.connect());
    }
    EXPECT_EQ(openWhenTold, (QList<bool>{true, true}));
}

TEST_F(SerialTest, EveryByteValuePassesUnchangedBothWays)
{
    OpenedChannel link(ptyLine(115200), 1000);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;

    // All 256 values, among them NUL, carriage return, XON and XOFF, which a line outside raw mode
    // would translate or swallow.
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));

    EXPECT_EQ(channel.write(all.data(), all.size()), all.size());
    // Read back at the master before anything is sent the other way, so the two directions are
    // checked apart.
    EXPECT_EQ(pty.receive(all.size()), all);

    pty.send(all);
    QByteArray received(all.size(), '\0');
    EXPECT_EQ(channel.read(received.data(), received.size()), all.size());
    EXPECT_EQ(received, all);
}

TEST_F(SerialTest, FlushDropsUnreadInput)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    ASSERT_TRUE(configure(serial, IOCTL_TIMEOUT, 200));
    pty.send("pending!");

    bool ok = false;
    int waiting = 0;
    // Bytes written to the master may take a moment to reach the slave's queue, so the count is
    // asked up to 50 times at 10 ms, about half a second in all.
    for (int tries = 0; tries < 50 && waiting < 8; ++tries) {
        waiting = query(serial, IOCTL_BYTES_AVAILABLE, &ok).toInt();
        ASSERT_TRUE(ok);
        ::usleep(10000);
    }
    EXPECT_EQ(waiting, 8);
    // The number of waiting bytes can only be asked for, not set.
    EXPECT_FALSE(configure(serial, IOCTL_BYTES_AVAILABLE, 0));

    EXPECT_TRUE(configure(serial, IOCTL_FLUSH, QVariant()));
    EXPECT_EQ(query(serial, IOCTL_BYTES_AVAILABLE, &ok).toInt(), 0);
    char buffer[8];
    // The flushed bytes are gone for good: the read runs through its 200 ms and gives 0.
    EXPECT_EQ(serial.device_read(buffer, 8), 0);
}

TEST_F(SerialTest, OtherControlCodes)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(pty.slavePath()));
    MessageCapture log;
    bool ok = false;

    EXPECT_EQ(query(serial, IOCTL_CONNECTED, &ok), QVariant(true));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(configure(serial, IOCTL_CONNECTED, true));
    EXPECT_TRUE(configure(serial, IOCTL_STOP, 0));
    // Code 9 is accepted without a log line, unlike 6, 7 and 8 below.
    EXPECT_TRUE(configure(serial, IoCtlCode(9), 0));
    EXPECT_TRUE(log.lines().isEmpty());

    for (int code : {6, 7, 8, 99, -1}) {
        EXPECT_FALSE(configure(serial, IoCtlCode(code), 0));
        EXPECT_TRUE(log.contains(QStringLiteral("Unsupported control code: %1").arg(code))) << code;
    }
}

TEST_F(SerialTest, LineTypeSelectsRs485OperationOnPanelUarts)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(linkedPath(QStringLiteral("dev/ttyO2"))));
    // The low-latency request made on opening carries the line's descriptor, against which the
    // RS-485 calls are checked.
    const int fd = line.calls(RecordingSerialLine::LowLatency).value(0).target;
    // Returns the flag values set since its last call and clears the record, so each check sees
    // only the step just before it.
    const auto flags = [this, fd] {
        QList<unsigned> values;
        for (const Call &call : line.calls(RecordingSerialLine::Rs485Flags)) {
            EXPECT_EQ(call.target, fd);
            values.append(call.value);
        }
        line.clearCalls();
        return values;
    };

    serial.setType(DEVICE_RS485);
    EXPECT_EQ(flags(), QList<unsigned>{3});
    serial.set485Dir(true);   // only RS-422 turns the direction itself
    EXPECT_EQ(flags(), QList<unsigned>{});
    serial.setType(DEVICE_RS232);
    EXPECT_EQ(flags(), QList<unsigned>{0});
    serial.setType(DEVICE_RS422);
    EXPECT_EQ(flags(), QList<unsigned>{2});
    serial.set485Dir(false);
    EXPECT_EQ(flags(), QList<unsigned>{0});
    // A socket type means nothing to a serial line, so the flags are left alone.
    serial.setType(DEVICE_TCP);
    EXPECT_EQ(flags(), QList<unsigned>{});

    serial.setType(DEVICE_RS422);
    // Called only to drop the record of the step before, so that the close is seen by itself.
    flags();
    serial.device_close();    // direction off; RS-422 keeps its mode setting
    EXPECT_EQ(flags(), QList<unsigned>{0});
}

TEST_F(SerialTest, ClosingAnRs485LineSwitchesItsModeOff)
{
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(linkedPath(QStringLiteral("dev/ttyO0"))));
    serial.setType(DEVICE_RS485);
    line.clearCalls();
    serial.device_close();
    const QList<Call> calls = line.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].operation, RecordingSerialLine::Rs485Flags);
    EXPECT_EQ(calls[0].value, 0u);
    // A second close finds the line closed already and must not send the flags again.
    serial.device_close();
    EXPECT_EQ(line.calls().size(), 1);
}

TEST_F(SerialTest, NoRs485ControlOnTheX86PanelOrHigherUarts)
{
    // The path still carries a panel name with a low UART number, so the x86 setting alone has to
    // hold the RS-485 calls back, on closing too.
    line.setX86Panel(true);
    LinuxSerial onX86;
    ASSERT_TRUE(onX86.device_open(linkedPath(QStringLiteral("x86/dev/ttyO1"))));
    onX86.setType(DEVICE_RS485);
    onX86.device_close();
    EXPECT_TRUE(line.calls(RecordingSerialLine::Rs485Flags).isEmpty());

    // With the x86 setting off again, the UART number is what rules RS-485 out: it is used on
    // UARTs 0 to 2 in these tests, but not on 3.
    line.setX86Panel(false);
    LinuxSerial uart3;
    ASSERT_TRUE(uart3.device_open(linkedPath(QStringLiteral("dev/ttyO3"))));
    uart3.setType(DEVICE_RS485);
    EXPECT_TRUE(line.calls(RecordingSerialLine::Rs485Flags).isEmpty());
}

TEST_F(SerialTest, RefusedRs485SettingIsLogged)
{
    // ENOTTY is what an ioctl gives on a device that does not know it; the refusal has to leave a
    // trace in the log.
    line.setResult(RecordingSerialLine::Rs485Flags, ENOTTY);
    MessageCapture log;
    LinuxSerial serial;
    ASSERT_TRUE(serial.device_open(linkedPath(QStringLiteral("dev/ttyO1"))));
    serial.setType(DEVICE_RS485);
    EXPECT_TRUE(log.contains(QStringLiteral("Bad ioctl")));
}

TEST_F(SerialTest, Rs485LinkAppliesItsModeOnConnect)
{
    OpenedChannel link(DeviceSetting(DEVICE_RS485, linkedPath(QStringLiteral("dev/ttyO1")), 9600, 8, 2, 0), 300);
    ASSERT_TRUE(link.opened);
    Interface &channel = link.channel;
    const QList<Call> calls = line.calls(RecordingSerialLine::Rs485Flags);
    // Connecting applies the line type exactly once, without a separate setType() call by the user
    // of the channel.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value, 3u);

    // The length is given because the frame contains zero bytes, at which a QByteArray made from
    // the bare literal would end.
    QByteArray frame("\x01\x03\x00\x00\x00\x01\x84\x0A", 8);
    EXPECT_EQ(channel.write(frame.data(), frame.size()), frame.size());
    EXPECT_EQ(pty.receive(frame.size()), frame);
}

TEST(LinuxSerialPortIndex, TakenFromPanelUartNamesOnly)
{
    EXPECT_EQ(LinuxSerial::portIndexOf(QStringLiteral("/dev/ttyO0")), 0);
    EXPECT_EQ(LinuxSerial::portIndexOf(QStringLiteral("/dev/ttyO2")), 2);
    // The index is read from the name alone, so 5 is reported even though UARTs above 2 get no
    // RS-485 control. A PC name, missing digits or an empty path give -1.
    EXPECT_EQ(LinuxSerial::portIndexOf(QStringLiteral("/dev/ttyO5")), 5);
    EXPECT_EQ(LinuxSerial::portIndexOf(QStringLiteral("/dev/ttyS1")), -1);
    EXPECT_EQ(LinuxSerial::portIndexOf(QStringLiteral("/dev/ttyO")), -1);
    EXPECT_EQ(LinuxSerial::portIndexOf(QString()), -1);
}

} // namespace
