// The driver on a scripted serial channel: the start-up exchange and the
// line's baud rate around it, the requests each command sends, the values it
// hands over, and its answers to refused addresses, malformed replies and
// silence.
#include "drivermelsecqserial.h"
#include "driversetting.h"
#include "qserialframe.h"
#include "qserialreplies.h"
#include "scriptedchannel.h"
#include "testcommands.h"

#include <QList>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A serial channel that keeps a baud rate, records it with every frame
// sent, and hands replies out `chunk` bytes at a time.
class BaudChannel : public ScriptedChannel
{
public:
    int baudRate = 19200;
    QList<int> baudAtSend;
    int chunk = QSerialReplySize;

    bool query(IoCtlCode code, QVariant &value) override
    {
        if (code != IOCTL_BAUDRATE)
            return false;
        value = baudRate;
        return true;
    }
    bool configure(IoCtlCode code, QVariant value) override
    {
        if (code == IOCTL_BAUDRATE) {
            baudRate = value.toInt();
            return true;
        }
        return ScriptedChannel::configure(code, value);
    }
    int write(char *buf, int len) override
    {
        baudAtSend.append(baudRate);
        return ScriptedChannel::write(buf, len);
    }
    int readSome(char *buf, int len) override { return ScriptedChannel::read(buf, qMin(len, chunk)); }

    int startupRequests() const { return sent.count(QSerialStartupRequest()); }
};

// A CPU that answers the start-up exchange with `identification` and every
// other request with the next of `replies` (silence when none is left).
struct ScriptedCpu
{
    char identification = 'Q';
    QList<QByteArray> replies;

    QByteArray operator()(const QByteArray &request)
    {
        if (request == QSerialStartupRequest())
            return startupReply(identification);
        return replies.isEmpty() ? QByteArray() : replies.takeFirst();
    }
};

class QSerialDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        channel.setResponder([this](const QByteArray &request) { return cpu(request); });
    }

    QByteArray read(const char *address, int dataType = CommunicatorCommand::WordType, int length = 1)
    {
        return driver.read(&channel, modbusCommand(dataType, length, address));
    }
    bool write(const char *address, const QByteArray &data, int dataType = CommunicatorCommand::WordType,
               int length = 1)
    {
        return driver.write(&channel, modbusCommand(dataType, length, address), data);
    }
    // The request frames after the start-up exchange.
    QList<QByteArray> accesses() const
    {
        QList<QByteArray> frames = channel.sent;
        frames.removeAll(QSerialStartupRequest());
        return frames;
    }
    std::string error() { return driver.getLastError().toStdString(); }

    BaudChannel channel;
    ScriptedCpu cpu;
    DriverMelsecQSerial driver;
};

QByteArray withBadSum(QByteArray reply)
{
    reply[reply.size() - 1] = reply.at(reply.size() - 1) == '0' ? '1' : '0';
    return reply;
}

} // namespace

TEST_F(QSerialDriver, InitializeSendsNothingAndTheFirstAccessGreetsTheCpuAt9600)
{
    EXPECT_TRUE(driver.initialize(&channel));
    EXPECT_TRUE(channel.sent.isEmpty());

    cpu.replies = {cpuReply(hex("3412")), cpuReply(hex("7856"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("3412")) << error();
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.cpuKind(), 2);
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(channel.sent[0], QSerialStartupRequest());
    EXPECT_EQ(channel.baudAtSend, (QList<int>{9600, 19200}));
    EXPECT_EQ(channel.baudRate, 19200);

    // Greeted once: the next access goes straight to its request.
    EXPECT_EQ(read("D101").toHex(), QByteArray("7856"));
    EXPECT_EQ(channel.startupRequests(), 1);
}

TEST_F(QSerialDriver, TheIdentificationByteNamesTheCpuKind)
{
    const struct
    {
        char identification;
        int kind;
    } cases[] = {{'A', 1}, {'B', 1}, {'P', 2}, {'Q', 2}, {'`', 2}, {'c', 2}, {'h', 2}, {'i', 2}};
    for (const auto &c : cases) {
        DriverMelsecQSerial fresh;
        cpu.identification = c.identification;
        cpu.replies = {cpuReply(hex("0100"))};
        EXPECT_EQ(fresh.read(&channel, modbusCommand(2, 1, "D0")).toHex(), QByteArray("0100")) << c.identification;
        EXPECT_EQ(fresh.cpuKind(), c.kind) << c.identification;
    }
}

TEST_F(QSerialDriver, AStartUpWithoutAKnownCpuTriesTenTimesAndRestoresTheRate)
{
    const struct
    {
        const char *what;
        std::function<QByteArray(const QByteArray &)> cpu;
    } cases[] = {
        {"an unknown identification", [](const QByteArray &) { return startupReply('R'); }},
        {"silence", [](const QByteArray &) { return QByteArray(); }},
        // No more than the request's 9 bytes is no answer.
        {"nine bytes", [](const QByteArray &) { return startupReply('Q').left(9); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BaudChannel line;
        line.setResponder(c.cpu);
        DriverMelsecQSerial fresh;
        EXPECT_TRUE(fresh.read(&line, modbusCommand(2, 1, "D100")).isEmpty());
        EXPECT_TRUE(fresh.hasError());
        EXPECT_EQ(fresh.getLastError(), QStringLiteral("SerialIOError: (failed to initialize PLC)"));
        EXPECT_EQ(line.startupRequests(), 10);
        EXPECT_EQ(line.sent.size(), 10);
        EXPECT_EQ(line.baudAtSend, QVector<int>(10, 9600).toList());
        EXPECT_EQ(line.baudRate, 19200);
        EXPECT_EQ(fresh.cpuKind(), -1);
        // The next access tries again; a write fails the same way.
        EXPECT_FALSE(fresh.write(&line, modbusCommand(2, 1, "D100"), hex("0100")));
        EXPECT_EQ(fresh.getLastError(), QStringLiteral("SerialIOError: (failed to initialize PLC)"));
        EXPECT_EQ(line.startupRequests(), 20);
    }
}

TEST_F(QSerialDriver, ALaterStartUpTryThatSucceedsLeavesNoError)
{
    int tries = 0;
    channel.setResponder([&](const QByteArray &request) {
        if (request == QSerialStartupRequest())
            return startupReply(++tries < 3 ? 'R' : 'A');
        return cpuReply(hex("2200"));
    });
    EXPECT_EQ(read("D0").toHex(), QByteArray("2200"));
    EXPECT_FALSE(driver.hasError()) << error();
    EXPECT_EQ(driver.cpuKind(), 1);
    EXPECT_EQ(channel.startupRequests(), 3);
}

TEST_F(QSerialDriver, EachCommandAsksForItsPoints)
{
    const struct
    {
        const char *address;
        int dataType, length;
        QByteArray data;
        const char *deviceToCount; // device code, number, reserved, point count
        const char *values;
    } cases[] = {
        {"D100", 2, 1, hex("3412"), "a800" "6400" "0000" "0100", "3412"},
        {"M0", 2, 1, hex("0580"), "9000" "0000" "0000" "101000", "0580"},
        {"M16", 0, 1, hex("01"), "9000" "101000" "0000" "0100", "01"},
        {"D5", 0, 1, hex("0100"), "a800" "0500" "0000" "0100", "01"},
        {"D7", 1, 1, hex("abcd"), "a800" "0700" "0000" "0100", "ab"},
        {"X10", 1, 1, hex("a5"), "9c00" "101000" "0000" "0800", "a5"},
        {"D0", 3, 1, hex("01020304"), "a800" "0000" "0000" "0200", "01020304"},
        {"Y0", 3, 1, hex("01020304"), "9d00" "0000" "0000" "2000", "01020304"},
        {"D20", 5, 3, hex("41424344"), "a800" "1400" "0000" "0300", "414243"},
        {"B0", 6, 20, hex("ffff0f"), "a000" "0000" "0000" "1400", "ffff0f"},
        {"ZR1A", 2, 2, hex("10101010"), "b000" "1a00" "0000" "0200", "10101010"},
        {"R0", 2, 1, hex("0a00"), "af00" "0000" "0000" "0100", "0a00"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        cpu.replies = {cpuReply(c.data)};
        EXPECT_EQ(read(c.address, c.dataType, c.length).toHex(), QByteArray(c.values)) << c.address << ": " << error();
        ASSERT_EQ(accesses().size(), 1) << c.address;
        const QByteArray request = accesses().first();
        EXPECT_EQ(request.mid(20, 2).toHex(), QByteArray("0401")) << c.address;
        EXPECT_EQ(request.mid(26, request.size() - 30).toHex(), QByteArray(c.deviceToCount)) << c.address;
    }
}

TEST_F(QSerialDriver, WritesCarryTheirLengthPointsAndData)
{
    const struct
    {
        const char *address;
        int dataType, length;
        QByteArray data;
        const char *lengthField;
        const char *deviceToData;
    } cases[] = {
        {"D100", 2, 1, hex("3412"), "1200", "a800" "6400" "0000" "0100" "3412"},
        {"M0", 0, 1, hex("01"), "0f00", "9000" "0000" "0000" "0100" "01"},
        {"D16", 2, 1, hex("1000"), "1200", "a800" "101000" "0000" "0100" "101000"},
        // A byte fills one word of a word device.
        {"D3", 1, 1, hex("7f"), "0f00", "a800" "0300" "0000" "0100" "7f00"},
        {"M8", 1, 1, hex("7f"), "0f00", "9000" "0800" "0000" "0800" "7f"},
        {"D0", 3, 1, hex("01020304"), "1600", "a800" "0000" "0000" "0200" "01020304"},
        // A block fills words, the last padded; one of one byte has the length 0x10.
        {"D0", 5, 3, hex("414243"), "1400", "a800" "0000" "0000" "0200" "41424300"},
        {"D0", 5, 1, hex("41"), "101000", "a800" "0000" "0000" "0100" "4100"},
        {"M0", 5, 3, hex("414243"), "1400", "9000" "0000" "0000" "1800" "41424300"},
        // Data the command does not hold are not sent; missing ones go as 0.
        {"D9", 2, 2, hex("11"), "1600", "a800" "0900" "0000" "0200" "11000000"},
        {"Y10", 6, 12, hex("ff0f99"), "101000", "9d00" "101000" "0000" "0c00" "ff0f"},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        cpu.replies = {writeAck()};
        EXPECT_TRUE(write(c.address, c.data, c.dataType, c.length)) << c.address << ": " << error();
        EXPECT_FALSE(driver.hasError()) << c.address;
        ASSERT_EQ(accesses().size(), 1) << c.address;
        const QByteArray request = accesses().first();
        const int lengthSize = int(qstrlen(c.lengthField)) / 2;
        EXPECT_EQ(request.mid(18, lengthSize).toHex(), QByteArray(c.lengthField)) << c.address;
        EXPECT_EQ(request.mid(18 + lengthSize, 2).toHex(), QByteArray("1401")) << c.address;
        EXPECT_EQ(request.mid(24 + lengthSize, request.size() - 28 - lengthSize).toHex(), QByteArray(c.deviceToData))
            << c.address;
    }
}

TEST_F(QSerialDriver, AddressesNoRowTakesOrBeyond16BitsAreRefusedBeforeAnythingIsSent)
{
    const struct
    {
        const char *address;
        const char *error;
    } cases[] = {
        {"X:", "Get address (X:) error."},         {"d100", "Get address (d100) error."},
        {"D100A", "Get address (D100A) error."},   {"D65536", "Out of range. (D65536)"},
        {"R70000", "Out of range. (R70000)"},      {"ZR10000", "Out of range. (ZR10000)"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(read(c.address).isEmpty()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(driver.hasError());
        EXPECT_FALSE(write(c.address, hex("0100")));
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
    // Point counts and lengths beyond their 16-bit fields, or none at all.
    const struct
    {
        const char *address;
        int dataType, length;
    } tooLong[] = {{"D0", 2, 65536}, {"M0", 2, 4096}, {"M0", 6, 65536}, {"D0", 3, 8191}, {"D0", 2, 0}};
    for (const auto &c : tooLong) {
        EXPECT_TRUE(read(c.address, c.dataType, c.length).isEmpty()) << c.address << " " << c.length;
        EXPECT_EQ(driver.getLastError(), QStringLiteral("Out of range. (%1)").arg(QLatin1String(c.address)));
        EXPECT_FALSE(write(c.address, QByteArray(8, '\x01'), c.dataType, c.length));
        EXPECT_TRUE(driver.hasError());
    }
    EXPECT_TRUE(channel.sent.isEmpty());
    // A data type the driver does not serve: nothing, and no error.
    EXPECT_TRUE(read("D100", CommunicatorCommand::QWordType).isEmpty());
    EXPECT_FALSE(driver.hasError());
    EXPECT_FALSE(write("D100", hex("0100000000000000"), CommunicatorCommand::QWordType));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(QSerialDriver, AFailedReplyFailsItsAttemptAndALaterGoodOneLeavesNoError)
{
    QByteArray noStx = cpuReply(hex("3412"));
    noStx.replace(0, 2, hex("0000"));
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"a bad sum", withBadSum(cpuReply(hex("3412"))), "SerialIOError: (CRC)"},
        {"no DLE STX", noStx, "Read command error. "},
        {"no 84 01", cpuReply(hex("3412"), "8402"), "SerialIOError: (CRC)"},
        {"over 256 bytes", cpuReply(QByteArray(250, '\x22')), "SerialIOError: (CRC)"},
        // Fewer data than the command asks is no value, not zeros.
        {"short data", cpuReply(hex("34")), "SerialIOError: (CRC)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        channel.setRetryTimes(0);
        cpu.replies = {c.reply};
        EXPECT_TRUE(read("D100").isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));

        // With a retry the second attempt's good reply is the answer, and
        // the first attempt's error is not reported.
        channel.setRetryTimes(1);
        cpu.replies = {c.reply, cpuReply(hex("cdab"))};
        EXPECT_EQ(read("D100").toHex(), QByteArray("cdab"));
        EXPECT_FALSE(driver.hasError()) << error();
    }
    // Leading noise before DLE STX is dropped.
    cpu.replies = {hex("00ff") + cpuReply(hex("0200"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("0200"));
}

TEST_F(QSerialDriver, AReplyIsTakenUpToItsEndEvenWhenItTricklesIn)
{
    channel.chunk = 1;
    // Bytes after the reply's end belong to nobody: the driver stops before them.
    cpu.replies = {cpuReply(hex("1010")) + cpuReply(hex("9999"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("1010")) << error();
    cpu.replies = {cpuReply(hex("1003 4142"))};
    EXPECT_EQ(read("D100", CommunicatorCommand::WordType, 2).toHex(), QByteArray("10034142")) << error();
    cpu.replies = {writeAck() + writeAck()};
    EXPECT_TRUE(write("D100", hex("0100"))) << error();
}

// A reply is read from its DLE STX to its sum, though the read that ends it
// brings more (the next reply of a backlog), and though it is shorter than
// the command's data would make it (a refusal).
TEST_F(QSerialDriver, AReplyIsTakenFromItsStartToItsSumWhateverTheReadBringsBehindIt)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *value;
    } reads[] = {
        {"the next reply behind it", cpuReply(hex("3412")) + cpuReply(hex("9999")), "3412"},
        {"the start of a reply behind it", cpuReply(hex("1003")) + hex("1002"), "1003"},
        {"junk in front and behind it", hex("0310ff") + cpuReply(hex("1010")) + "Z", "1010"},
    };
    for (const auto &c : reads) {
        cpu.replies = {c.bytes};
        EXPECT_EQ(read("D100").toHex(), QByteArray(c.value)) << c.what << ": " << error();
    }
    cpu.replies = {writeAck() + cpuReply(hex("3412"))};
    EXPECT_TRUE(write("D100", hex("0100"))) << error();
    // A refusal ends where its frame does, though it holds no data.
    cpu.replies = {cpuReply(QByteArray(), "c401") + cpuReply(hex("3412"))};
    channel.sent.clear();
    EXPECT_TRUE(read("D100", CommunicatorCommand::WordType, 4).isEmpty());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << error();
    EXPECT_EQ(accesses().size(), 1);
}

// A read whose first attempt went unanswered leaves its reply on the way
// (the last attempt's bad reply keeps the CPU greeted); where it comes in
// one read with the next read's answer, what came behind it is gone unseen,
// so it is no value: the next read never hands over the first one's data.
TEST_F(QSerialDriver, AnAnswerReadWithMoreBehindItAfterAFailureIsNoValue)
{
    channel.setRetryTimes(1);
    cpu.replies = {QByteArray(), withBadSum(cpuReply(hex("9999")))};
    EXPECT_TRUE(read("D200").isEmpty());
    ASSERT_TRUE(driver.hasError());

    const QByteArray answer = cpuReply(hex("3412"));
    cpu.replies = {cpuReply(hex("9999")) + answer, answer, answer, answer};
    const QByteArray got = read("D100");
    EXPECT_TRUE(driver.hasError() || got.toHex() == "3412") << got.toHex().constData();
    cpu.replies = {answer, answer, answer};
    EXPECT_EQ(read("D100").toHex(), QByteArray("3412")) << error();
}

TEST_F(QSerialDriver, AWriteWhoseRepliesAllFailReportsAnError)
{
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"silence", QByteArray(), "Device not connect.."},
        {"a bad sum", withBadSum(writeAck()), "SerialIOError: (CRC)"},
        {"a read's mark", cpuReply(QByteArray()), "SerialIOError: (CRC)"},
    };
    cpu.replies = {writeAck()};
    ASSERT_TRUE(write("D100", hex("0000")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        channel.setRetryTimes(2);
        channel.sent.clear();
        cpu.replies = {c.reply, c.reply, c.reply};
        EXPECT_FALSE(write("D100", hex("0100")));
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(accesses().size(), 3);

        cpu.replies = {c.reply, writeAck()};
        EXPECT_TRUE(write("D100", hex("0100")));
        EXPECT_FALSE(driver.hasError()) << error();
        // Not even a silent write makes the driver greet the CPU again.
        EXPECT_EQ(channel.startupRequests(), 0);
    }
}

TEST_F(QSerialDriver, ASilentReadGreetsTheCpuAgainAtTheNextAccess)
{
    channel.setRetryTimes(1);
    cpu.replies = {cpuReply(hex("0100"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("0100"));
    EXPECT_TRUE(read("D100").isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Device not connect.."));
    EXPECT_EQ(accesses().size(), 3);
    EXPECT_EQ(channel.startupRequests(), 1);

    cpu.replies = {cpuReply(hex("0200"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("0200"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(channel.startupRequests(), 2);
    EXPECT_EQ(channel.sent.last(), QSerialReadRequest(0xA8, 100, 1));

    // Silence in an earlier attempt only, answered in the last: no new greeting.
    cpu.replies = {QByteArray(), cpuReply(hex("0300"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("0300"));
    EXPECT_TRUE(read("D100").isEmpty());
    cpu.replies = {cpuReply(hex("0400"))};
    EXPECT_EQ(read("D100").toHex(), QByteArray("0400"));
    EXPECT_EQ(channel.startupRequests(), 3);
}

TEST_F(QSerialDriver, EachAttemptWaitsTheDelayAndDiscardsUnreadInputFirst)
{
    channel.setRetryTimes(2);
    channel.setDelay(30);
    cpu.replies = {QByteArray(), QByteArray(), cpuReply(hex("0500"))};
    const int flushesBefore = channel.flushes;
    EXPECT_EQ(read("D100").toHex(), QByteArray("0500"));
    // The start-up request and three attempts, each after a flush.
    EXPECT_EQ(channel.flushes - flushesBefore, 4);
    ASSERT_EQ(channel.sentAtMs.size(), 4);
    EXPECT_GE(channel.sentAtMs[2] - channel.sentAtMs[1], 30);
    EXPECT_GE(channel.sentAtMs[3] - channel.sentAtMs[2], 30);
}
