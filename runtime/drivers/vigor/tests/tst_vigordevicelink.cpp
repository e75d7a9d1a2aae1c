// The Vigor drivers against the scripted PLCs of testing/devices/vigor: the
// VS driver on a socat pty pair (with socat clients on its pass-through
// while it polls), over UDP and over TCP, and the ASCII driver on a pty
// pair. Every device kind is read and written and checked in the PLC's
// memory; the PLC's misbehaviour gives no value, and values resume.
#include "drivervigorascii.h"
#include "drivervigorbin.h"
#include "drivervigorbinethernet.h"
#include "heldport.h"
#include "messagecapture.h"
#include "passthroughclient.h"
#include "readsresume.h"
#include "scripteddevice.h"
#include "serialdevicelink.h"
#include "serialdevicetest.h"
#include "tcplink.h"
#include "tempappdir.h"
#include "vigortesting.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QUdpSocket>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Type = CommunicatorCommand::DataType;

// The VS PLC's memory the tests start from, and what each tag reads then.
void setUpVsMemory(ScriptedDevice &plc)
{
    ASSERT_TRUE(plc.set("D", 100, {0x1234}));
    ASSERT_TRUE(plc.set("R", 5, {0x5678}));
    ASSERT_TRUE(plc.set("SD", 3, {7}));
    ASSERT_TRUE(plc.set("T", 2, {9}));
    ASSERT_TRUE(plc.set("C", 1, {11}));
    ASSERT_TRUE(plc.set("HC", 2, {0x12345678}));
    ASSERT_TRUE(plc.set("D", 200, {0x0400}));
    for (const char *bit : {"X", "Y", "M", "S", "SM", "TS", "TC", "CS", "CC"})
        ASSERT_TRUE(plc.set(bit, 15, {1}));
}

// A read and the bytes it gives, in hex.
struct TagRead
{
    const char *address;
    Type type;
    int length;
    const char *value;
};

const TagRead vsReads[] = {
    {"D100", CommunicatorCommand::WordType, 1, "3412"},   {"R5", CommunicatorCommand::WordType, 1, "7856"},
    {"SD3", CommunicatorCommand::WordType, 1, "0700"},    {"T2", CommunicatorCommand::WordType, 1, "0900"},
    {"C1", CommunicatorCommand::WordType, 1, "0b00"},     {"HC2", CommunicatorCommand::DWordType, 1, "78563412"},
    {"D200.A", CommunicatorCommand::BitType, 1, "01"},    {"D200.9", CommunicatorCommand::BitRunType, 3, "02"},
    {"X17", CommunicatorCommand::BitType, 1, "01"},       {"Y17", CommunicatorCommand::BitType, 1, "01"},
    {"M15", CommunicatorCommand::BitType, 1, "01"},       {"S14", CommunicatorCommand::BitRunType, 2, "02"},
    {"SM15", CommunicatorCommand::BitType, 1, "01"},      {"TS15", CommunicatorCommand::BitType, 1, "01"},
    {"TC15", CommunicatorCommand::BitType, 1, "01"},      {"CS15", CommunicatorCommand::BitType, 1, "01"},
    {"CC15", CommunicatorCommand::BitType, 1, "01"},      {"M0", CommunicatorCommand::WordType, 1, "0080"},
};

// Reads every kind, writes every kind and checks the writes in the memory.
void expectEveryKindReadAndWritten(DriverInterface &driver, AbstractDeviceInterface &channel, ScriptedDevice &plc)
{
    for (const auto &r : vsReads) {
        EXPECT_EQ(driver.read(&channel, driverCommand(r.address, r.type, r.length)).toHex(), QByteArray(r.value))
            << r.address << " " << driver.getLastError().toStdString();
    }
    EXPECT_TRUE(driver.write(&channel, driverCommand("D100", CommunicatorCommand::WordType, 2), "\xef\xbe\x10\x00"));
    EXPECT_EQ(plc.get("D", 100, 2), (QList<int>{0xBEEF, 0x0010}));
    EXPECT_TRUE(driver.write(&channel, driverCommand("HC2", CommunicatorCommand::DWordType), "\x04\x03\x02\x01"));
    EXPECT_EQ(plc.get("HC", 2, 1), QList<int>{0x01020304});
    EXPECT_TRUE(driver.write(&channel, driverCommand("Y7", CommunicatorCommand::BitRunType, 3), "\x05"));
    EXPECT_EQ(plc.get("Y", 7, 3), (QList<int>{1, 0, 1}));
    EXPECT_TRUE(driver.write(&channel, driverCommand("X17", CommunicatorCommand::BitType), QByteArray(1, '\0')));
    EXPECT_EQ(plc.get("X", 15, 1), QList<int>{0});
    EXPECT_TRUE(driver.write(&channel, driverCommand("M8", CommunicatorCommand::ByteType), "\x81"));
    EXPECT_EQ(plc.get("M", 8, 8), (QList<int>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(driver.write(&channel, driverCommand("D200.A", CommunicatorCommand::BitType), QByteArray(1, '\0')));
    EXPECT_TRUE(driver.write(&channel, driverCommand("D200.0", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(plc.get("D", 200, 1), QList<int>{0x0001});
    EXPECT_TRUE(driver.write(&channel, driverCommand("T2", CommunicatorCommand::WordType), "\x2a\x00"));
    EXPECT_EQ(plc.get("T", 2, 1), QList<int>{42});
    EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
}

// A Vigor driver on a pty to the scripted PLC `script` at `baud`, station
// 1, waiting for every reply as long as only a hung PLC takes.
template <class Driver>
class VigorSerialLine : public SerialDeviceTest<Driver>
{
protected:
    VigorSerialLine(const char *script, int baud)
        : SerialDeviceTest<Driver>(QLatin1String(script), {}, baud,
                                   DriverSetting(SerialDeviceLink::AnswerTimeoutMs, 0, 1, 0))
    {
    }

    // Each fault takes the next read of D100 (0x1234), which gives no value
    // and the fault's error; the reads then give the value again. A faulty
    // reply that comes whole is waited for as long as any answer; the
    // reads after a failure have the short time-out, as every quiet wait
    // of the line then lasts one.
    void expectFaultsThenResume(const QList<ExpectedFault> &faults)
    {
        const CommunicatorCommand d100 = driverCommand("D100", CommunicatorCommand::WordType);
        for (const ExpectedFault &f : faults) {
            ASSERT_TRUE(plc.fault(QString::fromLatin1(f.mode), 1, f.parameters)) << f.mode;
            this->useTimeout(f.endsAtTimeout() ? SerialDeviceLink::TimeoutMs : SerialDeviceLink::AnswerTimeoutMs);
            EXPECT_TRUE(this->driver.read(&this->channel, d100).isEmpty()) << f.mode;
            EXPECT_EQ(this->driver.getLastError(), QString::fromLatin1(f.error)) << f.mode;
            this->useTimeout(SerialDeviceLink::TimeoutMs);
            EXPECT_TRUE(this->readsResume(d100, "\x34\x12")) << f.mode;
        }
    }

    ScriptedDevice &plc = this->device;
};

class VsSerialLine : public VigorSerialLine<DriverVigorBin>
{
protected:
    VsSerialLine()
        : VigorSerialLine("vigor/vsdevice.py", 19200)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VigorSerialLine::SetUp());
        ASSERT_NO_FATAL_FAILURE(setUpVsMemory(plc));
    }
};

} // namespace

TEST_F(VsSerialLine, EveryDeviceKindIsReadAndWritten)
{
    ASSERT_NO_FATAL_FAILURE(expectEveryKindReadAndWritten(driver, channel, plc));
    // A long read in frames of 64 words the PLC takes.
    ASSERT_TRUE(plc.set("D", 1000, QVector<int>(100, 0x0101).toList()));
    EXPECT_EQ(read("D1000", CommunicatorCommand::WordType, 100), QByteArray(200, '\x01'));
}

TEST_F(VsSerialLine, AnEscapedEndingInTheDataIsReadOnToTheRealEnd)
{
    // The data 10 03 41 42 travel as 10 10 03 41 42: the first piece of the
    // reply ends there.
    ASSERT_TRUE(plc.set("D", 2345, {0x0310, 0x4241}));
    ASSERT_TRUE(plc.fault(QStringLiteral("split"), 1, {{"at", 11}, {"pause_ms", 200}}));
    EXPECT_EQ(read("D2345", CommunicatorCommand::WordType, 2).toHex(), "10034142");
    EXPECT_FALSE(driver.hasError());
}

TEST_F(VsSerialLine, MisbehavingRepliesGiveNoValueAndValuesResume)
{
    expectFaultsThenResume({
        {"status", {{"code", 5}}, "read D100> error code = 05H"},
        {"lone_dle", {}, "read D100> invalid response"},
        {"wrong_station", {}, "read D100> invalid response header"},
        {"length", {{"value", 0}}, "read D100> invalid response length"},
        {"length", {{"value", 130}, {"fit", true}}, "read D100> invalid response length"},
        {"bad_sum", {}, "read D100> checksum error"},
        {"silence", {}, "read D100> packet loss"},
        {"cut", {{"keep", 7}}, "read D100> packet loss"},
    });
}

namespace {

// The pass-through of a VS link on 127.0.0.1, used by the peers listed: TCP
// on `tcpPort`, UDP on any free port (its socket binds the number for
// itself alone), as the driver tells once it started.
bool writePassThroughSettings(TempAppDir &app, quint16 tcpPort, const char *peers)
{
    return app.writeFile(QStringLiteral("vigor_passthrough.ini"),
                         QStringLiteral("address=127.0.0.1\ntcp_port=%1\nudp_port=0\npeers=%2\n")
                             .arg(tcpPort)
                             .arg(QLatin1String(peers))
                             .toLatin1());
}

quint16 udpPortTold(const MessageCapture &told)
{
    return servedPassThroughPort(told.lines().join('\n'), "UDP");
}

} // namespace

TEST_F(VsSerialLine, PassThroughClientsOnTcpAndUdpAreAnsweredWhileThePollThreadPolls)
{
    // The exchange after the foreign reply waits for the line's quiet, a
    // time-out long.
    useTimeout(SerialDeviceLink::TimeoutMs);
    TempAppDir app;
    const HeldPort held;
    const quint16 tcpPort = held.port();
    ASSERT_TRUE(writePassThroughSettings(app, tcpPort, "127.0.0.1"));
    ASSERT_TRUE(plc.set("D", 2345, {0x1234, 0x5678}));
    MessageCapture messages;
    ASSERT_TRUE(driver.initialize(&channel));
    const quint16 udpPort = udpPortTold(messages);
    ASSERT_NE(udpPort, 0) << qPrintable(messages.lines().join('\n'));

    std::atomic<bool> polling{true};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::thread poll([&] {
        while (polling) {
            const QByteArray value = driver.read(&channel, driverCommand("D100", CommunicatorCommand::WordType));
            if (value != "\x34\x12")
                ++wrong;
            ++reads;
        }
    });
    // The clients come once the poll thread reads.
    EXPECT_TRUE(waitUntil([&] { return reads > 0; }, 30000));
    const QByteArray reply = vsReply(1, 0, QByteArray::fromHex("34127856"));
    EXPECT_EQ(passThroughExchange("TCP", tcpPort, vsReadRequest(1)).toHex(' '), reply.toHex(' '));
    EXPECT_EQ(passThroughExchange("UDP", udpPort, vsReadRequest(1)).toHex(' '), reply.toHex(' '));
    polling = false;
    poll.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wrong, 0);

    // A reply with another station is not passed back.
    ASSERT_TRUE(plc.fault(QStringLiteral("wrong_station"), 1));
    const QString nothing = QStringLiteral("VS pass-through: nothing passed back: invalid response header");
    EXPECT_TRUE(passThroughExchange("TCP", tcpPort, vsReadRequest(1), QString(), PassThroughReplyMs, [&] {
                    return messages.contains(nothing);
                }).isEmpty());
    EXPECT_TRUE(messages.contains(nothing)) << qPrintable(messages.lines().join('\n'));
    EXPECT_EQ(passThroughExchange("TCP", tcpPort, vsReadRequest(1)).toHex(' '), reply.toHex(' '));
}

namespace {

// How many reads of D100 a thread of its own, reading as fast as the line
// allows as the link's poll thread does when busy, completes in `ms`.
int pollReadsIn(DriverInterface &driver, AbstractDeviceInterface &channel, int ms)
{
    std::atomic<int> reads{0};
    std::atomic<bool> polling{true};
    std::thread poll([&] {
        while (polling) {
            if (driver.read(&channel, driverCommand("D100", CommunicatorCommand::WordType)) == "\x34\x12")
                ++reads;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    polling = false;
    poll.join();
    return reads;
}

} // namespace

// The pass-through takes frames from the peers the project lists alone: an
// unlisted client's write never reaches the PLC, on TCP or UDP, and is
// told; a listed client's does.
TEST_F(VsSerialLine, PassThroughTakesFramesFromListedPeersAlone)
{
    TempAppDir app;
    const HeldPort held;
    ASSERT_TRUE(writePassThroughSettings(app, held.port(), "127.0.0.2"));
    MessageCapture log;
    ASSERT_TRUE(driver.initialize(&channel));
    const QMap<QString, quint16> ports{{"TCP", held.port()}, {"UDP", udpPortTold(log)}};
    quint16 value = 0x0042;
    for (const char *transport : {"TCP", "UDP"}) {
        const quint16 port = ports.value(QLatin1String(transport));
        ASSERT_NE(port, 0) << transport;
        ASSERT_TRUE(plc.clearLog());
        PassThroughClient unlisted(transport, port);
        const QByteArray refusedWrite = vsWriteD100Request(1, 0x0BAD);
        ASSERT_TRUE(unlisted.send(refusedWrite)) << transport;
        // The unlisted client's connection or datagram came first: once the
        // listed client's later write is answered, the pass-through has
        // dealt with it.
        const QByteArray listedWrite = vsWriteD100Request(1, ++value);
        EXPECT_EQ(passThroughExchange(transport, port, listedWrite, QStringLiteral("127.0.0.2")).toHex(' '),
                  vsReply(1, 0).toHex(' '))
            << transport;
        EXPECT_TRUE(unlisted.arrived().isEmpty()) << transport;
        EXPECT_EQ(plc.get("D", 100, 1), QList<int>{value}) << transport;
        const QStringList requests = plc.requests();
        EXPECT_TRUE(requests.contains(QString::fromLatin1(listedWrite.toHex()))) << transport;
        EXPECT_FALSE(requests.contains(QString::fromLatin1(refusedWrite.toHex())))
            << transport << ": the unlisted client's write arrived";
        ASSERT_TRUE(plc.set("D", 100, {0x1234}));
    }
    EXPECT_EQ(log.linesContaining(QStringLiteral("VS pass-through: 127.0.0.1 is not a listed peer; refused")).size(), 1)
        << qPrintable(log.lines().join('\n'));
}

namespace {

// What a listed client floods the pass-through with: reads of station 2,
// which the PLC leaves unanswered, of the panel's own station 1, which it
// answers, and of station 1 with a wrong sum, which it ignores. Where each
// request costs the line a time-out, requests certainly come while it
// rests, and are told to wait.
struct PassThroughFlood
{
    const char *what;
    QByteArray (*request)();
    bool toldToWait;
};

class VsSerialLineFlood : public VsSerialLine, public ::testing::WithParamInterface<PassThroughFlood>
{
};

QByteArray readOfStationTwo() { return vsReadRequest(2); }
QByteArray readOfStationOne() { return vsReadRequest(1); }
QByteArray readWithAWrongSum()
{
    QByteArray request = vsReadRequest(1);
    request.back() = request.back() == '0' ? '1' : '0';
    return request;
}

} // namespace

// A listed client flooding the pass-through with reads the PLC leaves
// unanswered (each costs the line its time-out) takes no more than its
// share of the line: the panel's poll keeps at least half the rate it has
// without the flood, and the waiting requests are told. So do frames to
// the panel's own station that the PLC ignores (a wrong sum): each leaves
// the poll's next read a quiet wait and the confirmation of its answer.
TEST_P(VsSerialLineFlood, LeavesThePollAtLeastHalfItsRate)
{
    TempAppDir app;
    const HeldPort held;
    ASSERT_TRUE(writePassThroughSettings(app, held.port(), "127.0.0.1"));
    MessageCapture log;
    ASSERT_TRUE(driver.initialize(&channel));
    const quint16 port = udpPortTold(log);
    ASSERT_NE(port, 0) << qPrintable(log.lines().join('\n'));
    // Every reply 10 ms late: the poll's rate is the line's, not the
    // machine's, whatever else runs on it. Each unanswered request costs
    // the line the short time-out. The rate alone is measured right
    // before the flood, so that a load that changes over the run changes
    // both alike.
    useTimeout(SerialDeviceLink::TimeoutMs);
    ASSERT_TRUE(plc.fault(QStringLiteral("slow"), 1000000, {{"ms", 10}}));
    const int windowMs = 4000;
    const int alone = pollReadsIn(driver, channel, windowMs);
    ASSERT_GT(alone, 40);

    std::atomic<bool> flooding{true};
    std::atomic<int> sent{0};
    const QByteArray request = GetParam().request();
    std::thread flood([&] {
        QUdpSocket socket;
        while (flooding) {
            if (socket.writeDatagram(request, QHostAddress::LocalHost, port) == request.size())
                ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const int flooded = pollReadsIn(driver, channel, windowMs);
    // The flood goes on until its waiting requests are told, up to a bound.
    const QString waiting = QStringLiteral("VS pass-through: its clients keep the line busy");
    const bool told = GetParam().toldToWait && waitUntil([&] { return log.contains(waiting); }, 10000);
    flooding = false;
    flood.join();
    EXPECT_GT(sent, 100);
    EXPECT_GE(2 * flooded, alone) << "alone " << alone << " reads, flooded " << flooded;
    if (GetParam().toldToWait)
        EXPECT_TRUE(told) << qPrintable(log.lines().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(VsPassThrough, VsSerialLineFlood,
                         ::testing::Values(PassThroughFlood{"StationTwo", readOfStationTwo, true},
                                           PassThroughFlood{"StationOne", readOfStationOne, false},
                                           PassThroughFlood{"WrongSums", readWithAWrongSum, true}),
                         [](const ::testing::TestParamInfo<PassThroughFlood> &info) {
                             return std::string(info.param.what);
                         });

// The link asks for a read's outcome after the read, and a client's
// exchange may come between them: the outcome asked is the read's. A PLC
// that answers its programming tool and leaves the panel's read unanswered
// shows the panel's station failed, however well the tool's exchange went;
// a PLC that leaves the tool unanswered shows the panel's read as read.
TEST_F(VsSerialLine, APassThroughExchangeAfterAReadLeavesTheLinkTheReadsOutcome)
{
    TempAppDir app;
    const HeldPort held;
    ASSERT_TRUE(writePassThroughSettings(app, held.port(), "127.0.0.1"));
    ASSERT_TRUE(plc.set("D", 2345, {0x1234, 0x5678}));
    MessageCapture log;
    ASSERT_TRUE(driver.initialize(&channel));
    const QMap<QString, quint16> ports{{"TCP", held.port()}, {"UDP", udpPortTold(log)}};
    ASSERT_NE(ports.value("UDP"), 0) << qPrintable(log.lines().join('\n'));
    // What the PLC leaves unanswered: the poll's read of D100 or the
    // client's of D2345 (command, device and address as they travel).
    const char *const pollRead = "20a0000100";
    const char *const toolRead = "20a0452300";
    const struct
    {
        const char *transport;
        const char *unanswered;
    } cases[] = {{"TCP", pollRead}, {"UDP", pollRead}, {"TCP", toolRead}, {"UDP", toolRead}};
    const QString nothing = QStringLiteral("VS pass-through: nothing passed back");
    // The client asks until its reply is passed back, twice at most: the
    // first answer after the panel's failed read may be that read's late
    // reply, and is dropped.
    constexpr int clientTries = 2;
    const QByteArray reply = vsReply(1, 0, QByteArray::fromHex("34127856"));
    const CommunicatorCommand d100 = driverCommand("D100", CommunicatorCommand::WordType);
    for (const auto &c : cases) {
        const bool readFails = c.unanswered == pollRead;
        const QString row = QStringLiteral("%1, %2 unanswered")
                                .arg(QLatin1String(c.transport), QLatin1String(readFails ? "the poll" : "the client"));
        ASSERT_TRUE(plc.fault(QStringLiteral("silence"), readFails ? 1 : clientTries, {{"match", c.unanswered}}))
            << qPrintable(row);
        // The line is in step: a read that wants its answer waits as long
        // as only a hung PLC takes.
        useTimeout(readFails ? SerialDeviceLink::TimeoutMs : SerialDeviceLink::AnswerTimeoutMs);
        const QByteArray value = driver.read(&channel, d100);
        // The client's exchange meets silence, or comes after the failed
        // read: its quiet wait and the silence that confirms its answer
        // last a time-out each, so the short one.
        useTimeout(SerialDeviceLink::TimeoutMs);
        QByteArray passed;
        for (int tried = 0; tried < clientTries && passed.isEmpty(); ++tried) {
            // The client's exchange has ended once its reply came or the
            // pass-through told it passed nothing back.
            const int toldBefore = log.linesContaining(nothing).size();
            passed = passThroughExchange(c.transport, ports.value(QLatin1String(c.transport)), vsReadRequest(1),
                                         QString(), PassThroughReplyMs,
                                         [&] { return log.linesContaining(nothing).size() > toldBefore; });
        }
        // Asked as the link asks after its read.
        const QString error = driver.getLastError();
        const bool failed = driver.hasError();

        EXPECT_EQ(passed.toHex(' '), readFails ? reply.toHex(' ') : QByteArray())
            << qPrintable(row) << "\n" << qPrintable(log.lines().join('\n'));
        EXPECT_EQ(value.isEmpty(), readFails) << qPrintable(row);
        EXPECT_EQ(failed, readFails) << qPrintable(row) << ": " << qPrintable(error);
        if (readFails) {
            EXPECT_EQ(error.toStdString(), "read D100> packet loss") << qPrintable(row);
        }
        // In step again for the next row.
        EXPECT_TRUE(readsResume(d100, "\x34\x12")) << qPrintable(row);
    }
}

namespace {

class VsEthernet : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        tcp = GetParam();
        ASSERT_TRUE(tcp ? plc.startTcp() : plc.startUdp()) << qPrintable(plc.lastError());
        ASSERT_NO_FATAL_FAILURE(setUpVsMemory(plc));
        link = std::make_unique<TcpLink>(tcp ? plc.tcpPort() : plc.udpPort(), 300, 0, 1, 0, 1,
                                         tcp ? DEVICE_TCP : DEVICE_UDP);
        if (tcp)
            driver.reset(new DriverVigorBin_TCP);
        else {
            driver.reset(new DriverVigorBin_UDP);
            ASSERT_TRUE(link->channel.connect()) << qPrintable(link->channel.getLastError());
        }
        ASSERT_TRUE(driver->initialize(&link->channel));
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver->read(&link->channel, driverCommand(address, type, length));
    }

    bool tcp = false;
    ScriptedDevice plc{QStringLiteral("vigor/vsdevice.py")};
    std::unique_ptr<TcpLink> link;
    std::unique_ptr<DriverVigorBin> driver;
};

} // namespace

TEST_P(VsEthernet, EveryDeviceKindIsReadAndWritten)
{
    ASSERT_NO_FATAL_FAILURE(expectEveryKindReadAndWritten(*driver, link->channel, plc));
}

TEST_P(VsEthernet, ARepliesSplitAcrossDatagramsOrSegmentsIsAssembled)
{
    ASSERT_TRUE(plc.fault(QStringLiteral("split"), 1, {{"at", QJsonArray{2, 9}}, {"pause_ms", 50}}));
    EXPECT_EQ(read("HC2", CommunicatorCommand::DWordType).toHex(), "78563412");
    EXPECT_FALSE(driver->hasError());
}

TEST_P(VsEthernet, MisbehavingRepliesGiveNoValueAndValuesResume)
{
    const ExpectedFault cases[] = {
        {"wrong_station", {}, "read D100> invalid response header"},
        {"status", {{"code", 5}}, "read D100> error code = 05H"},
        {"silence", {}, "read D100> packet loss"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(plc.fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_TRUE(read("D100", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_EQ(driver->getLastError(), QString::fromLatin1(c.error)) << c.mode;
        EXPECT_TRUE(
            readsResume(*driver, link->channel, driverCommand("D100", CommunicatorCommand::WordType), "\x34\x12"))
            << c.mode;
    }
    // A stray byte ahead of the reply is no frame: it is passed over.
    ASSERT_TRUE(plc.fault(QStringLiteral("junk"), 1, {{"hex", "01"}}));
    EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), "3412");
    EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
}

TEST_P(VsEthernet, APlcThatWentAwayIsReadAgainOnceBack)
{
    ASSERT_TRUE(plc.goAway(600));
    EXPECT_TRUE(readsResume(*driver, link->channel, driverCommand("D100", CommunicatorCommand::WordType), "\x34\x12"));
}

INSTANTIATE_TEST_SUITE_P(UdpAndTcp, VsEthernet, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Tcp" : "Udp"; });

namespace {

class AsciiSerialLine : public VigorSerialLine<DriverVigorAscii>
{
protected:
    AsciiSerialLine()
        : VigorSerialLine("vigor/asciidevice.py", 9600)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VigorSerialLine::SetUp());
        ASSERT_TRUE(plc.set("D", 100, {0x1234}));
        ASSERT_TRUE(plc.set("D", 9000, {0x0102}));
        ASSERT_TRUE(plc.set("T", 3, {9}));
        ASSERT_TRUE(plc.set("C", 4, {11}));
        ASSERT_TRUE(plc.set("HC", 2, {0x12345678}));
        for (const char *bit : {"X", "Y", "M", "S", "TS", "TC", "CS", "CC"})
            ASSERT_TRUE(plc.set(bit, 15, {1}));
        ASSERT_TRUE(plc.set("M", 9001, {1}));
    }
};

} // namespace

TEST_F(AsciiSerialLine, EveryDeviceKindIsReadAndWritten)
{
    const TagRead reads[] = {
        {"D100", CommunicatorCommand::WordType, 1, "3412"}, {"D9000", CommunicatorCommand::WordType, 1, "0201"},
        {"T3", CommunicatorCommand::WordType, 1, "0900"},   {"C4", CommunicatorCommand::WordType, 1, "0b00"},
        {"HC2", CommunicatorCommand::DWordType, 1, "78563412"}, {"X17", CommunicatorCommand::BitType, 1, "01"},
        {"Y16", CommunicatorCommand::BitRunType, 2, "02"},  {"M15", CommunicatorCommand::BitType, 1, "01"},
        {"M9000", CommunicatorCommand::BitRunType, 3, "02"}, {"S15", CommunicatorCommand::BitType, 1, "01"},
        {"TS15", CommunicatorCommand::BitType, 1, "01"},    {"TC15", CommunicatorCommand::BitType, 1, "01"},
        {"CS15", CommunicatorCommand::BitType, 1, "01"},    {"CC15", CommunicatorCommand::BitType, 1, "01"},
        {"M8", CommunicatorCommand::ByteType, 1, "80"},
    };
    for (const auto &r : reads)
        EXPECT_EQ(read(r.address, r.type, r.length).toHex(), QByteArray(r.value))
            << r.address << " " << driver.getLastError().toStdString();

    EXPECT_TRUE(write("D100", CommunicatorCommand::WordType, 2, "\xef\xbe\x10\x00"));
    EXPECT_EQ(plc.get("D", 100, 2), (QList<int>{0xBEEF, 0x0010}));
    EXPECT_TRUE(write("HC2", CommunicatorCommand::DWordType, 1, "\x04\x03\x02\x01"));
    EXPECT_EQ(plc.get("HC", 2, 1), QList<int>{0x01020304});
    EXPECT_TRUE(write("Y10", CommunicatorCommand::BitRunType, 3, "\x05"));
    EXPECT_EQ(plc.get("Y", 8, 3), (QList<int>{1, 0, 1}));
    EXPECT_TRUE(write("X17", CommunicatorCommand::BitType, 1, QByteArray(1, '\0')));
    EXPECT_EQ(plc.get("X", 15, 1), QList<int>{0});
    EXPECT_TRUE(write("D0", CommunicatorCommand::BlockType, 300, QByteArray(300, '\x11')));
    EXPECT_EQ(plc.get("D", 149, 2), (QList<int>{0x1111, 0}));
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType, 150), QByteArray(300, '\x11'));
    EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
}

TEST_F(AsciiSerialLine, MisbehavingRepliesGiveNoValueAndValuesResume)
{
    expectFaultsThenResume({
        {"error", {{"code", 3}}, "read D100: error code = 03"},
        {"cut", {{"keep", 5}}, "read D100: packet loss"},
        {"bad_sum", {}, "read D100 : check sum error"},
        {"silence", {}, "read D100: PLC no response"},
    });
}

TEST_F(AsciiSerialLine, AnotherStationsWholeReplyBeforeThePlcsIsPassedOver)
{
    // Station 2's replies (a neighbour's late ones): a read of two bytes,
    // and an error code.
    const QByteArray neighbours[] = {asciiFrame("02" "51" "00" "FFFF"), asciiFrame("02" "51" "03")};
    for (const QByteArray &neighbour : neighbours) {
        SCOPED_TRACE(neighbour.constData());
        ASSERT_TRUE(plc.clearLog());
        ASSERT_TRUE(plc.fault(QStringLiteral("junk"), 1, {{"hex", QString::fromLatin1(neighbour.toHex())}}));
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType, 1).toHex(), QByteArray("3412"))
            << qPrintable(driver.getLastError());
        EXPECT_EQ(plc.requests().size(), 1);
    }
}
