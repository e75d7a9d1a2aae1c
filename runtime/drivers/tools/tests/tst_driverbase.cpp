/*
 * Checks what a driver inherits from its base: the description it answers from an identity record,
 * the error state, and the loop that repeats a command. A small driver opens the protected helpers
 * to the tests, and a bundle of settings gives each test a channel of its own. The tests play the
 * driver's part with lambdas that fail, stop or disconnect on purpose, then count attempts and
 * connections. Connections run against a local server or a port that does not answer, so no device
 * is needed.
 */
#include "driverbase.h"
#include "heldport.h"

#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Within each record the numbers differ from one another, so a field answered from its neighbour's
// place fails the test.
const DriverIdentity testIdentity = {
    "Test PLC", "Maker", "2.1.0", DEVICE_RS232 | DEVICE_TCP, "RS422,19200,ODD,7,2",
    {DEVICE_RS422, "COM3", 19200, 7, 2, 1},
    {800, 2, 5, 0},
    64, 512, 4096,
};

// The read and write overrides are there to make the class concrete; the tests drive the helpers
// directly. The using declarations turn the protected members public.
class TestDriver : public DriverBase
{
public:
    explicit TestDriver(const DriverIdentity &identity = testIdentity) : DriverBase(identity) {}
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &) override { return {}; }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }

    using DriverBase::ensureConnected;
    using DriverBase::failAndDisconnect;
    using DriverBase::runAttempts;
    using DriverBase::runConnectedAttempts;
    using DriverBase::setMinimumCommandDelay;
    using DriverBase::stopAttempts;
};

// A TCP channel to 127.0.0.1:port with the given retries and delay.
struct Channel
{
    // The default port serves the tests whose attempts do not open the channel. `retries` counts
    // the repeats after the first attempt, `delay` is in milliseconds.
    Channel(int retries, int delay, quint16 port = 1)
        : device(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0)
        , station(500, retries, 1, delay)
    {
        device.setSocketData({{QStringLiteral("127.0.0.1"), QString::number(port)}});
        channel.init(&device, &station);
    }
    // Both settings are declared ahead of the channel that is given their addresses: members are
    // destroyed in reverse order, so the settings outlive it.
    DeviceSetting device;
    DriverSetting station;
    Interface channel;
};

TEST(DriverBaseTest, AnswersTheDescriptionFromItsIdentity)
{
    TestDriver driver;
    EXPECT_EQ(driver.name(), QStringLiteral("Test PLC"));
    EXPECT_EQ(driver.vender(), QStringLiteral("Maker"));
    EXPECT_EQ(driver.getVersionNumber(), QStringLiteral("2.1.0"));
    EXPECT_EQ(driver.supportedCommunicationFlags(), DEVICE_RS232 | DEVICE_TCP);
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS422,19200,ODD,7,2"));
    EXPECT_EQ(driver.getBlockAccessSize(), 64);
    EXPECT_EQ(driver.getBitBlockAccessSize(), 512);
    EXPECT_EQ(driver.totalSize(), 4096);
    EXPECT_EQ(driver.getThisObject(), &driver);

    // The record belongs to the caller, so a unique_ptr takes it.
    std::unique_ptr<DeviceSetting> serial(driver.getDefaultSerialDeviceSetting());
    EXPECT_EQ(serial->deviceType, DEVICE_RS422);
    EXPECT_EQ(serial->portName, QStringLiteral("COM3"));
    EXPECT_EQ(serial->baudRate, 19200);
    EXPECT_EQ(serial->dataBits, 7);
    EXPECT_EQ(serial->stopBits, 2);
    EXPECT_EQ(serial->parity, 1);
    std::unique_ptr<DriverSetting> station(driver.getDefaultDriverSetting());
    EXPECT_EQ(station->timeout, 800);
    EXPECT_EQ(station->retry, 2);
    EXPECT_EQ(station->stationId, 5);
    EXPECT_EQ(station->delay, 0);
    // Each call makes records of its own for the caller.
    std::unique_ptr<DriverSetting> again(driver.getDefaultDriverSetting());
    EXPECT_NE(again.get(), station.get());
}

TEST(DriverBase, APluginWithoutADefaultPortProposesNone)
{
    DriverIdentity identity = testIdentity;
    // A null port name is what marks a driver without a serial default: the record is then null,
    // while the text form is answered as before.
    identity.serial.portName = nullptr;
    TestDriver driver(identity);
    EXPECT_EQ(driver.getDefaultSerialDeviceSetting(), nullptr);
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS422,19200,ODD,7,2"));
}

TEST(DriverBaseTest, TheFlagTellsTheLastAttemptAndTheTextTheLastFailure)
{
    TestDriver driver;
    EXPECT_FALSE(driver.hasError());
    driver.setCommError(QStringLiteral("PLC no response"));
    EXPECT_TRUE(driver.hasError());
    // Clearing without a text lowers the flag but keeps the last message, so the reason of an
    // earlier failure can still be read after a success.
    driver.clearError();
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

TEST(DriverBaseTest, ClearingWithATextReplacesTheLastFailure)
{
    TestDriver driver;
    driver.setCommError(QStringLiteral("packet loss"));
    driver.clearError(QStringLiteral("No error!"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("No error!"));
    // The text given while clearing is no lasting one: the next failure replaces it.
    driver.setCommError(QStringLiteral("PLC no response"));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

TEST(DriverBaseTest, TheAccessLeadsTheLastErrorOnceAndTheFlagStays)
{
    TestDriver driver;
    driver.setCommError(QStringLiteral("no response"));
    driver.prefixLastError("read", QStringLiteral("INT16:5"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:5> no response"));
    // The second prefix is dropped, since the message already names its access. An outer layer may
    // therefore add its own without checking whether an inner one did.
    driver.prefixLastError("write", QStringLiteral("INT16:5"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read INT16:5> no response"));
    EXPECT_TRUE(driver.hasError());
    driver.clearError();
    // Naming an access after the error was cleared must not raise the flag again.
    driver.prefixLastError("write", QStringLiteral("W1"));
    EXPECT_FALSE(driver.hasError());
}

TEST(DriverBaseTest, AttemptsEndAtTheFirstSuccessOrAfterEveryRetry)
{
    // Attempts are the retries plus one. With 3 retries, three failures still leave a fourth
    // attempt to succeed, while nine use up all four; a retry count of -1 acts as 0, so the
    // command runs once.
    struct Case { int retries; int failures; int expectedAttempts; bool expectedResult; };
    const Case cases[] = {
        {3, 0, 1, true},
        {3, 2, 3, true},
        {3, 3, 4, true},
        {3, 9, 4, false},
        {0, 9, 1, false},
        {-1, 9, 1, false},
    };
    for (const Case &c : cases) {
        TestDriver driver;
        Channel link(c.retries, 0);
        int attempts = 0;
        bool clearedEachTime = true;
        const bool result = driver.runAttempts(&link.channel, [&] {
            // The flag has to be down at the start of each attempt, because an attempt reports
            // success just by not setting an error. One left over would turn a later success into
            // a failure.
            clearedEachTime = clearedEachTime && !driver.hasError();
            if (attempts++ < c.failures)
                driver.setCommError(QStringLiteral("failure %1").arg(attempts));
        });
        EXPECT_EQ(attempts, c.expectedAttempts) << c.retries << " retries, " << c.failures << " failures";
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(driver.hasError(), !c.expectedResult);
        EXPECT_TRUE(clearedEachTime);
    }
}

TEST(DriverBaseTest, EveryAttemptWaitsTheStationsDelayFirst)
{
    TestDriver driver;
    Channel link(2, 40);
    QElapsedTimer clock;
    clock.start();
    driver.runAttempts(&link.channel, [&] { driver.setCommError(QStringLiteral("no")); });
    // Two retries make three attempts, and the first one waits too: at least 120 ms. There is no
    // upper bound, as a sleep may last longer on a busy machine.
    EXPECT_GE(clock.elapsed(), 3 * 40);
}

// A device's own pause stands in for a shorter station delay, never for a
// longer one.
TEST(DriverBaseTest, AMinimumDelayLengthensAShorterStationDelay)
{
    TestDriver driver;
    driver.setMinimumCommandDelay(30);
    // Delays of 0 and 10 are raised to 30, which makes at least 90 ms over three attempts; 60
    // stays and makes 180.
    for (int delay : {0, 10, 60}) {
        Channel link(2, delay);
        QElapsedTimer clock;
        clock.start();
        driver.runAttempts(&link.channel, [&] { driver.setCommError(QStringLiteral("no")); });
        EXPECT_GE(clock.elapsed(), 3 * qMax(30, delay)) << delay;
    }
}

TEST(DriverBaseTest, AStoppedAttemptEndsTheLoopWithItsError)
{
    TestDriver driver;
    Channel link(3, 0);
    int attempts = 0;
    // The error is set before the stop, and stopping neither clears it nor counts as success. The
    // three retries left are not used.
    const bool result = driver.runAttempts(&link.channel, [&] {
        ++attempts;
        driver.setCommError(QStringLiteral("cannot connect"));
        driver.stopAttempts();
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("cannot connect"));

    // The next loop runs its attempts afresh.
    attempts = 0;
    // One failure and one success make two attempts, which shows that the stop of the loop before
    // does not carry over.
    driver.runAttempts(&link.channel, [&] {
        if (attempts++ == 0)
            driver.setCommError(QStringLiteral("no reply"));
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(driver.hasError());
}

TEST(DriverBaseTest, AClosedChannelIsOpenedAndAFailedOpenIsTheError)
{
    // Without a port given, the system picks a free one. The server need not accept for the client
    // to connect: the listening socket completes the connection by itself.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TestDriver driver;
    Channel open(0, 0, server.serverPort());
    EXPECT_TRUE(driver.ensureConnected(&open.channel));
    EXPECT_TRUE(open.channel.isConnected());
    EXPECT_FALSE(driver.hasError());

    // The result is always false here, so a driver can record the fault, close the channel and
    // leave in one return statement.
    EXPECT_FALSE(driver.failAndDisconnect(&open.channel, QStringLiteral("invalid response")));
    EXPECT_FALSE(open.channel.isConnected());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));

    const HeldPort closed;
    // Cleared first, so that the error found below can only come from the failed open.
    driver.clearError();
    Channel refused(0, 0, closed.port());
    EXPECT_FALSE(driver.ensureConnected(&refused.channel));
    EXPECT_TRUE(driver.hasError());
    // The driver passes on the channel's own message rather than one of its own.
    EXPECT_EQ(driver.getLastError(), refused.channel.getLastError());
    EXPECT_FALSE(driver.getLastError().isEmpty());
}

// The connections `server` took since the last call.
int newConnections(QTcpServer &server)
{
    // No event loop runs here, so this wait is what lets the server take in connections. With none
    // to come it lasts the full 200 ms.
    server.waitForNewConnection(200);
    int count = 0;
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        ++count;
        // Deleting the socket closes the server's end, and the connection is not counted again by
        // the next call.
        delete socket;
    }
    return count;
}

TEST(DriverBaseTest, ConnectedAttemptsOpenTheChannelFirstAndEndWhenItDoesNotOpen)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TestDriver driver;
    Channel link(2, 0, server.serverPort());
    int attempts = 0;
    // The attempt sets an error but leaves the channel open, so all three run on the same
    // connection.
    EXPECT_FALSE(driver.runConnectedAttempts(&link.channel, [&] {
        ++attempts;
        EXPECT_TRUE(link.channel.isConnected());
        driver.setCommError(QStringLiteral("no reply"));
    }));
    // The retries on the one connection, which stays open.
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(link.channel.isConnected());

    const HeldPort closed;
    Channel refused(3, 0, closed.port());
    attempts = 0;
    // The open fails before the first attempt, so the lambda is not called even once, and the
    // three retries do not apply to the open either.
    EXPECT_FALSE(driver.runConnectedAttempts(&refused.channel, [&] { ++attempts; }));
    EXPECT_EQ(attempts, 0);
    EXPECT_EQ(driver.getLastError(), refused.channel.getLastError());
}

// A fault that closed the connection (a framing fault, a device that hangs
// up) ends the command: its retries open no connection of their own, the
// next command does.
TEST(DriverBaseTest, TheAttemptsOfOneCommandOpenOneConnectionWhateverTheRetries)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TestDriver driver;
    Channel link(3, 0, server.serverPort());
    int attempts = 0;
    // Stands for an attempt that finds the reply broken and drops the connection.
    const auto closingAttempt = [&] {
        ++attempts;
        driver.failAndDisconnect(&link.channel, QStringLiteral("invalid response"));
    };
    EXPECT_FALSE(driver.runConnectedAttempts(&link.channel, closingAttempt));
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));
    EXPECT_FALSE(driver.isConnected(&link.channel));
    // Counted at the server, as the driver's own state would not show a connection opened and
    // closed in between.
    EXPECT_EQ(newConnections(server), 1);

    // The same through runAttempts with the driver's own connect step.
    attempts = 0;
    // Here the attempt itself connects. Were the loop to go on after the close, ensureConnected
    // would open a second connection or put its own error over "invalid response"; the counts and
    // the text rule out both.
    EXPECT_FALSE(driver.runAttempts(&link.channel, [&] {
        if (driver.ensureConnected(&link.channel))
            closingAttempt();
    }));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));
    EXPECT_EQ(newConnections(server), 1);

    // A call outside the attempts is a command of its own.
    EXPECT_TRUE(driver.ensureConnected(&link.channel));
    // The limit of one connection ends with the loop, so the channel can be opened again straight
    // after.
    EXPECT_EQ(newConnections(server), 1);
}

TEST(DriverBaseTest, ARefusalIsAnErrorOfItsOwnKindUntilTheNextFailureOrSuccess)
{
    TestDriver driver;
    // A driver that has not failed yet already answers DeviceFailure, so the kind means something
    // only along with hasError.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    driver.setAddressRefused(QStringLiteral("end code = 1103H"));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    // Naming the access keeps the kind.
    driver.prefixLastError("read", QStringLiteral("D100"));
    // Unlike the access prefix, this text goes in front even where an access is already named, and
    // adds no separator of its own.
    driver.prependToLastError(QStringLiteral("again "));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("again read D100> end code = 1103H"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);

    driver.setCommError(QStringLiteral("PLC no response"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    // The refusal is set anew, so that clearError is seen to reset the kind by itself and not
    // after setCommError has done it.
    driver.setAddressRefused(QStringLiteral("invalid address"));
    driver.clearError();
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
}

// Whoever opened the channel: the link, the driver, nobody yet.
TEST(DriverBaseTest, EveryDriverTellsItsChannelsStateAndALinkWithoutADeviceIsConnected)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TestDriver driver;
    Channel link(0, 0, server.serverPort());
    EXPECT_FALSE(driver.isConnected(&link.channel));
    // Opened past the driver, on the channel directly: the driver has to ask the channel for its
    // state and not remember its own calls.
    ASSERT_TRUE(link.channel.connect());
    EXPECT_TRUE(driver.isConnected(&link.channel));
    link.channel.disconnect();
    EXPECT_FALSE(driver.isConnected(&link.channel));
    ASSERT_TRUE(driver.ensureConnected(&link.channel));
    EXPECT_TRUE(driver.isConnected(&link.channel));
    driver.failAndDisconnect(&link.channel, QStringLiteral("invalid response"));
    EXPECT_FALSE(driver.isConnected(&link.channel));

    DeviceSetting none(DEVICE_NONE, QString(), 9600, 8, 0, 0);
    DriverSetting station(500, 0, 1, 0);
    Interface deviceless;
    deviceless.init(&none, &station);
    // There is nothing to open for this device type, so the channel counts as connected without
    // any connect call.
    EXPECT_TRUE(driver.isConnected(&deviceless));
}

} // namespace
