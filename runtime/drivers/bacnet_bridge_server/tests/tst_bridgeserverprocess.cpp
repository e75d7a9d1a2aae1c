// bacnet_bridge_server as the bridge driver runs it: on a pty whose far end
// is the MS/TP relay to npm @bacnet-js/client's device (device 260 with
// analog input 1 at 21.5 and the writable analog output 2), read through
// its image and commanded through socat.
#include "bridgeline.h"
#include "dissectedframes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <cstring>

#include <unistd.h>
#include <optional>

using Image = T24_V4202_BAC_SHM;

namespace {

// A server process starts, makes its image or ends within this, which on
// a loaded machine beside the other servers' devices is well over 10 s.
constexpr int ServerStartMs = 30000;
// Token passing settles and the device answers Who-Is within this.
constexpr int ServingMs = 45000;
constexpr int DeviceSearchEndsMs = 45000;
// A silent device is given up after the stack's retries of each poll's
// properties, which alone take most of 20 s on a loaded machine.
constexpr int FailureSeenMs = 45000;
// A device that answers again rejoins the token ring before a poll reads
// it: on a loaded machine that may take as long as seeing it fail twice.
constexpr int RecoverySeenMs = 2 * FailureSeenMs;
// A write's reply waits for the device, behind a poll in progress.
constexpr int WriteReplyMs = 15000;
// Under ThreadSanitizer the server's process runs a thread of the
// runtime's own beside the program's, and keeps shadow memory beside each
// page the program touches, up to several times its size (a line kept
// whole, 1 MB, still shows as more than the bound).
#if defined(__SANITIZE_THREAD__)
constexpr int RuntimeThreads = 1;
constexpr int ShadowedMemory = 4;
#else
constexpr int RuntimeThreads = 0;
constexpr int ShadowedMemory = 1;
#endif

struct Read
{
    int type;
    int instance;
    double startMs;
    double endMs;
};

class BridgeServerProcessTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(QStringLiteral(HMI_BRIDGE_SERVER))); }

    void open(const QStringList &relayOptions = {})
    {
        const QString failure = line.open(relayOptions);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    void startServing()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        line.startServer();
        ASSERT_TRUE(line.attachImage(ServerStartMs)) << line.output().toStdString();
        ASSERT_TRUE(waitUntil([this] { return line.serving(); }, ServingMs))
            << Image::GetCommError(line.image()).toStdString() << '\n' << line.output().toStdString();
    }

    std::optional<float> real(uint32_t type, uint32_t instance, uint32_t property)
    {
        if (!line.image().lock())
            return std::nullopt;
        std::optional<float> value;
        const Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(line.base(), type, instance);
        const unsigned char *record =
            entry ? Image::FindObjectValue(line.base(), entry->blockOffset, property) : nullptr;
        if (record && record[0] == BACnet::BACNET_APPLICATION_TAG_REAL) {
            float number;
            std::memcpy(&number, record + 4, sizeof number);
            value = number;
        }
        line.image().unlock();
        return value;
    }
    // Whether the image marks the object polled for a session.
    bool markedPolled(uint32_t type, uint32_t instance)
    {
        Image::ImageLock lock(line.image());
        const Image::ObjectInstanceEntry *entry =
            lock.base() ? Image::FindObjectInstancesPtr(lock.base(), type, instance) : nullptr;
        return entry && (entry->flags & Image::Polled);
    }
    // How many of `reads` are of the object.
    static int readsOf(const QList<Read> &reads, int type, int instance)
    {
        return int(std::count_if(reads.cbegin(), reads.cend(),
                                 [&](const Read &read) { return read.type == type && read.instance == instance; }));
    }
    QString errorText() { return Image::GetCommError(line.image()); }
    bool raised() { return Image::HasCommError(line.image()); }

    // The reads of objects the relay saw after its first `skip` requests:
    // consecutive requests for one object make one read.
    QList<Read> reads(int skip)
    {
        const QJsonArray requests = line.relay->control({{"op", "requests"}}).value("requests").toArray();
        const QJsonArray answers = line.relay->control({{"op", "answers"}}).value("answers").toArray();
        QList<Read> result;
        for (int i = skip; i < requests.size(); ++i) {
            const QJsonObject request = requests.at(i).toObject();
            const int type = request.value("type").toInt(-1);
            const int instance = request.value("instance").toInt(-1);
            const double endMs = answerAfter(answers, request.value("invoke").toInt(), request.value("ms").toDouble());
            if (!result.isEmpty() && result.last().type == type && result.last().instance == instance) {
                result.last().endMs = endMs;
                continue;
            }
            result.append({type, instance, request.value("ms").toDouble(), endMs});
        }
        return result;
    }
    int requestCount() { return line.relay->control({{"op", "requests"}}).value("requests").toArray().size(); }

    BridgeLine line;

private:
    static double answerAfter(const QJsonArray &answers, int invoke, double fromMs)
    {
        for (const QJsonValue &value : answers) {
            const QJsonObject answer = value.toObject();
            if (answer.value("invoke").toInt() == invoke && answer.value("ms").toDouble() >= fromMs)
                return answer.value("ms").toDouble();
        }
        return -1;
    }
};

} // namespace

TEST_F(BridgeServerProcessTest, FillsTheImageAndServesSessionsAndWrites)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // Every object with its values, the device name in the head.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(line.base()) + 12), QByteArray("T24-V42BAC"));
    EXPECT_EQ(*Image::ObjectTypeCountPtr(line.base()), 3u);
    EXPECT_EQ(real(0, 1, 85), std::optional<float>(21.5f));
    EXPECT_EQ(real(1, 2, 85), std::optional<float>(0.0f));
    const Image::ObjectInstanceEntry *device = Image::FindObjectInstancesPtr(line.base(), 8u, 260u);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(Image::FindObjectValue(line.base(), device->blockOffset, 77), nullptr);
    EXPECT_EQ(Image::GetDriverProcessID(line.image()), line.server.processId());

    // Only this user may reach the command socket.
    const QFileInfo socket(line.socketPath());
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    EXPECT_EQ(line.command("hello\n"), QByteArray("error:invalid command\n"));
    EXPECT_EQ(line.command("write:9.9.85,01\n"), QByteArray("error:invalid address\n"));
    EXPECT_EQ(line.command("startsession:0.1,,8.5\n"), QByteArray());
    // Two lines in one chunk get two answers.
    EXPECT_EQ(line.command("hello\nendsession:\n"), QByteArray("error:invalid command\nok\n"));

    const int before = requestCount();
    EXPECT_EQ(line.host().command("startsession:0.1,1.2,8.260\n"), QByteArray("ok\n"));
    ASSERT_TRUE(waitUntil([&] { return reads(before).size() >= 7; }, 30000));
    const QList<Read> polled = reads(before);
    const int expected[3][2] = {{0, 1}, {1, 2}, {8, 260}};
    for (int i = 0; i + 1 < polled.size(); ++i) {
        EXPECT_EQ(polled[i].type, expected[i % 3][0]) << i;
        EXPECT_EQ(polled[i].instance, expected[i % 3][1]) << i;
        ASSERT_GE(polled[i].endMs, 0) << i;
        // The pause runs from the end of one read to the start of the next.
        EXPECT_GE(polled[i + 1].startMs - polled[i].endMs, 29.9) << i;
    }

    // A write is answered once the device took it.
    EXPECT_EQ(line.command("write:1.2.85,0000a040\n", WriteReplyMs), QByteArray("ok\n"));
    EXPECT_TRUE(line.device.process->output(QProcess::StandardOutput).contains("write 1:2 85 5"))
        << line.device.process->output(QProcess::StandardOutput).toStdString();
    EXPECT_TRUE(waitUntil([&] { return real(1, 2, 85) == std::optional<float>(5.0f); }, 10000));
    EXPECT_FALSE(raised()) << errorText().toStdString();

    // Every frame on the line as tshark's MS/TP dissector reads it.
    QList<QByteArray> frames;
    for (const QJsonValue &value : line.relay->control({{"op", "frames"}}).value("frames").toArray()) {
        const QJsonObject frame = value.toObject();
        if (frame.value("status").toString() == "good")
            frames.append(QByteArray::fromHex(frame.value("frame").toString().toLatin1()));
    }
    ASSERT_GT(frames.size(), 20);
    const DissectedFrames dissected = dissectMstpFrames(frames);
    EXPECT_TRUE(dissected.isClean()) << dissected.text.right(3000).toStdString();

    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0) << line.output().toStdString();
    EXPECT_TRUE(line.ipcClean());
}

TEST_F(BridgeServerProcessTest, WithAnObjectListArgumentKeepsObjectsWithoutValues)
{
    ASSERT_NO_FATAL_FAILURE(open());
    line.startServer({QStringLiteral("38400"), QString::number(BridgeLine::ServerStation), QStringLiteral("0.0,1.3")});
    ASSERT_TRUE(line.attachImage(ServerStartMs));
    ASSERT_TRUE(waitUntil([this] { return line.serving(); }, ServingMs)) << errorText().toStdString();
    for (const auto &object : {std::pair<uint32_t, uint32_t>{0, 1}, {1, 2}, {8, 260}}) {
        const Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(line.base(), object.first, object.second);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->blockOffset, 0u);
        EXPECT_EQ(entry->blockSize, 0u);
    }
    EXPECT_EQ(line.command("write:0.1.85,0000a040\n"), QByteArray("error:invalid address\n"));
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
    EXPECT_TRUE(line.ipcClean());
}

TEST_F(BridgeServerProcessTest, ADeviceThatNeverAnswersEndsTheServerWithAFailure)
{
    open({QStringLiteral("--muted")});
    QElapsedTimer elapsed;
    elapsed.start();
    line.startServer();
    ASSERT_TRUE(line.attachImage(ServerStartMs));
    ASSERT_TRUE(waitUntil([this] { return line.madeByServer(); }, ServerStartMs));
    EXPECT_EQ(line.exitCode(DeviceSearchEndsMs), 1) << line.output().toStdString();
    EXPECT_GE(elapsed.elapsed(), 29000);
    EXPECT_TRUE(line.output().contains(QStringLiteral("failed to find device"))) << line.output().toStdString();
    // The server is gone: its image is read as it was left.
    EXPECT_EQ(line.base()[Image::ErrorFlagOffset], 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(line.base()) + Image::ErrorTextOffset, "failed to find device");
    EXPECT_TRUE(line.ipcClean());
}

TEST_F(BridgeServerProcessTest, AnEmptyObjectListEndsTheServerWithAFailure)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(line.relay->control({{"op", "object_count"}, {"value", 0}}).value("ok").toBool());
    line.startServer();
    ASSERT_TRUE(line.attachImage(ServerStartMs));
    ASSERT_TRUE(waitUntil([this] { return line.madeByServer(); }, ServerStartMs));
    EXPECT_EQ(line.exitCode(ServingMs), 1) << line.output().toStdString();
    EXPECT_TRUE(line.output().contains(QStringLiteral("failed to fetch object list count")));
    EXPECT_STREQ(reinterpret_cast<const char *>(line.base()) + Image::ErrorTextOffset,
                 "failed to fetch object list count");
    EXPECT_TRUE(line.ipcClean());
}

TEST_F(BridgeServerProcessTest, APriorityThatCannotBeRaisedEndsTheServerBeforeAnything)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QProcessEnvironment refusing;
    refusing.insert(QStringLiteral("HMI_PRIORITY_REFUSED"), QStringLiteral("1"));
    line.startServer({QStringLiteral("38400"), QString::number(BridgeLine::ServerStation)}, refusing);
    EXPECT_EQ(line.exitCode(10000), 1);
    EXPECT_EQ(line.output(), QStringLiteral("internal error\n"));
    line.image().setKey(BacBridge::imageKey(QString::number(line.port)));
    EXPECT_FALSE(line.image().attach(QSharedMemory::ReadOnly));
}

TEST_F(BridgeServerProcessTest, APortThatDoesNotOpenEndsTheServerWithAFailure)
{
    // No device and no line: the port's device file is missing.
    line.startServer();
    EXPECT_EQ(line.exitCode(10000), 1);
    // With the reason, which the image keeps for a driver that holds it.
    EXPECT_EQ(line.output(),
              QStringLiteral("failed to start server: serial line COM%1: No such file or directory\n").arg(line.port));
    // Nobody held the image: it went with the server.
    line.image().setKey(BacBridge::imageKey(QString::number(line.port)));
    EXPECT_FALSE(line.image().attach(QSharedMemory::ReadOnly));

    // An image held from before the start, as a driver holds it, keeps the
    // reason once the server has ended.
    QSharedMemory held(BacBridge::imageKey(QString::number(line.port)));
    ASSERT_TRUE(held.create(int(Image::ImageSize)));
    line.startServer();
    EXPECT_EQ(line.exitCode(10000), 1);
    EXPECT_TRUE(Image::HasCommError(held));
    EXPECT_EQ(Image::GetCommError(held),
              QStringLiteral("failed to start server: serial line COM%1: No such file or directory")
                  .arg(line.port)
                  .left(int(Image::LongestErrorText)));
}

TEST_F(BridgeServerProcessTest, AnyOtherArgumentCountGetsTheUsage)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("38400")},
                                         QStringList{QStringLiteral("38400"), QStringLiteral("112"),
                                                     QStringLiteral("0.0"), QStringLiteral("extra")}}) {
        QProcess server;
        server.start(QStringLiteral(HMI_BRIDGE_SERVER), QStringList{QStringLiteral("2")} + arguments);
        ASSERT_TRUE(server.waitForFinished(ServerStartMs));
        EXPECT_EQ(server.exitCode(), 0);
        const QStringList lines = QString::fromLatin1(server.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" COM_PORT_NUMBER BAUDRATE SOURCE_ADDRESS")));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Example 1:")) && lines[1].endsWith(QStringLiteral(" 2 38400 112")));
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" 2 38400 112 0.0,1.3")));
    }
}

TEST_F(BridgeServerProcessTest, ADeviceThatStopsAnsweringRaisesTheFlagUntilItAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(line.host().command("startsession:0.1\n"), QByteArray("ok\n"));
    ASSERT_TRUE(line.relay->control({{"op", "mute"}, {"on", true}}).value("ok").toBool());
    ASSERT_TRUE(waitUntil([this] { return raised(); }, FailureSeenMs));
    EXPECT_EQ(errorText(), QStringLiteral("failed to fetch properties: OBJECT_ANALOG_INPUT:1"));
    EXPECT_EQ(real(0, 1, 85), std::optional<float>(21.5f));
    ASSERT_TRUE(line.relay->control({{"op", "mute"}, {"on", false}}).value("ok").toBool());
    EXPECT_TRUE(waitUntil([this] { return !raised(); }, RecoverySeenMs))
        << errorText().toStdString() << '\n' << line.output().toStdString();
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
    EXPECT_TRUE(line.ipcClean());
}

// A refusal is the write's alone: the device answered, so the flag stays
// down, polling goes on and the next write is carried out.
TEST_F(BridgeServerProcessTest, ARefusedWriteIsAnsweredAsSuchAndLeavesTheFlagDown)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_TRUE(line.relay->control({{"op", "refuse"}, {"service", 15}}).value("ok").toBool());
    EXPECT_EQ(line.host().command("startsession:0.1\n"), QByteArray("ok\n"));
    // The reply carries the device's refusal: class property (2), code
    // write-access-denied (40).
    EXPECT_EQ(line.command("write:1.2.85,0000a040\n", WriteReplyMs),
              QByteArray("error:write refused: Error from device: 2 - 40\n"));
    const int before = requestCount();
    ASSERT_TRUE(waitUntil([&] { return requestCount() > before + 2; }, FailureSeenMs));
    EXPECT_FALSE(raised()) << errorText().toStdString();
    EXPECT_FALSE(line.device.process->output(QProcess::StandardOutput).contains("write 1:2"));

    ASSERT_TRUE(line.relay->control({{"op", "refuse"}}).value("ok").toBool());
    EXPECT_EQ(line.command("write:1.2.85,0000a040\n", WriteReplyMs), QByteArray("ok\n"));
    EXPECT_TRUE(waitUntil(
        [this] { return line.device.process->output(QProcess::StandardOutput).contains("write 1:2 85 5"); }, 5000));
    EXPECT_FALSE(raised()) << errorText().toStdString();
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
    EXPECT_TRUE(line.ipcClean());
}

// The server's line goes away (its pty pair ends, as an unplugged adapter
// leaves it): the server says so once, on standard output and in the
// image, keeps serving its command socket, and serves the line again once
// it is back.
TEST_F(BridgeServerProcessTest, ALineThatGoesAwayIsToldOnceAndServedAgainWhenItIsBack)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(line.host().command("startsession:0.1\n"), QByteArray("ok\n"));
    const QString lost = QStringLiteral("serial line COM%1 lost: ").arg(line.port);
    line.pullLine();
    ASSERT_TRUE(waitUntil([this] { return raised(); }, FailureSeenMs)) << line.output().toStdString();
    EXPECT_TRUE(errorText().startsWith(lost)) << errorText().toStdString();
    // Several tries of the port later, still told once.
    EXPECT_FALSE(waitUntil([&] { return line.output().count(lost) > 1; }, 3500)) << line.output().toStdString();
    EXPECT_EQ(line.output().count(lost), 1) << line.output().toStdString();
    EXPECT_TRUE(errorText().startsWith(lost)) << errorText().toStdString();
    EXPECT_EQ(line.command("alive:\n"), QByteArray("ok\n"));
    EXPECT_EQ(line.command("write:1.2.85,0000a040\n", WriteReplyMs).left(20), QByteArray("error:write failed: "));

    const QString failure = line.restoreLine();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(waitUntil([this] { return !raised(); }, FailureSeenMs)) << line.output().toStdString();
    EXPECT_EQ(line.output().count(QStringLiteral("serial line COM%1 is back").arg(line.port)), 1)
        << line.output().toStdString();
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
}

// Two hosts on one line, each with its session: both are polled; one host's
// end, and a host that starts a session and goes, leave the other's
// polled. The image marks what is polled, and unmarks what no longer is.
TEST_F(BridgeServerProcessTest, EveryHostsSessionIsPolledAndAHostsEndEndsItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_FALSE(markedPolled(0, 1));
    BridgeHost first(line.socketPath());
    BridgeHost second(line.socketPath());
    int before = requestCount();
    EXPECT_EQ(first.command("startsession:0.1\n"), QByteArray("ok\n"));
    EXPECT_EQ(second.command("startsession:1.2\n"), QByteArray("ok\n"));
    ASSERT_TRUE(waitUntil([&] { return readsOf(reads(before), 0, 1) >= 2 && readsOf(reads(before), 1, 2) >= 2; }, 30000));
    EXPECT_TRUE(markedPolled(0, 1));
    EXPECT_TRUE(markedPolled(1, 2));
    EXPECT_FALSE(markedPolled(8, 260));

    EXPECT_EQ(second.command("endsession:\n"), QByteArray("ok\n"));
    // A host that goes once (its connection closed after its start).
    EXPECT_EQ(line.command("startsession:1.2\n"), QByteArray("ok\n"));
    ASSERT_TRUE(waitUntil([&] { return !markedPolled(1, 2); }, 10000));
    before = requestCount();
    ASSERT_TRUE(waitUntil([&] { return requestCount() >= before + 4; }, 30000));
    // A read already due when the sessions changed may come first.
    const QJsonArray requests = line.relay->control({{"op", "requests"}}).value("requests").toArray();
    for (int i = before + 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests.at(i).toObject().value("type").toInt(-1), 0) << i;
        EXPECT_EQ(requests.at(i).toObject().value("instance").toInt(-1), 1) << i;
    }
    EXPECT_TRUE(markedPolled(0, 1));
    EXPECT_FALSE(markedPolled(1, 2));

    // The last host's end ends the polling.
    EXPECT_EQ(first.command("endsession:\n"), QByteArray("ok\n"));
    EXPECT_TRUE(waitUntil([&] { return !markedPolled(0, 1); }, 10000));
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
}

TEST_F(BridgeServerProcessTest, ObjectsTheImageLacksLeaveTheSessionAndANewSessionStartsAtItsFirst)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    int before = requestCount();
    EXPECT_EQ(line.host().command("startsession:0.1,7.7,1.2,9.9\n"), QByteArray("ok\n"));
    ASSERT_TRUE(waitUntil([&] { return reads(before).size() >= 5; }, 30000));
    const QList<Read> polled = reads(before);
    for (int i = 0; i < polled.size(); ++i) {
        EXPECT_EQ(polled[i].type, i % 2 == 0 ? 0 : 1) << i;
        EXPECT_EQ(polled[i].instance, i % 2 == 0 ? 1 : 2) << i;
    }

    before = requestCount();
    EXPECT_EQ(line.host().command("startsession:1.2,0.1\n"), QByteArray("ok\n"));
    ASSERT_TRUE(waitUntil([&] { return reads(before).size() >= 4; }, 30000));
    // A read of the old session already due may come first, then the new
    // session from its first object.
    const QList<Read> changed = reads(before);
    const int first = changed.first().type == 1 ? 0 : 1;
    for (int i = first; i < changed.size(); ++i)
        EXPECT_EQ(changed[i].type, (i - first) % 2 == 0 ? 1 : 0) << i;

    EXPECT_EQ(line.host().command("endsession:\n"), QByteArray("ok\n"));
    before = requestCount();
    // Nothing to wait for: no read may come for a while.
    waitUntil([] { return false; }, 1000);
    EXPECT_LE(requestCount() - before, 1) << "at most the read under way";
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
    EXPECT_TRUE(line.ipcClean());
}

// A second server for a served line ends at once and leaves the serving
// one's image alone; a line without an end is cut off at the protocol's
// longest line, and the server's memory stays where it was.
TEST_F(BridgeServerProcessTest, OneServerPerLineAndCommandLinesAreBounded)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    const qint64 serving = line.server.processId();
    QProcess second;
    QProcessEnvironment environment = line.server.processEnvironment();
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(HMI_BRIDGE_SERVER), {QString::number(line.port), "38400", "114"});
    ASSERT_TRUE(second.waitForFinished(ServerStartMs));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardOutput().contains("the line is served already"));
    EXPECT_EQ(Image::GetDriverProcessID(line.image()), serving);
    EXPECT_TRUE(line.serving());

    const auto residentKb = [pid = serving] {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1LL;
        for (const QByteArray &text : status.readAll().split('\n')) {
            if (text.startsWith("VmRSS:"))
                return text.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return -1LL;
    };
    const long long before = residentKb();
    ASSERT_GT(before, 0);
    QLocalSocket client;
    client.connectToServer(line.socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));
    const QByteArray chunk(64 * 1024, 'x');
    qint64 sent = 0;
    while (sent < 1024 * 1024 && client.state() == QLocalSocket::ConnectedState) {
        sent += client.write(chunk);
        client.waitForBytesWritten(1000);
    }
    EXPECT_TRUE(client.state() == QLocalSocket::UnconnectedState || client.waitForDisconnected(10000));
    EXPECT_LT(residentKb() - before, 512 * ShadowedMemory) << "kB more after a 1 MB line";
    // The server goes on serving other connections.
    EXPECT_EQ(line.command("endsession:\n"), QByteArray("ok\n"));
    EXPECT_EQ(line.command("shutdown:\n"), QByteArray());
    EXPECT_EQ(line.exitCode(10000), 0);
}

namespace {

// Lets other users through the test's own folders ("hmi..."), and gives
// them back their permissions when it goes.
class FolderPassage
{
public:
    ~FolderPassage()
    {
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            QFile::setPermissions(it.key(), it.value());
    }

    // `folder` and the test's folders above it.
    void openAbove(const QString &folder)
    {
        for (QDir above(folder); above.dirName().startsWith(QLatin1String("hmi"));) {
            const QString path = above.absolutePath();
            if (!m_before.contains(path))
                m_before.insert(path, QFile::permissions(path));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther);
            if (!above.cdUp())
                break;
        }
    }

private:
    QMap<QString, QFileDevice::Permissions> m_before;
};

} // namespace

// Each thread the server starts, refused by a limit of threads set for its
// process alone: the server ends with a failure that names the thread and
// the cause, instead of a job lost in a pool that its stop then waits for.
TEST_F(BridgeServerProcessTest, AThreadTheSystemRefusesEndsTheServerNamingIt)
{
    // The limit binds no one who may exceed it, as root may: the server
    // runs as a user of its own, whom its folders and its line belong to.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a user of its own for the server";
    ASSERT_NO_FATAL_FAILURE(open());
    const uint user = 3000000 + uint(getpid()) % 1000000;
    const QString owner = QStringLiteral("%1:%1").arg(user);
    const QFileInfo port(QDir(line.rootPath()).filePath(QStringLiteral("dev/ttyO%1").arg(line.port)));
    const QString serial = port.canonicalFilePath();
    ASSERT_FALSE(serial.isEmpty());
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {owner, serial}), 0);
    // Its key and lock files in a temporary folder of its own.
    const QString temporary = QDir(line.appDirPath()).filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {"-R", owner, line.rootPath(), line.appDirPath()}), 0);
    // The test's own folders above them let the user through while it
    // runs; given back after, since a temporary folder open to others makes
    // a later server keep its key files in a folder of its own.
    FolderPassage passage;
    for (const QString &folder : {line.rootPath(), line.appDirPath(), QFileInfo(port.symLinkTarget()).path()})
        passage.openAbove(folder);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), temporary);

    struct Case
    {
        int threads;  // the main thread and those started before
        const char *told;
    };
    const Case cases[] = {
        {1, "failed to start server: cannot start the frame notification thread"},
        {2, "failed to start server: cannot start the MS/TP node thread"},
        {3, "cannot start the Who-Is thread"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.told);
        const int limit = row.threads + RuntimeThreads;
        line.launcher = QStringList{"prlimit", QStringLiteral("--nproc=%1:%1").arg(limit), "--", "setpriv",
                                    QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                                    "--clear-groups", "--"};
        line.startServer({QStringLiteral("38400"), QString::number(BridgeLine::ServerStation)}, environment);
        EXPECT_EQ(line.exitCode(ServingMs), 1) << line.output().toStdString();
        EXPECT_TRUE(line.output().contains(QStringLiteral("%1: the system allows no more threads\n").arg(row.told)))
            << line.output().toStdString();
    }
}
