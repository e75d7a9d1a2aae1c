/*
 * Checks the behaviour of the channel class Interface, mostly against a fake transport that
 * records opens, controls, writes and closes. A typical test inits a FakeDeviceInterface with
 * settings, scripts the answers of its `device`, calls the channel and compares what was recorded.
 * Tests of transport creation, neutral answers and socket properties use the plain Interface. The
 * channel hands back the very setting pointers it was given, so the settings are declared before
 * the channel and outlive it.
 */
#include "devicesetting.h"
#include "driversetting.h"
#include "fakedevice.h"
#include "linuxserial.h"
#include "messagecapture.h"
#include "tcpclientsocket.h"
#include "udpclientsocket.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

// 7 data bits, stop-bit code 2 and parity code 2 at 19200 baud; the default-config test expects
// these numbers back from the recorded controls.
DeviceSetting serialSetting(device_type type = DEVICE_RS232)
{
    return DeviceSetting(type, QStringLiteral("/dev/ttyO1"), 19200, 7, 2, 2);
}

DeviceSetting tcpSetting()
{
    DeviceSetting setting(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
    setting.setSocketData({{QStringLiteral("10.0.0.5"), QStringLiteral("502")},
                           {QStringLiteral("10.0.0.6"), QStringLiteral("503")}});
    setting.setCurrentIPIndex(1);
    return setting;
}

// Keeps the codes in the order they were sent, so that a whole sequence of controls compares in
// one step.
QList<IoCtlCode> codesOf(const QList<FakeDevice::Control> &controls)
{
    QList<IoCtlCode> codes;
    for (const FakeDevice::Control &control : controls)
        codes.append(control.code);
    return codes;
}

TEST(InterfaceTransport, DeviceTypeChoosesTheTransport)
{
    Interface channel;
    MessageCapture log;
    const struct {
        device_type type;
        const char *className;
    } cases[] = {
        {DEVICE_RS232, "LinuxSerial"}, {DEVICE_RS422, "LinuxSerial"}, {DEVICE_RS485, "LinuxSerial"},
        {DEVICE_TCP, "TcpClientSocket"}, {DEVICE_UDP, "UdpClientSocket"},
    };
    for (const auto &c : cases) {
        // The caller owns what createDevice() returns; the unique_ptr deletes each transport at
        // the end of its round.
        std::unique_ptr<DeviceObject> device(channel.createDevice(c.type));
        ASSERT_NE(device, nullptr) << c.type;
        EXPECT_STREQ(device->getThisObject()->metaObject()->className(), c.className);
    }
    EXPECT_TRUE(log.lines().isEmpty());

    // Having no device is a valid choice and stays silent, while an unknown type such as 128 is
    // also logged as an error.
    EXPECT_EQ(channel.createDevice(DEVICE_NONE), nullptr);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(channel.createDevice(device_type(128)), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Error device type")));
}

TEST(InterfaceTransport, InitAnswersWhetherATransportWasMade)
{
    DriverSetting station(500, 1, 3, 20);
    DeviceSetting none(DEVICE_NONE, QString(), 0, 8, 0, 0);
    DeviceSetting unknown(device_type(128), QString(), 0, 8, 0, 0);
    DeviceSetting tcp = tcpSetting();

    Interface channel;
    EXPECT_FALSE(channel.init(&none, &station));
    EXPECT_FALSE(channel.init(&unknown, &station));
    // A failed init still leaves its type behind: 128 is reported although no transport was made.
    EXPECT_EQ(channel.getDeviceType(), device_type(128));
    EXPECT_FALSE(channel.init(nullptr, &station));
    EXPECT_TRUE(channel.init(&tcp, &station));
    EXPECT_EQ(channel.getDeviceSetting(), &tcp);
    EXPECT_EQ(channel.getDriverSetting(), &station);
    EXPECT_EQ(channel.getDeviceType(), DEVICE_TCP);
}

TEST(InterfaceState, WithoutSettingsOrTransportAnswersNeutralValues)
{
    Interface channel;
    char buffer[4] = {};
    QVariant value;
    // The fallbacks are not all zero: the time-out is 100 and the station id -1, which cannot be
    // mistaken for a station numbered 0.
    EXPECT_EQ(channel.getTimeout(), 100);
    EXPECT_EQ(channel.getStationId(), -1);
    EXPECT_EQ(channel.getRetryTimes(), 0);
    EXPECT_EQ(channel.getDelay(), 0);
    EXPECT_EQ(channel.getHmiStationId(), 0);
    EXPECT_EQ(channel.getLastError(), QStringLiteral("no init"));
    EXPECT_TRUE(channel.hasError());
    EXPECT_FALSE(channel.query(IOCTL_TIMEOUT, value));
    EXPECT_FALSE(channel.configure(IOCTL_TIMEOUT, 100));
    EXPECT_FALSE(channel.isConnected());
    EXPECT_FALSE(channel.connect());
    EXPECT_EQ(channel.read(buffer, 4), 0);
    // Without a transport the two reads answer differently: read() counts bytes and gives 0,
    // readSome() reports the failure as -1.
    EXPECT_EQ(channel.readSome(buffer, 4), -1);
    EXPECT_EQ(channel.write(buffer, 4), 0);
    EXPECT_TRUE(channel.isSupportBlockRW());
    EXPECT_TRUE(channel.testConfig());
    // These two have no result to compare; the check is that they return at all without a
    // transport.
    channel.disconnect();
    channel.set485Dir(true);
}

TEST(InterfaceState, StationValuesComeFromTheSettings)
{
    // The seventh argument, 7, is the one getHmiStationId() gives back.
    DeviceSetting device(DEVICE_RS485, QStringLiteral("/dev/ttyO2"), 9600, 8, 0, 0, 7, QStringLiteral("drv"));
    DriverSetting station(1500, 4, 12, 30);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &station));
    EXPECT_EQ(channel.getTimeout(), 1500);
    EXPECT_EQ(channel.getRetryTimes(), 4);
    EXPECT_EQ(channel.getStationId(), 12);
    EXPECT_EQ(channel.getDelay(), 30);
    EXPECT_EQ(channel.getHmiStationId(), 7);
}

TEST(InterfaceState, DeviceTypesAtOrAboveTheLimitAreRefused)
{
    Interface channel;
    EXPECT_TRUE(channel.setDeviceType(device_type(0x0EFFFFFF)));
    // As unsigned numbers the two refused types are 0xF0000000 and 0xFFFFFFFF, both above the
    // accepted 0x0EFFFFFF; as int they are negative.
    EXPECT_FALSE(channel.setDeviceType(device_type(int(0xF0000000u))));
    EXPECT_FALSE(channel.setDeviceType(device_type(-1)));
    // A refused type leaves the last accepted one in place.
    EXPECT_EQ(channel.getDeviceType(), device_type(0x0EFFFFFF));
}

TEST(InterfaceIo, ReadCollectsChunksAndStopsAtTheFirstEmptyRead)
{
    DeviceSetting device = tcpSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    char buffer[10] = {};

    // Ten bytes are wanted: 4 from the first chunk, 4 from the second and 2 from the third, whose
    // rest "XX" has to stay with the transport.
    channel.device->readChunks = {"abcd", "efgh", "ijXX"};
    EXPECT_EQ(channel.read(buffer, 10), 10);
    EXPECT_EQ(QByteArray(buffer, 10), QByteArray("abcdefghij"));
    EXPECT_EQ(channel.device->readChunks, QList<QByteArray>{"XX"});

    // The time-out ends the read with what arrived.
    channel.device->readChunks = {"123"};
    EXPECT_EQ(channel.read(buffer, 10), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("123"));
    // Nothing waiting is 0, not an error.
    EXPECT_EQ(channel.readSome(buffer, 10), 0);
}

// A reply whose bytes are read only once its time was up (the process held
// up past the deadline) is counted, however early the bytes came.
TEST(InterfaceIo, AReplyReadAfterItsTimeWasUpIsCounted)
{
    DeviceSetting device = serialSetting();
    // The time-out is 40 ms, so the sleeps of 80 ms below put a read clearly past the deadline.
    DriverSetting station(40, 0, 1, 0);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &station));
    char request[] = "?";
    char buffer[4] = {};

    channel.device->readChunks = {"ok"};
    channel.write(request, 1);
    EXPECT_EQ(channel.read(buffer, 2), 2);
    EXPECT_EQ(channel.lateReplyReadCount(), 0u) << "read at once";

    // Two chunks, so that the first byte is read in time and the second one late, within the same
    // reply.
    channel.device->readChunks = {"o", "k"};
    channel.write(request, 1);
    EXPECT_EQ(channel.readSome(buffer, 1), 1);
    QThread::msleep(80);
    EXPECT_EQ(channel.readSome(buffer, 1), 1);
    EXPECT_EQ(channel.lateReplyReadCount(), 1u) << "its second byte read 80 ms into a time of 40";

    channel.device->readChunks = {"ok"};
    channel.write(request, 1);
    EXPECT_EQ(channel.read(buffer, 2), 2);
    EXPECT_EQ(channel.lateReplyReadCount(), 1u) << "the next reply's time starts at its request";

    // Nothing read: nothing counted.
    channel.write(request, 1);
    QThread::msleep(80);
    EXPECT_EQ(channel.read(buffer, 2), 0);
    EXPECT_EQ(channel.lateReplyReadCount(), 1u);
}

TEST(InterfaceIo, WriteGoesOnUntilAllIsWrittenOrTheTransportFails)
{
    DeviceSetting device = serialSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    QByteArray data(100, 'x');

    // With at most 30 bytes taken per call, 100 bytes need four writes: 30, 30, 30 and 10.
    channel.device->writeChunk = 30;
    EXPECT_EQ(channel.write(data.data(), data.size()), 100);
    EXPECT_EQ(channel.device->written, data);
    // An RS-232 line is written without turning a direction or draining.
    EXPECT_FALSE(channel.device->events.contains(QStringLiteral("dir+")));
    EXPECT_FALSE(channel.device->events.contains(QStringLiteral("drain")));

    // A transport that takes nothing has to end the loop; trying again would never finish.
    channel.device->writeChunk = 0;
    EXPECT_EQ(channel.write(data.data(), data.size()), 0);
}

TEST(InterfaceIo, Rs485WriteWaitsForEveryChunkToLeaveTheLine)
{
    DeviceSetting device = serialSetting(DEVICE_RS485);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    channel.device->writeChunk = 60;
    QByteArray data(100, 'y');

    EXPECT_EQ(channel.write(data.data(), data.size()), 100);
    // 100 bytes at 60 a time make two rounds. Each round sets the direction, writes and drains
    // before the next begins, so the second chunk does not start while the first is still on the
    // line.
    const QStringList expected = {"dir+", "write 60", "drain", "dir+", "write 40", "drain"};
    EXPECT_EQ(channel.device->events, expected);
}

TEST(InterfaceConfig, DefaultConfigOfASerialLineRunsEveryStepInOrder)
{
    DeviceSetting device = serialSetting(DEVICE_RS422);
    DriverSetting station(700, 0, 1, 0);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &station));

    EXPECT_TRUE(channel.applyDefaultConfig());
    // The order is checked as well as the set: frame settings first, then the time-out and baud
    // rate, and the stop control last.
    const QList<IoCtlCode> order = {IOCTL_DATABITS, IOCTL_STOPBITS, IOCTL_PARITY,
                                    IOCTL_TIMEOUT, IOCTL_BAUDRATE, IOCTL_STOP};
    EXPECT_EQ(codesOf(channel.device->controls), order);
    // Matches `order` by position: 7, 2 and 2 with 19200 come from serialSetting(), 700 from the
    // station, and the stop control carries 0.
    const QList<int> values = {7, 2, 2, 700, 19200, 0};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(channel.device->controls[i].mask, IOCTL_CONFIGURE);
        EXPECT_EQ(channel.device->controls[i].value.toInt(), values[i]) << order[i];
    }
    EXPECT_EQ(channel.device->types, QList<device_type>{DEVICE_RS422});

    // One refused step fails the whole, the rest still run, the type is not applied.
    channel.device->controls.clear();
    channel.device->types.clear();
    // Stop bits are the second of six steps, so four more have to follow the refusal.
    channel.device->failingCodes = {IOCTL_STOPBITS};
    EXPECT_FALSE(channel.applyDefaultConfig());
    EXPECT_EQ(codesOf(channel.device->controls), order);
    EXPECT_TRUE(channel.device->types.isEmpty());
}

TEST(InterfaceConfig, DefaultConfigOfASocketSetsTheDefaultTimeout)
{
    DeviceSetting device = tcpSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    EXPECT_TRUE(channel.applyDefaultConfig());
    // A socket has no frame or baud rate to set, which leaves the time-out as its only control.
    ASSERT_EQ(channel.device->controls.size(), 1);
    EXPECT_EQ(channel.device->controls[0].code, IOCTL_TIMEOUT);
    // The control carries an invalid QVariant here instead of a number, since init was given no
    // station.
    EXPECT_FALSE(channel.device->controls[0].value.isValid());
    EXPECT_EQ(channel.device->types, QList<device_type>{DEVICE_TCP});
}

TEST(InterfaceConfig, ApplyConfigSendsOnlyWhatChanged)
{
    DeviceSetting device = serialSetting();
    DriverSetting first(300, 0, 1, 0);
    // Same 300 ms but another retry count and station id: applying it sends nothing, yet the
    // station still has to be replaced.
    DriverSetting sameTimeout(300, 2, 2, 0);
    DriverSetting otherTimeout(900, 2, 3, 0);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &first));

    // Applying the station that is already in use is a success that sends nothing.
    EXPECT_TRUE(channel.applyConfig(&first));
    EXPECT_TRUE(channel.device->controls.isEmpty());

    EXPECT_TRUE(channel.applyConfig(&sameTimeout));
    EXPECT_TRUE(channel.device->controls.isEmpty());
    EXPECT_EQ(channel.getStationId(), 2);

    EXPECT_TRUE(channel.applyConfig(&otherTimeout));
    ASSERT_EQ(channel.device->controls.size(), 1);
    EXPECT_EQ(channel.device->controls[0].code, IOCTL_TIMEOUT);
    EXPECT_EQ(channel.device->controls[0].value.toInt(), 900);
    EXPECT_EQ(channel.getDriverSetting(), &otherTimeout);
}

TEST(InterfaceConfig, ApplyConfigSetsRegisterBaudRatesAgain)
{
    DeviceSetting device = serialSetting();
    // 187500 counts as a register baud rate in LineSettings. Such a rate is sent again by
    // applyConfig() even though both stations have the same time-out.
    device.baudRate = 187500;
    DriverSetting first(300, 0, 1, 0);
    DriverSetting second(300, 0, 2, 0);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &first));

    channel.device->failingCodes = {IOCTL_BAUDRATE};
    EXPECT_FALSE(channel.applyConfig(&second));
    EXPECT_EQ(codesOf(channel.device->controls), QList<IoCtlCode>{IOCTL_BAUDRATE});
    EXPECT_EQ(channel.device->controls[0].value.toInt(), 187500);
    // The new station is in use although the baud rate was refused and the call answered false.
    EXPECT_EQ(channel.getDriverSetting(), &second);
}

TEST(InterfaceConfig, ApplyConfigOnSocketsIgnoresTheOutcomeAndOtherTypesRefuse)
{
    DeviceSetting device = tcpSetting();
    DriverSetting first(300, 0, 1, 0);
    DriverSetting second(600, 0, 2, 0);
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, &first));
    // On a serial line a refused control fails the call; on a socket the refused time-out is sent,
    // ignored, and the new station taken over.
    channel.device->failingCodes = {IOCTL_TIMEOUT};
    EXPECT_TRUE(channel.applyConfig(&second));
    EXPECT_EQ(codesOf(channel.device->controls), QList<IoCtlCode>{IOCTL_TIMEOUT});
    EXPECT_EQ(channel.getDriverSetting(), &second);

    // With DEVICE_NONE nothing is applied and the station stays the second one, so a refusal here
    // differs from the failed baud rate of a serial line.
    channel.setDeviceType(DEVICE_NONE);
    EXPECT_FALSE(channel.applyConfig(&first));
    EXPECT_EQ(channel.getDriverSetting(), &second);
    EXPECT_FALSE(channel.applyConfig(nullptr));
}

TEST(InterfaceConnect, OpenTargetOfSocketsAndSerialLines)
{
    DeviceSetting tcp = tcpSetting();
    DriverSetting station(0, 0, 1, 0);
    FakeDeviceInterface tcpChannel;
    ASSERT_TRUE(tcpChannel.init(&tcp, &station));
    MessageCapture log;
    EXPECT_TRUE(tcpChannel.connect());
    // The target is built from the chosen pair, index 1, and not from the first one or the name
    // "ETHERNET".
    EXPECT_EQ(tcpChannel.device->openTargets, QStringList{"10.0.0.6 503 0"});
    EXPECT_TRUE(log.contains(QStringLiteral("Open device \"ETHERNET\" return: true error: 0")));

    DeviceSetting serial = serialSetting();
    DriverSetting slow(2500, 0, 1, 0);
    FakeDeviceInterface serialChannel;
    ASSERT_TRUE(serialChannel.init(&serial, &slow));
    serialChannel.device->openResult = false;
    // ENOENT is 2 on Linux, the number expected in the log line below.
    serialChannel.device->setError(ENOENT);
    EXPECT_FALSE(serialChannel.connect());
    EXPECT_EQ(serialChannel.device->openTargets, QStringList{"/dev/ttyO1"});
    // After a failed open no default configuration may be sent, as there is no line to take it.
    EXPECT_TRUE(serialChannel.device->controls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Open device \"/dev/ttyO1\" return: false error: 2")));
}

TEST(InterfaceConnect, ConnectedFollowsTheTransportsAnswer)
{
    DeviceSetting device = tcpSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    channel.device->queryAnswer = true;
    EXPECT_TRUE(channel.isConnected());
    channel.device->queryAnswer = false;
    EXPECT_FALSE(channel.isConnected());
    channel.device->queryAnswer = true;
    // Now the query itself fails, so the stored answer of true must not count.
    channel.device->failingCodes = {IOCTL_CONNECTED};
    EXPECT_FALSE(channel.isConnected());
    EXPECT_EQ(channel.device->controls.last().code, IOCTL_CONNECTED);
    EXPECT_EQ(channel.device->controls.last().mask, IOCTL_QUERY);
}

TEST(InterfaceErrors, LastErrorShowsTheSystemTextAndNumber)
{
    DeviceSetting device = tcpSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    // The numbers in brackets are Linux errno values. PeerClosedError is the channel's own code,
    // which has no system text and is shown without a number.
    const struct {
        int number;
        const char *text;
    } cases[] = {
        {ETIMEDOUT, "Connection timed out(110)"},
        {ECONNREFUSED, "Connection refused(111)"},
        {EBADF, "Bad file descriptor(9)"},
        {0, "Success(0)"},
        {DeviceObject::PeerClosedError, "connection closed by the device"},
    };
    for (const auto &c : cases) {
        channel.device->setError(c.number);
        EXPECT_EQ(channel.getLastError(), QString::fromLatin1(c.text));
    }
}

TEST(InterfaceSettings, SocketPropertiesChangeTheChosenPair)
{
    DeviceSetting device = tcpSetting();
    Interface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    // Index -1 means the pair chosen at the moment, which tcpSetting() put at 1. The change lands
    // in the caller's DeviceSetting, as the channel keeps no separate one.
    channel.setSocketProperties(QStringLiteral("192.168.1.9"), 9000, -1);
    EXPECT_EQ(device.socketIP(1), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(device.port(1), 9000);
    channel.setSocketProperties(QStringLiteral("192.168.1.8"), 8000, 0);
    EXPECT_EQ(device.socketIP(0), QStringLiteral("192.168.1.8"));
    EXPECT_EQ(device.port(0), 8000);
    // Index 5 lies outside the two pairs and must not add a third.
    channel.setSocketProperties(QStringLiteral("1.1.1.1"), 1, 5);
    EXPECT_EQ(device.socketList().size(), 2);
}

TEST(InterfaceLifetime, DestructionClosesAndReleasesTheTransport)
{
    DeviceSetting device = tcpSetting();
    // A QPointer turns null when its object is deleted, so the test can watch a transport it does
    // not own.
    QPointer<FakeDevice> transport;
    {
        FakeDeviceInterface channel;
        ASSERT_TRUE(channel.init(&device, nullptr));
        transport = channel.device;
        channel.disconnect();
        EXPECT_EQ(transport->closes, 1);
    }
    // The channel's destructor closes the transport once more but only schedules its deletion, so
    // the object can still be looked at here.
    ASSERT_FALSE(transport.isNull());
    EXPECT_EQ(transport->closes, 2);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(transport.isNull());
}

TEST(InterfaceLifetime, SecondInitReleasesTheFirstTransport)
{
    DeviceSetting device = tcpSetting();
    FakeDeviceInterface channel;
    ASSERT_TRUE(channel.init(&device, nullptr));
    QPointer<FakeDevice> first = channel.device;
    ASSERT_TRUE(channel.init(&device, nullptr));
    // The first transport is not deleted yet, so the second cannot have been given the same
    // address by chance.
    EXPECT_NE(channel.device, first.data());
    EXPECT_EQ(first->closes, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace
