/*
 * Checks WinSerial's own decisions against a scripted port that records its calls and can be told
 * to fail one, then checks which transports and port names channels get once the PC transports are
 * installed. The script is shared between the fixture and the port inside WinSerial, so a test
 * sets input or a failure there, acts on WinSerial and reads back the calls, state and error.
 * Since the calls are kept in order, the tests can also prove that nothing reached the port.
 */
#include "interface.h"
#include "messagecapture.h"
#include "pctransports.h"
#include "recordingserialport.h"
#include "serialline.h"
#include "winserial.h"

#include <gtest/gtest.h>

namespace {

class WinSerialTest : public ::testing::Test
{
protected:
    // The port is moved into WinSerial and out of reach, so the fixture keeps the script it shares
    // with it. `script` must be declared before `serial`, which is built from it.
    WinSerialTest()
        : script(std::make_shared<RecordingSerialPort::Script>())
        , serial(std::make_unique<RecordingSerialPort>(script))
    {
    }

    // Forgets the calls made by opening, so a test sees only those it caused itself.
    void openPort()
    {
        ASSERT_TRUE(serial.device_open(QStringLiteral("COM3")));
        script->calls.clear();
    }

    // `value` is taken by copy because device_io_ctl needs a variable to refer to.
    bool configure(IoCtlCode code, QVariant value) { return serial.device_io_ctl(IOCTL_CONFIGURE, code, value); }

    // `answered` may be left out when only the value matters. A refused query returns the variant
    // as device_io_ctl left it.
    QVariant query(IoCtlCode code, bool *answered = nullptr)
    {
        QVariant value;
        const bool ok = serial.device_io_ctl(IOCTL_QUERY, code, value);
        if (answered)
            *answered = ok;
        return value;
    }

    std::shared_ptr<RecordingSerialPort::Script> script;
    WinSerial serial;
};

TEST_F(WinSerialTest, OpensThePortsDevicePathAndClearsItsFlowControl)
{
    // All 16 low flag bits are set, so each bit that opening clears shows. The low half goes from
    // FFFF to CF4B, which clears 30B4, and the high half ABCD must come through untouched.
    script->state.flags = 0xABCDFFFFu;
    ASSERT_TRUE(serial.device_open(QStringLiteral("COM3")));
    EXPECT_EQ(script->openedPath, QStringLiteral("\\\\.\\COM3"));
    // The state is read before it is set, so the flags outside the mask are the port's own.
    EXPECT_EQ(script->calls, QStringList({ QStringLiteral("open \\\\.\\COM3"), QStringLiteral("getState"),
                                           QStringLiteral("setState") }));
    EXPECT_EQ(script->state.flags, 0xABCDCF4Bu);
    EXPECT_EQ(serial.deviceName(), QStringLiteral("COM3"));
}

// Error 4 comes from WinSerial's own check, and the empty call list shows that the port already
// open was not disturbed.
TEST_F(WinSerialTest, ASecondOpenFailsWithError4)
{
    openPort();
    EXPECT_FALSE(serial.device_open(QStringLiteral("COM3")));
    EXPECT_EQ(serial.device_error(), 4);
    EXPECT_TRUE(script->calls.isEmpty());
}

TEST_F(WinSerialTest, ALongPortNameIsPassedWhole)
{
    const QString name = QStringLiteral("COM1-with-a-name-longer-than-twenty");
    // Whether it opens does not matter here, only the path that was asked for.
    serial.device_open(name);
    EXPECT_EQ(script->openedPath, QStringLiteral("\\\\.\\") + name);
}

TEST_F(WinSerialTest, APortWhoseFlagsCannotBeSetIsClosedAgain)
{
    // Lets open and getState succeed and setState fail, which leaves the port open at the moment
    // of the failure.
    script->failingCall = QStringLiteral("setState");
    script->failure = PortError::IoDevice;
    EXPECT_FALSE(serial.device_open(QStringLiteral("COM3")));
    // The error must be that of setState, although a close came after it.
    EXPECT_EQ(serial.device_error(), PortError::IoDevice);
    EXPECT_FALSE(script->open);
    EXPECT_EQ(script->calls.last(), QStringLiteral("close"));
}

TEST_F(WinSerialTest, ReadsAndWritesOnAClosedPortAnswer0WithError2)
{
    char buffer[4] = {};
    EXPECT_EQ(serial.device_read(buffer, 4), 0);
    EXPECT_EQ(serial.device_error(), 2);
    // Closing a closed port returns early: it makes no call.
    serial.device_close();
    EXPECT_EQ(serial.device_write(buffer, 4), 0);
    EXPECT_EQ(serial.device_error(), 2);
    EXPECT_TRUE(script->calls.isEmpty());
}

TEST_F(WinSerialTest, ReadsAndWritesGoThroughThePort)
{
    openPort();
    // An explicit length keeps the bytes independent of any terminator.
    script->input = QByteArray("\x01\x03\x02", 3);
    char buffer[8] = {};
    EXPECT_EQ(serial.device_read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("\x01\x03\x02", 3));
    char request[] = "abc";
    EXPECT_EQ(serial.device_write(request, 3), 3);
    EXPECT_EQ(script->output, QByteArray("abc"));
}

// One value tried for one line setting, and whether WinSerial should take it.
struct LineCase
{
    IoCtlCode code;
    qint64 value;
    bool accepted;
};

class WinSerialLineTest : public WinSerialTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(WinSerialLineTest, TakesOnlyTheValuesOfItsTable)
{
    const LineCase line = GetParam();
    openPort();
    // Copied after opening, since opening changes the state itself.
    const SerialState before = script->state;
    EXPECT_EQ(configure(line.code, line.value), line.accepted);
    bool answered = false;
    // A refused value must not spoil the port: the query still answers.
    const QVariant now = query(line.code, &answered);
    EXPECT_TRUE(answered);
    if (line.accepted) {
        EXPECT_EQ(now.toLongLong(), line.value);
        EXPECT_TRUE(script->calls.contains(QStringLiteral("setState")));
    } else {
        // A refused value is turned down after the state is read and before it is written.
        EXPECT_FALSE(script->calls.contains(QStringLiteral("setState")));
        EXPECT_EQ(script->state.baudRate, before.baudRate);
        EXPECT_EQ(script->state.byteSize, before.byteSize);
        EXPECT_EQ(script->state.stopBits, before.stopBits);
        EXPECT_EQ(script->state.parity, before.parity);
    }
}

// Builds 38 cases: 20 baud rates, 6 data bit counts, 5 stop bit values and 7 parities. The ranges
// run one step past both ends, so stop bits go from -1 to 3 with 0 to 2 accepted.
std::vector<LineCase> lineCases()
{
    std::vector<LineCase> cases;
    for (qint64 baud : { 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 128000,
                         187500, 256000 })
        cases.push_back({ IOCTL_BAUDRATE, baud, true });
    // 14401 shows that a near match is not rounded, and -9600 that the sign is not lost on the
    // way.
    for (qint64 baud : { 0, 14401, 230400, -9600 })
        cases.push_back({ IOCTL_BAUDRATE, baud, false });
    for (qint64 bits = 4; bits <= 9; ++bits)
        cases.push_back({ IOCTL_DATABITS, bits, bits >= 5 && bits <= 8 });
    for (qint64 stop = -1; stop <= 3; ++stop)
        cases.push_back({ IOCTL_STOPBITS, stop, stop >= 0 && stop <= 2 });
    for (qint64 parity = -1; parity <= 5; ++parity)
        cases.push_back({ IOCTL_PARITY, parity, parity >= 0 && parity <= 4 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, WinSerialLineTest, ::testing::ValuesIn(lineCases()));

// The value is an index and not a number of stop bits: 0 is one, 1 is one and a half and 2 is two.
TEST_F(WinSerialTest, StopBits1IsOneAndAHalf)
{
    openPort();
    ASSERT_TRUE(configure(IOCTL_STOPBITS, 1));
    EXPECT_EQ(script->state.stopBits, SerialState::OneAndHalfStopBits);
}

TEST_F(WinSerialTest, LineSettingsOnAClosedPortFailWithError21)
{
    // The time-out is missing from this list because WinSerial hands it to the port without first
    // checking that it is open.
    for (IoCtlCode code : { IOCTL_BAUDRATE, IOCTL_DATABITS, IOCTL_STOPBITS, IOCTL_PARITY, IOCTL_BYTES_AVAILABLE }) {
        bool answered = true;
        query(code, &answered);
        EXPECT_FALSE(answered) << code;
        EXPECT_EQ(serial.device_error(), 21) << code;
    }
}

TEST_F(WinSerialTest, TheTimeOutBoundsReadsAndWritesAndIsQueriedBack)
{
    openPort();
    ASSERT_TRUE(configure(IOCTL_TIMEOUT, 3000));
    // On Windows, both read fields at their maximum with a constant beside them mean: answer at
    // once with what is there, else wait up to the constant for the first byte. A write has no
    // share per byte, so 3000 is its whole limit.
    EXPECT_EQ(script->timeouts.readInterval, SerialTimeouts::Forever);
    EXPECT_EQ(script->timeouts.readTotalMultiplier, SerialTimeouts::Forever);
    EXPECT_EQ(script->timeouts.readTotalConstant, 3000u);
    EXPECT_EQ(script->timeouts.writeTotalMultiplier, 0u);
    EXPECT_EQ(script->timeouts.writeTotalConstant, 3000u);
    bool answered = false;
    EXPECT_EQ(query(IOCTL_TIMEOUT, &answered).toInt(), 3000);
    EXPECT_TRUE(answered);
    QVariant value = 10;
    // A mask that is neither configure nor query is refused.
    EXPECT_FALSE(serial.device_io_ctl(IoCtlMask(1), IOCTL_TIMEOUT, value));
}

TEST_F(WinSerialTest, Codes11And12BothPurgeBothDirections)
{
    openPort();
    for (IoCtlCode code : { IOCTL_STOP, IOCTL_FLUSH }) {
        // Reset in each turn, so the second code cannot pass on what the first one purged.
        script->purged = 0;
        script->input = "stale";
        EXPECT_TRUE(configure(code, 0)) << code;
        EXPECT_EQ(script->purged, unsigned(SerialPortApi::TxAbort | SerialPortApi::RxAbort | SerialPortApi::TxClear
                                           | SerialPortApi::RxClear))
            << code;
        EXPECT_TRUE(script->input.isEmpty());
    }
}

TEST_F(WinSerialTest, Code14TellsWhetherThePortIsOpen)
{
    bool answered = false;
    // A closed port still answers this query, with false, while the line settings fail with error
    // 21.
    EXPECT_FALSE(query(IOCTL_CONNECTED, &answered).toBool());
    EXPECT_TRUE(answered);
    openPort();
    EXPECT_TRUE(query(IOCTL_CONNECTED, &answered).toBool());
    EXPECT_TRUE(answered);
    // The open state can be asked for but not set.
    EXPECT_FALSE(configure(IOCTL_CONNECTED, true));
}

TEST_F(WinSerialTest, Code13CountsTheBytesWaitingAndSetsTheStateAgain)
{
    openPort();
    script->input = "12345";
    bool answered = false;
    EXPECT_EQ(query(IOCTL_BYTES_AVAILABLE, &answered).toInt(), 5);
    EXPECT_TRUE(answered);
    // Drops the calls of the query above, so that only those of the configure are compared.
    script->calls.clear();
    // The 0 is ignored: configuring this code reads the state and writes it back unchanged.
    EXPECT_TRUE(configure(IOCTL_BYTES_AVAILABLE, 0));
    EXPECT_EQ(script->calls, QStringList({ QStringLiteral("getState"), QStringLiteral("setState") }));
}

TEST_F(WinSerialTest, Code9AndUnknownCodesAnswerFalse)
{
    openPort();
    // Code 9 is refused without a message, so the capture starts only after it.
    EXPECT_FALSE(configure(IoCtlCode(9), 0));
    MessageCapture capture;
    EXPECT_FALSE(configure(IoCtlCode(7), 0));
    EXPECT_TRUE(capture.lines().contains(QStringLiteral("Unsupported control code: 7"))) << capture.lines().join('\n').toStdString();
    EXPECT_TRUE(script->calls.isEmpty());
}

TEST_F(WinSerialTest, Rs485SwitchesRtsToToggleMode)
{
    openPort();
    // RS232 needs no change of the line, so the port must not be called at all.
    serial.setType(DEVICE_RS232);
    EXPECT_TRUE(script->calls.isEmpty());
    serial.setType(DEVICE_RS485);
    EXPECT_EQ(script->state.rtsControl(), quint32(SerialState::RtsToggle));
}

TEST_F(WinSerialTest, Rs485OnAClosedPortIsNotReady)
{
    MessageCapture capture;
    serial.setType(DEVICE_RS485);
    // The type can be set before the port is open, but then only the error and the message tell
    // that the RTS mode was not switched.
    EXPECT_EQ(serial.device_error(), 21);
    EXPECT_TRUE(capture.contains(QStringLiteral("HANDLE ERROR_NOT_READY")));
}

TEST_F(WinSerialTest, Rs485ReportsAStateThatCannotBeSet)
{
    openPort();
    script->failingCall = QStringLiteral("setState");
    script->failure = PortError::InvalidParameter;
    MessageCapture capture;
    // setType returns nothing, so the failure shows in device_error and in the message.
    serial.setType(DEVICE_RS485);
    EXPECT_EQ(serial.device_error(), PortError::InvalidParameter);
    EXPECT_TRUE(capture.contains(QStringLiteral("WinSerial::setType SetCommState fail!")));
}

TEST_F(WinSerialTest, CloseEndsAWaitingReadBeforeClosing)
{
    openPort();
    serial.device_close();
    // cancelIo has to come first: a waiting read holds the lock that closing needs.
    EXPECT_EQ(script->calls, QStringList({ QStringLiteral("cancelIo"), QStringLiteral("close") }));
    EXPECT_FALSE(script->open);
}

class PcTransportsTest : public ::testing::Test
{
protected:
    // Installing affects channels made anywhere in the process, so it is undone even when a test
    // stops early.
    ~PcTransportsTest() override { PcTransports::uninstall(); }

    // Makes a device as a channel would, takes its class name and deletes it, as it belongs to the
    // caller. Deletion goes through the QObject that getThisObject returns. Without a device the
    // name is empty.
    static QString transportOf(device_type type)
    {
        Interface channel;
        DeviceObject *device = channel.createDevice(type);
        if (!device)
            return QString();
        const QString name = QString::fromLatin1(device->getThisObject()->metaObject()->className());
        delete device->getThisObject();
        return name;
    }
};

TEST_F(PcTransportsTest, ChannelsMakePcTransportsOnlyOnceInstalled)
{
    EXPECT_EQ(transportOf(DEVICE_RS232), QStringLiteral("LinuxSerial"));
    PcTransports::install();
    for (device_type type : { DEVICE_RS232, DEVICE_RS422, DEVICE_RS485 })
        EXPECT_EQ(transportOf(type), QStringLiteral("WinSerial")) << type;
    // These two names are those of the panel's classes as well, so here they show only that a
    // device is made; the serial names tell the transports apart.
    EXPECT_EQ(transportOf(DEVICE_TCP), QStringLiteral("TcpClientSocket"));
    EXPECT_EQ(transportOf(DEVICE_UDP), QStringLiteral("UdpClientSocket"));
    PcTransports::uninstall();
    EXPECT_EQ(transportOf(DEVICE_RS485), QStringLiteral("LinuxSerial"));
}

TEST_F(PcTransportsTest, LinksNameTheirSerialPortsByComNumber)
{
    PcTransports::install();
    // Index 0 is COM1 and index 2 is COM3, so the COM number is the index plus one.
    EXPECT_EQ(SerialLine::instance()->portPath(0), QStringLiteral("COM1"));
    EXPECT_EQ(SerialLine::instance()->portPath(2), QStringLiteral("COM3"));
    PcTransports::uninstall();
    // Only the end is compared, as a root folder may stand before the path.
    EXPECT_TRUE(SerialLine::instance()->portPath(0).endsWith(QStringLiteral("/dev/ttyO0")));
}

} // namespace
