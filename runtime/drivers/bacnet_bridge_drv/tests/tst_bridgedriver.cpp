// The bridge driver against a stand-in server made by the test: values read
// from the image, the session and write lines it sends, the server's error
// text, replies other than "ok", and a start-up that cannot find its port.
#include "connectionpacing.h"
#include "fakebridge.h"
#include "foreignplant.h"

#include "waituntil.h"

#include <QElapsedTimer>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

class BridgeDriverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString failure = bridge.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    QByteArray read(const char *address, Type type = Type::DWordType, int length = 1)
    {
        return driver.read(&bridge.channel, bridgeCommand(QString::fromLatin1(address), type, length));
    }
    QList<QByteArray> lines() { return bridge.server->lines(); }

    FakeBridge bridge;
    DriverBacnetBridgeClient driver{FakeBridge::quickTiming()};
};

} // namespace

TEST_F(BridgeDriverTest, ReadsValuesFromTheImageInTheTagsSize)
{
    const ExpectedRead cases[] = {
        {"AI.1.85", Type::DWordType, 1, realBytes(21.5f)},
        {"ai.1.85", Type::DWordType, 1, realBytes(21.5f)},
        // A word tag on a real: its first two bytes.
        {"AV.3.85", Type::WordType, 1, realBytes(5.0f).left(2)},
        // A bit tag on an enumerated value: bit 0.
        {"BV.2.85", Type::BitType, 1, QByteArray("\x01", 1)},
        {"BV.2.81", Type::BitType, 1, QByteArray("\x01", 1)},
        {"BV.2.85", Type::ByteType, 1, QByteArray("\x01", 1)},
        {"OD.260.120", Type::DWordType, 1, QByteArray("\x04\x01\x00\x00", 4)},
        {"AI.1.77", Type::BlockType, 4, QByteArray("Room")},
        // A longer tag gets the value filled up with zeros.
        {"AI.1.77", Type::BlockType, 6, QByteArray("Room\0\0", 6)},
        {"AV.3.103", Type::BlockType, 8, QByteArray::fromHex("0000000000000240")},
        // A double reads whole in a 64-bit tag, as a float in a 32-bit one;
        // a REAL in a 64-bit tag as the double.
        {"AV.3.103", Type::QWordType, 1, QByteArray::fromHex("0000000000000240")},
        {"AV.3.103", Type::DWordType, 1, realBytes(2.25f)},
        {"AI.1.85", Type::QWordType, 1, QByteArray::fromHex("0000000000803540")},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(read(entry.address, entry.type, entry.length).toHex(), entry.bytes.toHex()) << entry.address;
        EXPECT_FALSE(driver.hasError()) << entry.address << ' ' << driver.getLastError().toStdString();
    }
    // Values only: the reads sent nothing to the server, and started none.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(bridge.starts.commands().isEmpty());

    bridge.setReal(0, 1, 22.0f);
    EXPECT_EQ(read("AI.1.85"), realBytes(22.0f));
}

// The image lists what the device has: an address it lacks is refused,
// not a device that fails.
TEST_F(BridgeDriverTest, AnAddressTheImageDoesNotHoldIsARefusedInvalidAddress)
{
    for (const char *address : {"AI.1.99", "AI.9.85", "AO.1.85", "AI.1", "BI.1.85"}) {
        EXPECT_TRUE(read(address).isEmpty()) << address;
        EXPECT_TRUE(driver.hasError()) << address;
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read %1 > invalid address").arg(QLatin1String(address)));
    }
    // The text types give nothing, with no error.
    EXPECT_TRUE(read("AI.1.85", Type::TextType).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(read("AI.1.85").isEmpty());
}

// An object the server had no room for in its image is named as such, and
// refused both ways, unsent.
TEST_F(BridgeDriverTest, AnObjectLeftOutOfAFullImageIsRefusedAndSaysSo)
{
    // As the server leaves it: no block, marked left out.
    ASSERT_TRUE(bridge.image.lock());
    T24_V4202_BAC_SHM::ObjectInstanceEntry *entry =
        T24_V4202_BAC_SHM::FindObjectInstancesPtr(static_cast<unsigned char *>(bridge.image.data()), 0u, 1u);
    entry->blockOffset = 0;
    entry->blockSize = 0;
    entry->flags = T24_V4202_BAC_SHM::LeftOutForRoom;
    bridge.image.unlock();
    EXPECT_TRUE(read("AV.3.85").size() == 4);
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read AI.1.85 > left out, the device does not fit the image"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AI.1.85"), realBytes(5.0f)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write AI.1.85 > left out, the device does not fit the image"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(lines().isEmpty());
}

// A server that dies at once is started again a second after each of the
// first ten starts, then every two seconds: no storm of servers.
TEST(BridgeDriverStartUp, ADyingServerIsStartedAgainAtMostOnceASecond)
{
    FakeBridge bridge;
    ASSERT_TRUE(bridge.start().isEmpty());
    DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
    ASSERT_EQ(driver.read(&bridge.channel, bridgeCommand("AI.1.85")), realBytes(21.5f));
    bridge.die();

    QElapsedTimer clock;
    clock.start();
    QList<qint64> starts;
    const int wanted = ConnectionPacing::FailuresAtMinimumPause + 3;
    while (starts.size() < wanted && clock.elapsed() < 60000) {
        EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
        if (bridge.starts.commands().size() > starts.size())
            starts.append(clock.elapsed());
        QThread::msleep(20);
    }
    ASSERT_EQ(starts.size(), wanted);
    EXPECT_EQ(bridge.starts.commands().size(), wanted);
    for (int i = 1; i < starts.size(); ++i) {
        // The pause is a minimum; a loaded machine only makes it longer.
        const qint64 pause = i <= ConnectionPacing::FailuresAtMinimumPause ? ConnectionPacing::MinimumPauseMs
                                                                              : ConnectionPacing::LongPauseMs;
        EXPECT_GE(starts.at(i) - starts.at(i - 1), pause - 25) << i;
    }
}

TEST_F(BridgeDriverTest, ReportsTheServersErrorTextWhileItsFlagIsSet)
{
    bridge.raise(QStringLiteral("initialize..."));
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("initialize..."));
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AV.3.85"), realBytes(1.0f)));
    EXPECT_TRUE(lines().isEmpty());

    T24_V4202_BAC_SHM::ClearCommError(bridge.image);
    EXPECT_EQ(read("AI.1.85"), realBytes(21.5f));
    EXPECT_FALSE(driver.hasError());
    // The server still holds its line: however many calls fail, none is started.
    bridge.raise(QStringLiteral("read failed"));
    for (int i = 0; i < 1001; ++i)
        read("AI.1.85");
    EXPECT_TRUE(bridge.starts.commands().isEmpty());
    EXPECT_EQ(T24_V4202_BAC_SHM::GetCommError(bridge.image), QStringLiteral("read failed"));
}

// A server lowers its flag only after polling the session again: a session
// set while the flag is up still goes to it, and the calls fail meanwhile.
TEST_F(BridgeDriverTest, AServerWithItsFlagUpStillGetsTheSession)
{
    // A host started anew while the server's last poll failed.
    bridge.raise(QStringLiteral("failed to fetch properties: OBJECT_ANALOG_INPUT:1"));
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to fetch properties: OBJECT_ANALOG_INPUT:1"));
    EXPECT_EQ(lines(), QList<QByteArray>{"startsession:0.1\n"});
    // Sent once.
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_EQ(lines().size(), 1);
    T24_V4202_BAC_SHM::ClearCommError(bridge.image);
    EXPECT_EQ(read("AI.1.85"), realBytes(21.5f));
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(BridgeDriverTest, SendsWritesAsLinesAndTakesOnlyOk)
{
    ASSERT_TRUE(driver.write(&bridge.channel, bridgeCommand("AV.3.85", Type::WordType), QByteArray("\x01\x00", 2)));
    EXPECT_EQ(lines(), QList<QByteArray>{"write:2.3.85,0100\n"});
    EXPECT_FALSE(driver.hasError());

    // Refusals of the address, by the server or by the device through it,
    // fail the write alone; a reply the driver does not know is the
    // server's failure.
    const struct
    {
        const char *reply;
        DriverInterface::ErrorKind kind;
    } refusals[] = {
        {"error:invalid address\n", DriverInterface::ErrorKind::AddressRefused},
        {"error:write refused: Error from device: 2 - 40\n", DriverInterface::ErrorKind::AddressRefused},
        {"error:write failed: no answer\n", DriverInterface::ErrorKind::DeviceFailure},
        {"error:invalid command\n", DriverInterface::ErrorKind::DeviceFailure},
    };
    for (const auto &refusal : refusals) {
        bridge.reply = refusal.reply;
        EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("av.3.85"), realBytes(5.0f)));
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(refusal.reply).trimmed());
        EXPECT_EQ(driver.lastErrorKind(), refusal.kind) << refusal.reply;
        EXPECT_EQ(lines().last(), QByteArray("write:2.3.85,0000a040\n"));
    }

    bridge.reply = "OK\n";
    EXPECT_TRUE(driver.write(&bridge.channel, bridgeCommand("BV.2.85", Type::BitType), QByteArray("\x01", 1)));
    EXPECT_EQ(bridge.server->connections(), 1);

    // An address with no object type goes nowhere.
    const int sent = lines().size();
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AO.1.85"), realBytes(1.0f)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write AO.1.85 > invalid address"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(lines().size(), sent);
}

TEST_F(BridgeDriverTest, ASilentOrClosingServerFailsTheWriteAndTheNextCallConnectsAgain)
{
    bridge.reply.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AV.3.85"), realBytes(1.0f)));
    EXPECT_LT(elapsed.elapsed(), 3000);
    bridge.reply = "ok\n";
    EXPECT_TRUE(driver.write(&bridge.channel, bridgeCommand("AV.3.85"), realBytes(2.0f)));
    EXPECT_EQ(bridge.server->connections(), 2);
    // The server's end of the line is alive: no server was started.
    EXPECT_TRUE(bridge.starts.commands().isEmpty());
}

// Reading only, the driver asks the server whether it is alive once the
// probe interval has passed; a server that leaves the question unanswered
// fails the read. Its claim is this very process's, which is never ended.
TEST(BridgeDriverProbe, AQuietServerIsAskedAndASilentOneFailsTheRead)
{
    FakeBridge bridge;
    ASSERT_TRUE(bridge.start().isEmpty());
    DriverBacnetBridgeClient::Timing timing = FakeBridge::quickTiming();
    timing.probeIntervalMs = 0;
    DriverBacnetBridgeClient driver(timing);
    const CommunicatorCommand command = bridgeCommand("AI.1.85");
    ASSERT_EQ(driver.read(&bridge.channel, command), realBytes(21.5f)) << qPrintable(driver.getLastError());
    EXPECT_EQ(driver.read(&bridge.channel, command), realBytes(21.5f)) << qPrintable(driver.getLastError());
    EXPECT_TRUE(bridge.server->lines().contains("alive:\n"));

    bridge.reply.clear();
    EXPECT_TRUE(driver.read(&bridge.channel, command).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no reply from the BACnet IPC server"));
    EXPECT_TRUE(bridge.line->isHeld());
    EXPECT_TRUE(bridge.starts.commands().isEmpty());

    bridge.reply = "ok\n";
    EXPECT_EQ(driver.read(&bridge.channel, command), realBytes(21.5f)) << qPrintable(driver.getLastError());
}

TEST_F(BridgeDriverTest, StartsASessionWithOneKeyPerListedObject)
{
    const struct
    {
        QStringList addresses;
        QByteArray line;
    } cases[] = {
        {{"AI.1.85", "AI.1.77", "BV.2.85"}, "startsession:0.1,5.2\n"},
        // Objects the server does not list, or no object at all, leave no empty key.
        {{"AI.9.85", "AV.3.85"}, "startsession:2.3\n"},
        {{"AO.1.85", "AI.1", "OD.260.77", "AI.9.85"}, "startsession:8.260\n"},
        {{"AI.9.85"}, "startsession:\n"},
    };
    // The objects come from the image, which the first call attaches.
    ASSERT_FALSE(read("AI.1.85").isEmpty());
    for (const auto &entry : cases) {
        QList<CommunicatorCommand> commands;
        for (const QString &address : entry.addresses)
            commands.append(bridgeCommand(address));
        EXPECT_EQ(driver.startSessionLine(commands).toStdString(), entry.line.toStdString());
    }
}

TEST_F(BridgeDriverTest, SendsThePendingSessionBeforeTheFirstCallAndDropsItOnceSent)
{
    driver.setSessionCommand({bridgeCommand("AI.1.85"), bridgeCommand("AV.3.85"), bridgeCommand("AI.1.77")});
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(read("AI.1.85"), realBytes(21.5f));
    EXPECT_EQ(lines(), QList<QByteArray>{"startsession:0.1,2.3\n"});
    read("AI.1.85");
    EXPECT_EQ(lines().size(), 1);

    // Connected now: a session goes at once.
    driver.setSessionCommand({bridgeCommand("BV.2.85")});
    EXPECT_EQ(lines().last(), QByteArray("startsession:5.2\n"));
    driver.clearSessionCommand();
    EXPECT_EQ(lines().last(), QByteArray("endsession:\n"));
}

TEST_F(BridgeDriverTest, AFailedSessionStaysPendingUntilALaterOneOrTheEndOfTheSession)
{
    read("AI.1.85");
    bridge.reply = "error:invalid command\n";
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error:invalid command"));
    // The pending session fails the call while the server refuses it.
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_EQ(lines().size(), 2);

    bridge.reply = "ok\n";
    driver.setSessionCommand({bridgeCommand("BV.2.85")});
    EXPECT_EQ(lines().last(), QByteArray("startsession:5.2\n"));
    // The older one is not sent again.
    EXPECT_FALSE(read("AI.1.85").isEmpty());
    EXPECT_EQ(lines().size(), 3);

    bridge.reply = "error:invalid command\n";
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    bridge.reply = "ok\n";
    driver.clearSessionCommand();
    EXPECT_FALSE(read("AI.1.85").isEmpty());
    EXPECT_EQ(lines().last(), QByteArray("endsession:\n"));
}

TEST(BridgeDriverStartUp, APortNameWithoutANumberFailsEveryCallAndStartsNoServer)
{
    RecordingCommandRunner starts;
    for (const char *portName : {"/dev/ttyO", "/dev/ttyOx", "/dev/ttyO1/x", "COM0", "COM", "ETHERNET1"}) {
        DeviceSetting line(DEVICE_RS485, QString::fromLatin1(portName), 38400, 8, 0, 0);
        DriverSetting station(500, 0, 112, 0);
        Interface channel;
        channel.init(&line, &station);
        DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
        EXPECT_TRUE(driver.read(&channel, bridgeCommand("AI.1.85")).isEmpty()) << portName;
        EXPECT_FALSE(driver.write(&channel, bridgeCommand("AV.3.85"), realBytes(1.0f))) << portName;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("no serial port number in \"%1\"").arg(QLatin1String(portName)));
    }
    EXPECT_TRUE(starts.commands().isEmpty());
}

TEST(BridgeDriverStartUp, StartsTheServerForThePortWhenNoneServesIt)
{
    FakeBridge bridge;
    DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
    // No image yet: the driver makes it and starts the server, which does
    // not come.
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("restart BACnet IPC server..."));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    ASSERT_EQ(bridge.starts.commands().size(), 1);
    EXPECT_TRUE(bridge.starts.commands().first().first().endsWith(QLatin1String("/drivers/bacnet_bridge_server")));
    EXPECT_EQ(bridge.starts.commands().first().mid(1),
              (QStringList{QString::number(bridge.port), QStringLiteral("38400"), QStringLiteral("112")}));

    // A live server serves the port now: none is started again.
    ASSERT_TRUE(bridge.start().isEmpty());
    EXPECT_EQ(driver.read(&bridge.channel, bridgeCommand("AI.1.85")), realBytes(21.5f));
    DriverBacnetBridgeClient again(FakeBridge::quickTiming());
    EXPECT_EQ(again.read(&bridge.channel, bridgeCommand("AI.1.85")), realBytes(21.5f));
    EXPECT_EQ(bridge.starts.commands().size(), 1);
}

// The port numbers the other serial links give the same names: the
// panel's, below another root folder, and the PC's COM names, COM1 the
// first. (Numbers no other test's line uses.)
TEST(BridgeDriverStartUp, TakesThePortNumberOfPanelAndPcPortNames)
{
    const struct
    {
        const char *portName;
        const char *portNumber;
    } cases[] = {{"/tmp/root/dev/ttyO7", "7"}, {"/dev/ttyS995", "995"}, {"COM997", "996"}, {"COM999", "998"}};
    for (const auto &example : cases) {
        RecordingCommandRunner starts;
        DeviceSetting line(DEVICE_RS485, QString::fromLatin1(example.portName), 19200, 8, 0, 0);
        DriverSetting station(500, 0, 5, 0);
        Interface channel;
        channel.init(&line, &station);
        DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
        EXPECT_TRUE(driver.read(&channel, bridgeCommand("AI.1.85")).isEmpty());
        ASSERT_EQ(starts.commands().size(), 1) << example.portName;
        EXPECT_EQ(starts.commands().first().mid(1), (QStringList{example.portNumber, "19200", "5"})) << example.portName;
    }
}

TEST(BridgeDriverStartUp, StartsTheServerAgainWhenItsProcessHasGone)
{
    FakeBridge bridge;
    ASSERT_TRUE(bridge.start().isEmpty());
    DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
    ASSERT_EQ(driver.read(&bridge.channel, bridgeCommand("AI.1.85")), realBytes(21.5f));
    bridge.die();
    // The very next read notices, although the socket still counts as connected.
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    ASSERT_EQ(bridge.starts.commands().size(), 1);
    EXPECT_EQ(T24_V4202_BAC_SHM::GetCommError(bridge.image), QStringLiteral("restart BACnet IPC server..."));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("restart BACnet IPC server..."));
    // Calls in the pause after the start start no other server.
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AV.3.85"), realBytes(1.0f)));
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("restart BACnet IPC server..."));
    EXPECT_EQ(bridge.starts.commands().size(), 1);

    // Once the new server serves, values come again and the session goes to it.
    ASSERT_TRUE(bridge.line->take());
    bridge.server = std::make_unique<FakeLocalServer>(BacBridge::serverName(unsigned(bridge.port)),
                                                      [](const QByteArray &) { return QByteArray("ok\n"); });
    ASSERT_TRUE(bridge.server->listen());
    T24_V4202_BAC_SHM::ClearCommError(bridge.image);
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    EXPECT_TRUE(waitUntil([&] { return driver.read(&bridge.channel, bridgeCommand("AI.1.85")) == realBytes(21.5f); },
                          5000));
    EXPECT_EQ(bridge.server->lines(), QList<QByteArray>{"startsession:0.1\n"});
    EXPECT_EQ(bridge.starts.commands().size(), 1);
}

// A server that ends at once (its line does not open) leaves its reason in
// the image the driver made: the calls fail with it, the station in error,
// while the servers started again end the same way, until one serves.
TEST(BridgeDriverStartUp, AServerThatEndsAtOnceIsToldByItsReasonUntilOneServes)
{
    FakeBridge bridge;
    DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    ASSERT_EQ(bridge.starts.commands().size(), 1);
    const QString reason = QStringLiteral("failed to start server: serial line COM%1: No such file or directory")
                               .arg(bridge.port)
                               .left(int(T24_V4202_BAC_SHM::LongestErrorText));
    // What the server did before it ended.
    bridge.image.setKey(BacBridge::imageKey(QString::number(bridge.port)));
    ASSERT_TRUE(bridge.image.attach());
    T24_V4202_BAC_SHM::InitShareMemInternal(bridge.image);
    T24_V4202_BAC_SHM::SetCommError(bridge.image, reason);

    const QString told = QStringLiteral("the BACnet bridge server ended: ") + reason;
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    EXPECT_EQ(driver.getLastError(), told);
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    EXPECT_FALSE(driver.write(&bridge.channel, bridgeCommand("AV.3.85"), realBytes(1.0f)));
    EXPECT_EQ(driver.getLastError(), told);
    // The next start, once the pacing lets it, is told the same way.
    ASSERT_TRUE(waitUntil(
        [&] {
            driver.read(&bridge.channel, bridgeCommand("AI.1.85"));
            return bridge.starts.commands().size() == 2;
        },
        5000));
    EXPECT_EQ(driver.getLastError(), told);
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    EXPECT_EQ(driver.getLastError(), told);

    // A server that serves: its values, and the error gone.
    bridge.image.detach();
    ASSERT_TRUE(bridge.start().isEmpty());
    EXPECT_EQ(driver.read(&bridge.channel, bridgeCommand("AI.1.85")), realBytes(21.5f))
        << driver.getLastError().toStdString();
    EXPECT_FALSE(driver.hasError());
}

// A value that no session keeps fresh is not shown: an object read outside
// the session is polled from then on, the read waiting for its first poll;
// one the server does not poll puts the station in error. A session just
// sent is given the same while for its first polls.
TEST_F(BridgeDriverTest, AnObjectTheServerDoesNotPollPutsTheStationInError)
{
    bridge.unpoll(0, 1);
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_GE(waited.elapsed(), FakeBridge::quickTiming().firstPollMs);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read AI.1.85 > the bridge server does not poll this object"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::DeviceFailure);
    EXPECT_EQ(lines(), QList<QByteArray>{"startsession:0.1\n"});
    // Asked once: the next read fails at once.
    waited.restart();
    EXPECT_TRUE(read("AI.1.85").isEmpty());
    EXPECT_LT(waited.elapsed(), FakeBridge::quickTiming().firstPollMs);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(read("AV.3.85"), realBytes(5.0f));

    // Polled 100 ms after it was asked for: the read waited for it.
    bridge.unpoll(2, 3);
    std::thread poll([&] {
        QThread::msleep(100);
        bridge.setReal(2, 3, 6.0f);
    });
    int sent = lines().size();
    EXPECT_EQ(read("AV.3.85"), realBytes(6.0f)) << driver.getLastError().toStdString();
    poll.join();
    EXPECT_EQ(lines().mid(sent), QList<QByteArray>{"startsession:0.1,2.3\n"});

    // The link's session replaces those read outside it, and its reads wait.
    bridge.unpoll(0, 1);
    std::thread polledLater([&] {
        QThread::msleep(100);
        bridge.setReal(0, 1, 23.0f);
    });
    sent = lines().size();
    driver.setSessionCommand({bridgeCommand("AI.1.85")});
    EXPECT_EQ(read("AI.1.85"), realBytes(23.0f)) << driver.getLastError().toStdString();
    polledLater.join();
    EXPECT_EQ(lines().mid(sent), QList<QByteArray>{"startsession:0.1\n"});
}

// Another local account made the port's image and its lock first, open to
// everyone, and holds the lock: the driver and the server refuse it with
// the reason, wait on nothing and start no server; the image stays as
// that account wrote it.
TEST(BridgeDriverStartUp, AnImageAnotherAccountMadeIsRefusedByDriverAndServer)
{
    ForeignPlant plant;
    ASSERT_TRUE(plant.isValid());
    RecordingCommandRunner starts;
    FakeBridge bridge;
    const QString key = BacBridge::imageKey(QString::number(bridge.port));
    const int size = int(T24_V4202_BAC_SHM::ImageSize);
    ASSERT_TRUE(plant.plantSegment(key, size, '\x5A', 30000));

    QElapsedTimer took;
    took.start();
    DriverBacnetBridgeClient driver(FakeBridge::quickTiming());
    EXPECT_TRUE(driver.read(&bridge.channel, bridgeCommand("AI.1.85")).isEmpty());
    EXPECT_TRUE(driver.getLastError().startsWith(QLatin1String("the BACnet bridge image is refused: ")))
        << qPrintable(driver.getLastError());
    QSharedMemory server;
    EXPECT_FALSE(T24_V4202_BAC_SHM::InitShareMem(server, key, size));
    EXPECT_FALSE(server.isAttached());
    EXPECT_LT(took.elapsed(), 10000) << "waited on another account's lock";
    EXPECT_TRUE(starts.commands().isEmpty());
    EXPECT_TRUE(plant.segmentHoldsOnly(key, size, '\x5A'));
}
