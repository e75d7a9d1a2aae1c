// The gaming driver with its server link and board listener between the
// scripted board on a pty and the scripted back-office server on
// 127.0.0.1: a member's card through to the filled buffers, service calls,
// credit requests and QR codes, the carousel port, and a server that goes
// quiet, only pings, answers stale or not at all, or sends what does not
// decode.
#include "commandrunner.h"
#include "connectionpacing.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverecmmcu.h"
#include "heldport.h"
#include "machinechanges.h"
#include "serialdevicelink.h"
#include "serverlistener.h"
#include "streamchannel.h"
#include "waituntil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Type = CommunicatorCommand::DataType;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// What a carousel client receives, within 10 s, until `size` bytes came
// or the connection closed.
QByteArray receivedUpTo(QTcpSocket &client, int size)
{
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    while (received.size() < size && client.state() == QAbstractSocket::ConnectedState && !waited.hasExpired(10000)) {
        if (client.waitForReadyRead(100))
            received += client.readAll();
    }
    return received;
}

// The server's body pattern: byte k is (k * 7 + 3) mod 128.
QByteArray pattern(int from, int count)
{
    QByteArray bytes;
    for (int k = from; k < from + count; ++k)
        bytes.append(char((k * 7 + 3) % 128));
    return bytes;
}

// The threads of this process.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

CommunicatorCommand command(const char *address, Type type = Type::ByteType, int length = 1)
{
    return driverCommand(address, type, length);
}

// The driver with a server link whose carousel port is any free one and
// which the test may use from the outside.
class LinkedDriver : public DriverEcmMcu
{
public:
    ServerListener *listener = nullptr;

protected:
    std::unique_ptr<ServerLink> createServerLink(AbstractDeviceInterface *channel) override
    {
        ServerListener::Settings settings;
        settings.carouselAddress = QHostAddress::LocalHost;
        settings.carouselPort = 0;
        auto link = std::make_unique<ServerListener>(this, settings);
        link->setDeviceInterface(channel);
        listener = link.get();
        return link;
    }
};

class GamingDeviceLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MachineChanges::setListener([this](const QString &change) {
            QMutexLocker lock(&m_changesLock);
            m_changes.append(change);
        });
        ASSERT_NO_FATAL_FAILURE(board.start());
        ASSERT_TRUE(server.startTcp()) << qPrintable(server.lastError());
        driver = std::make_unique<LinkedDriver>();
        ASSERT_TRUE(driver->initialize(&board.channel));
    }

    void TearDown() override
    {
        driver.reset();
        MachineChanges::setListener({});
    }

    QByteArray read(const char *address, Type type = Type::ByteType, int length = 1)
    {
        return driver->read(&board.channel, command(address, type, length));
    }
    bool write(const char *address, const QByteArray &data, Type type = Type::ByteType, int length = 1)
    {
        return driver->write(&board.channel, command(address, type, length), data);
    }
    bool reads(const char *address, const QByteArray &value, Type type = Type::ByteType, int length = 1,
               int waitMs = 5000)
    {
        return waitUntil([&] { return read(address, type, length) == value; }, waitMs);
    }

    void connectServer()
    {
        const quint16 port = server.tcpPort();
        ASSERT_TRUE(write("Server_IP0", hex("7f")));
        ASSERT_TRUE(write("Server_IP1", hex("00")));
        ASSERT_TRUE(write("Server_IP2", hex("00")));
        ASSERT_TRUE(write("Server_IP3", hex("01")));
        QByteArray portBytes(4, '\0');
        portBytes[0] = char(port & 0xFF);
        portBytes[1] = char(port >> 8);
        ASSERT_TRUE(write("HMI2Server_Port0", portBytes, Type::DWordType));
        ASSERT_EQ(read("ConnectNetServer0"), hex("01"));
    }

    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(connectServer());
        ASSERT_TRUE(write("PageIndex1", hex("01")));
        ASSERT_TRUE(board.device
                        .control({{"op", "card"}, {"status", 1}, {"identity", "member-1"}, {"card", "card-0001"}})
                        .value("ok")
                        .toBool());
        ASSERT_TRUE(reads("CardInfo1", hex("00")));
    }

    int requestsLike(const QString &start)
    {
        int count = 0;
        for (const QString &request : server.requests())
            count += request.startsWith(start);
        return count;
    }

    bool behave(const char *ping, bool answer)
    {
        return server.control({{"op", "behave"}, {"ping", ping}, {"answer", answer}}).value("ok").toBool();
    }

    QStringList changes()
    {
        QMutexLocker lock(&m_changesLock);
        return m_changes;
    }

    RecordingCommandRunner commands;
    SerialDeviceLink board{QStringLiteral("gaming/egmboard.py"), {QStringLiteral("--life-ms"), QStringLiteral("200")},
                           9600, DriverSetting(200, 0, 0, 0)};
    ScriptedDevice server{QStringLiteral("gaming/backoffice.py")};
    std::unique_ptr<LinkedDriver> driver;

private:
    QMutex m_changesLock;
    QStringList m_changes;
};

TEST_F(GamingDeviceLink, NothingIsTriedBeforeAddressAndPort)
{
    EXPECT_EQ(read("ConnectNetServer0"), hex("00"));
    EXPECT_EQ(server.acceptedConnections(), 0);
}

TEST_F(GamingDeviceLink, CardInsertSignsTheMemberInAndFillsTheBuffers)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e4430000000301")), 1);
    EXPECT_EQ(read("CardInfo2", Type::BlockType, 8), "member-1");
    EXPECT_EQ(read("CardInfo34", Type::BlockType, 9), "card-0001");
    // The profile and the promotion follow the sign-in.
    ASSERT_TRUE(reads("CardInfo76", pattern(67, 32), Type::BlockType, 32));
    EXPECT_EQ(read("CreditCondition40", Type::BlockType, 96), pattern(181, 96));
    ASSERT_TRUE(reads("PromotionalInfo528", pattern(2, 800), Type::BlockType, 800));
    EXPECT_EQ(read("PromotionalInfo0", Type::BlockType, 400), pattern(68, 400));
    EXPECT_EQ(read("ConnectEGM"), hex("01"));
}

// The server's answers cut into reads, or behind bytes before their magic:
// the member signs in all the same.
TEST_F(GamingDeviceLink, ASignInAnswerInPiecesOrBehindStrayBytesSignsTheMemberIn)
{
    const struct
    {
        const char *name;
        const char *mode;
        QJsonObject parameters;
    } cases[] = {
        {"in two reads, 200 ms apart", "split", {{"at", 100}, {"pause_ms", 200}}},
        {"in five pieces", "split", {{"at", QJsonArray{1, 5, 9, 300}}, {"pause_ms", 50}}},
        {"behind stray bytes", "junk", {{"hex", "005a5a"}}},
    };
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(write("PageIndex1", hex("01")));
    int card = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject parameters = c.parameters;
        // The answer to the card message: the sign-in.
        parameters.insert(QStringLiteral("kind"), QStringLiteral("0301"));
        ASSERT_TRUE(server.fault(QLatin1String(c.mode), 1, parameters));
        const QByteArray cardId = "card-000" + QByteArray::number(++card);
        ASSERT_TRUE(board.device
                        .control({{"op", "card"}, {"status", 1}, {"identity", "member-1"},
                                  {"card", QString::fromLatin1(cardId)}})
                        .value("ok")
                        .toBool());
        EXPECT_TRUE(reads("CardInfo34", cardId, Type::BlockType, 9));
        EXPECT_TRUE(reads("CardInfo1", hex("00")));
        EXPECT_EQ(read("ErrorCode", Type::DWordType), hex("00000000"));
        // Out again, for the next card.
        ASSERT_TRUE(board.device.control({{"op", "card"}, {"status", 2}}).value("ok").toBool());
        ASSERT_TRUE(reads("CardInfo0", hex("02")));
    }
}

TEST_F(GamingDeviceLink, ServiceCallIsAnsweredAndCancelled)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(write("Service_Call0", hex("01")));
    ASSERT_TRUE(reads("Service_Call0", hex("0100"), Type::ByteType, 2));
    ASSERT_TRUE(write("Service_Call0", hex("01")));
    ASSERT_TRUE(reads("Service_Call0", hex("0001"), Type::ByteType, 2));
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e4040000000207")), 2);
}

TEST_F(GamingDeviceLink, CreditWithdrawIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(write("CreditWithdrawDepositAction1", hex("1027000000000000"), Type::QWordType));
    ASSERT_TRUE(write("CreditWithdrawDepositAction0", hex("01")));
    ASSERT_TRUE(reads("Server_Result0", hex("01")));
    const QStringList credits = server.requests().filter(QStringLiteral("e1e2e3e43b0000000206"));
    ASSERT_EQ(credits.size(), 1);
    EXPECT_TRUE(credits.first().contains(QStringLiteral("01") + "1027000000000000" + QString(32, '0')));
}

TEST_F(GamingDeviceLink, QrCodeRequestIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(write("QRCode", hex("0041424344"), Type::BlockType, 5));
    ASSERT_TRUE(reads("QRCode", QByteArray(1, '\0') + "ABCD", Type::BlockType, 69));
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e406000000020d41424344")), 1);
}

TEST_F(GamingDeviceLink, CarouselPortFlushesAndRestartsThroughTheSeam)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    QTcpSocket carousel;
    carousel.connectToHost(QHostAddress::LocalHost, driver->listener->carouselPort());
    ASSERT_TRUE(carousel.waitForConnected(2000));
    // An unknown order has no reply; one that came late would come before
    // the next order's on the one connection. The listener takes the bytes
    // of a read as one order: the next goes after a pause.
    carousel.write(hex("e002"));
    carousel.flush();
    EXPECT_FALSE(carousel.waitForReadyRead(300)) << "an unknown order is answered";
    const struct {
        const char *order;
        const char *reply;
    } cases[] = {{"e001", "e00101"}, {"e000", "e00001"}};
    for (const auto &c : cases) {
        carousel.write(hex(c.order));
        carousel.flush();
        const QByteArray expected = hex(c.reply);
        EXPECT_EQ(receivedUpTo(carousel, expected.size()).toHex(), expected.toHex()) << c.order;
    }
    EXPECT_TRUE(waitUntil([&] { return changes().contains(QStringLiteral("reboot")); }, 2000));
    // The driver's flush when made and the carousel's; the restart is a
    // change of the machine, simulated before any runner sees it.
    EXPECT_EQ(commands.commands(), (QList<QStringList>{{"sync"}, {"sync"}}));
}

TEST_F(GamingDeviceLink, SilentServerIsDroppedAndReconnected)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(behave("none", false));
    EXPECT_TRUE(reads("ConnectNetServer0", hex("00"), Type::ByteType, 1, 8000));
    // The next tick tries again and the server is there.
    ASSERT_TRUE(behave("life", true));
    EXPECT_TRUE(reads("ConnectNetServer0", hex("01"), Type::ByteType, 1, 3000));
    EXPECT_GE(server.acceptedConnections(), 2);
}

TEST_F(GamingDeviceLink, ServerSendingOnlyEmptyMessagesIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(behave("empty", true));
    EXPECT_TRUE(reads("ConnectNetServer0", hex("00"), Type::ByteType, 1, 8000));
}

TEST_F(GamingDeviceLink, StaleServiceCallAnswerIsIgnoredAndTheResendAccepted)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(server.fault(QStringLiteral("stale_sequence"), 1, {{"kind", "0207"}}));
    ASSERT_TRUE(write("Service_Call0", hex("01")));
    EXPECT_FALSE(reads("Service_Call0", hex("0100"), Type::ByteType, 2, 2000));
    EXPECT_TRUE(reads("Service_Call0", hex("0100"), Type::ByteType, 2, 3000));
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e4040000000207")), 2);
}

TEST_F(GamingDeviceLink, UnansweredServiceCallIsGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(server.fault(QStringLiteral("silence"), 4, {{"kind", "0207"}}));
    ASSERT_TRUE(write("Service_Call0", hex("01")));
    EXPECT_EQ(read("Service_Call0", Type::ByteType, 2), hex("0000"));
    EXPECT_FALSE(reads("Service_Call0", hex("0001"), Type::ByteType, 2, 10000));
    EXPECT_TRUE(reads("Service_Call0", hex("0001"), Type::ByteType, 2, 4000));
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e4040000000207")), 4);
}

TEST_F(GamingDeviceLink, UndecodableServerMessageSetsTheErrorCode)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(server.control({{"op", "push"}, {"hex", "e1e2e3e4030000007f0000"}}).value("ok").toBool());
    EXPECT_TRUE(reads("ErrorCode", hex("0000ff02"), Type::DWordType));
}

TEST_F(GamingDeviceLink, GpioAndEgmDataCrossTheBoardLine)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(write("GPIOOut", hex("01")));
    EXPECT_TRUE(waitUntil([&] { return board.device.get(QStringLiteral("GPIO_OUT"), 0, 1) == QList<int>{1}; }));
    ASSERT_TRUE(board.device.control({{"op", "gpio"}, {"state", 1}}).value("ok").toBool());
    EXPECT_TRUE(reads("GPIOIn", hex("01")));
    ASSERT_TRUE(board.device.control({{"op", "egm"}, {"hex", "a0b0"}}).value("ok").toBool());
    EXPECT_TRUE(waitUntil([&] { return requestsLike(QStringLiteral("e1e2e3e40300000001a0b0")) == 1; }));
}

TEST_F(GamingDeviceLink, ReleasingTheChannelEndsBothThreadsAndTheNextAccessStartsThemAgain)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    const int running = threadCount();
    driver->releaseChannel(&board.channel);
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= running - 2; }, 2000)) << threadCount() << " of " << running;
    EXPECT_EQ(driver->read(nullptr, command("ConnectNetServer0")), hex("00"));
    // The next access on the channel brings the link back to the server.
    EXPECT_EQ(read("ConnectNetServer0"), hex("01"));
    EXPECT_EQ(server.acceptedConnections(), 2);
}

TEST_F(GamingDeviceLink, MessagesWhileTheServerIsAwayAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(server.goAway(2500));
    ASSERT_TRUE(reads("ConnectNetServer0", hex("00"), Type::ByteType, 1, 8000));
    ASSERT_TRUE(write("QRCode", hex("0057585958"), Type::BlockType, 5));
    ASSERT_TRUE(reads("ConnectNetServer0", hex("01"), Type::ByteType, 1, 10000));
    QThread::msleep(300);
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e406000000020d")), 0);
}

// Only the back-office server's address and the listed peers may use the
// carousel port.
TEST_F(GamingDeviceLink, CarouselPortServesOnlyTheServerAndListedPeers)
{
    StreamChannel line;
    const struct {
        QList<QHostAddress> peers;
        QByteArray reply;
    } cases[] = {{{}, ""}, {{QHostAddress::LocalHost}, hex("e00101")}};
    for (const auto &c : cases) {
        ServerListener::Settings settings;
        settings.carouselAddress = QHostAddress::LocalHost;
        settings.carouselPort = 0;
        settings.carouselPeers = c.peers;
        ServerListener link(driver.get(), settings);
        link.setDeviceInterface(&line);
        // A server elsewhere: the client on 127.0.0.1 is not it.
        EXPECT_FALSE(link.connectToServer(0x7f000002, 9));
        QTcpSocket carousel;
        carousel.connectToHost(QHostAddress::LocalHost, link.carouselPort());
        ASSERT_TRUE(carousel.waitForConnected(2000));
        carousel.write(hex("e001"));
        carousel.flush();
        // A refused client's connection is closed; a listed one's order is
        // answered.
        const bool refused = c.reply.isEmpty();
        const QByteArray reply = receivedUpTo(carousel, refused ? std::numeric_limits<int>::max() : c.reply.size());
        EXPECT_EQ(reply.toHex(), c.reply.toHex()) << c.peers.size();
        EXPECT_EQ(carousel.state() != QAbstractSocket::ConnectedState, refused) << c.peers.size();
    }
}

TEST_F(GamingDeviceLink, ServerDataOfClassOneGoesToTheBoard)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    ASSERT_TRUE(server.control({{"op", "push"}, {"hex", "e1e2e3e40300000001c1c2"}}).value("ok").toBool());
    EXPECT_TRUE(waitUntil([&] { return board.device.requests().contains(QStringLiteral("e1e2e3e40300000001c1c2")); }))
        << qPrintable(board.device.requests().join('\n'));
}

TEST_F(GamingDeviceLink, DestroyingTheDriverEndsItsThreads)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    const int running = threadCount();
    driver.reset();
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= running - 2; }, 2000)) << threadCount() << " of " << running;
}

TEST_F(GamingDeviceLink, ScriptedBoardFramesAreTakenAsTheirFormSays)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    auto order = [&](const QJsonObject &o) { return board.device.control(o).value("ok").toBool(); };
    // Neither a state 2 nor the output form sets the input.
    ASSERT_TRUE(order({{"op", "gpio"}, {"state", 2}}));
    ASSERT_TRUE(order({{"op", "gpio"}, {"line", 0}, {"state", 1}}));
    EXPECT_FALSE(reads("GPIOIn", hex("01"), Type::ByteType, 1, 500));
    ASSERT_TRUE(order({{"op", "gpio"}, {"state", 1}}));
    EXPECT_TRUE(reads("GPIOIn", hex("01")));

    // Off the sign-in page a card is neither recorded nor sent.
    ASSERT_TRUE(order({{"op", "card"}, {"status", 1}, {"identity", "member-2"}, {"card", "card-0002"}}));
    EXPECT_FALSE(reads("CardInfo0", hex("01"), Type::ByteType, 1, 500));
    EXPECT_EQ(requestsLike(QStringLiteral("e1e2e3e443000000")), 0);

    // Two magics in one read: the older one is dropped.
    ASSERT_TRUE(order({{"op", "send"}, {"hex", "e1e2e3e4e1e2e3e40300000001e1f1"}}));
    EXPECT_TRUE(waitUntil([&] { return requestsLike(QStringLiteral("e1e2e3e40300000001e1f1")) == 1; }));

    // Signed in, then the card comes out: the server signs the member out.
    ASSERT_TRUE(write("PageIndex1", hex("01")));
    ASSERT_TRUE(order({{"op", "card"}, {"status", 1}, {"identity", "member-2"}, {"card", "card-0002"}}));
    ASSERT_TRUE(reads("CardInfo1", hex("00")));
    ASSERT_TRUE(order({{"op", "card"}, {"status", 2}}));
    EXPECT_TRUE(reads("CardInfo0", hex("02")));
    EXPECT_EQ(read("CardInfo1"), hex("01"));
}

TEST_F(GamingDeviceLink, UnansweredLogoutIsResentAndGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString withdrawal = QStringLiteral("e1e2e3e443000000030102");
    ASSERT_TRUE(server.fault(QStringLiteral("silence"), 10, {{"kind", "0301"}}));
    ASSERT_TRUE(board.device.control({{"op", "card"}, {"status", 2}}).value("ok").toBool());
    // Sent at once, then again about 2, 4, 6 and 8 s later.
    EXPECT_TRUE(waitUntil([&] { return requestsLike(withdrawal) == 3; }, 6000));
    EXPECT_EQ(read("CardInfo1"), hex("00"));
    EXPECT_TRUE(reads("CardInfo0", hex("02"), Type::ByteType, 1, 8000));
    EXPECT_EQ(read("CardInfo1"), hex("01"));
    EXPECT_EQ(requestsLike(withdrawal), 5);
}

TEST_F(GamingDeviceLink, ALostServerIsTriedAgainEachSecond)
{
    ASSERT_NO_FATAL_FAILURE(connectServer());
    // Away for a few seconds: the link is back with the first attempt
    // after its return, not a long idle cycle later. Long enough for four
    // attempts after the loss was read though one came late.
    ASSERT_TRUE(server.goAway(5500));
    ASSERT_TRUE(reads("ConnectNetServer0", hex("00"), Type::ByteType, 1, 3000));
    const int attemptsAtLoss = driver->listener->connectAttempts();
    ASSERT_TRUE(reads("ConnectNetServer0", hex("01"), Type::ByteType, 1, 15000));
    EXPECT_GE(driver->listener->connectAttempts() - attemptsAtLoss, 4);
}

// A back office that refuses connections is tried at most once a second,
// however often the panel writes the server's address.
TEST_F(GamingDeviceLink, ARefusingServerIsTriedAtMostOnceASecond)
{
    const HeldPort refusing;
    const quint16 refusingPort = refusing.port();

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(write("Server_IP0", hex("7f")));
    ASSERT_TRUE(write("Server_IP1", hex("00")));
    ASSERT_TRUE(write("Server_IP2", hex("00")));
    QByteArray portBytes(4, '\0');
    portBytes[0] = char(refusingPort & 0xFF);
    portBytes[1] = char(refusingPort >> 8);
    ASSERT_TRUE(write("HMI2Server_Port0", portBytes, Type::DWordType));
    const auto withinRule = [&] {
        return driver->listener->connectAttempts() <= 1 + elapsed.elapsed() / ConnectionPacing::MinimumPauseMs;
    };
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(write("Server_IP3", hex("01")));
        ASSERT_TRUE(withinRule()) << driver->listener->connectAttempts() << " attempts in " << elapsed.elapsed()
                                  << " ms";
    }
    // The check goes on trying without the panel's writes.
    ASSERT_TRUE(waitUntil([&] { return driver->listener->connectAttempts() >= 4; }, 20000));
    EXPECT_TRUE(withinRule()) << driver->listener->connectAttempts() << " attempts in " << elapsed.elapsed() << " ms";
    EXPECT_EQ(read("ConnectNetServer0"), hex("00"));
}

} // namespace
