// The Hitachi serial driver on a scripted channel: the handshake, the request
// and poll of every kind of command and what it hands back, the answer checks,
// what is refused before sending, and which failures are tried again.
#include "driverhitachiplc.h"
#include "hitachitestframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"


#include <gtest/gtest.h>

#include <memory>

namespace {

// One request as the PLC takes it: how many bytes of its acknowledgement
// it sends, and what it answers the poll that follows.
struct Exchange
{
    int acknowledged;
    QByteArray answer;
};

// A PLC that takes the requests as `exchanges` say, in turn (once they run
// out: silence).
struct Plc
{
    explicit Plc(const QList<Exchange> &script = {})
        : exchanges(script)
    {
        channel.setResponder([this](const QByteArray &frame) {
            if (frame == hitachiPoll) {
                const QByteArray answer = pendingAnswer;
                pendingAnswer.clear();
                return answer;
            }
            if (exchanges.isEmpty())
                return QByteArray();
            const Exchange next = exchanges.takeFirst();
            pendingAnswer = next.answer;
            return hitachiAcknowledgement.left(next.acknowledged);
        });
    }
    // What went out after the handshake.
    QList<QByteArray> afterHandshake() const { return channel.sent.mid(4); }

    QList<Exchange> exchanges;
    QByteArray pendingAnswer;
    ScriptedChannel channel;
};

// The exchanges of a handshake that goes well.
QList<Exchange> handshake()
{
    return {{2, QByteArray(20, 'h')}, {2, QByteArray(18, 'h')}};
}

QList<Exchange> handshakeThen(const QByteArray &answer)
{
    return handshake() + QList<Exchange>{{2, answer}};
}

} // namespace

TEST(DriverHitachiPlc, TheFirstAccessShakesHandsAndLaterOnesDoNot)
{
    Plc plc(handshake() + QList<Exchange>{{2, hitachiAnswer("12AB")}, {2, hitachiAnswer("0001")}});
    DriverHitachiPlc driver;
    const CommunicatorCommand command = driverCommand("WR0010", CommunicatorCommand::WordType);
    EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("ab12"));
    EXPECT_TRUE(driver.handshakeDone());
    const QByteArray request = hitachiFrame("0FFFF0000400A00001001");
    EXPECT_EQ(plc.channel.sent, hitachiHandshake() + QList<QByteArray>({request, hitachiPoll}));
    // Every write is preceded by emptying the receive side.
    EXPECT_EQ(plc.channel.flushes, 6);

    EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("0100"));
    EXPECT_EQ(plc.channel.sent.mid(6), QList<QByteArray>({request, hitachiPoll}));
}

TEST(DriverHitachiPlc, ReadsSendTheirRequestAndHandBackThePanelsBytes)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *request;  // the text between STX and the sum
        QByteArray data;      // the answer's data characters
        QByteArray result;    // hex
    } cases[] = {
        {"WR0010", CommunicatorCommand::WordType, 1, "0FFFF0000400A00001001", "12AB", "ab12"},
        {"WX10", CommunicatorCommand::WordType, 2, "0FFFF00004008000010" "02", "00FF8001", "ff000180"},
        {"WM3", CommunicatorCommand::ByteType, 1, "0FFFF0000400C00000301", "0A0B", "0b"},
        // A double word is two words, its low word first.
        {"WY7", CommunicatorCommand::DWordType, 1, "0FFFF0000400900000702", "56781234", "78563412"},
        {"WY7", CommunicatorCommand::ByteType, 3, "0FFFF0000400900000702", "0201AA03", "010203"},
        {"TC5", CommunicatorCommand::WordType, 1, "0FFFF0000400D00000501", "0099", "9900"},
        // A bit area as words: counted in bits, each word mirrored.
        {"X00100", CommunicatorCommand::WordType, 16, "0FFFF0000400000100" "0100",
         QByteArray("8000") + QByteArray(60, '0'), "0100" + QByteArray(60, '0')},
        {"R10", CommunicatorCommand::WordType, 1, "0FFFF0000400200010010", "C001", "0380"},
        // Bits: two characters each, one byte per bit.
        {"M5", CommunicatorCommand::BitType, 1, "0FFFF0000400400000501", "80", "01"},
        {"M5", CommunicatorCommand::BitType, 1, "0FFFF0000400400000501", "00", "00"},
        {"X0.1", CommunicatorCommand::BitType, 1, "0FFFF0000400000000101", "80", "01"},
        {"T12", CommunicatorCommand::BitRunType, 3, "0FFFF0000400500001203", "800080", "010001"},
        {"L1F", CommunicatorCommand::BitRunType, 10, "0FFFF0000400300001F10", "80808080800000000080",
         "01010101010000000001"},
    };
    for (const auto &c : cases) {
        Plc plc(handshakeThen(hitachiAnswer(c.data)));
        DriverHitachiPlc driver;
        const QByteArray values = driver.read(&plc.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_EQ(values.toHex(), c.result) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(plc.afterHandshake(), QList<QByteArray>({hitachiFrame(c.request), hitachiPoll})) << c.address;
    }
}

TEST(DriverHitachiPlc, WritesSendTheirDataAndSucceedOnTheWholeAnswer)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        QByteArray data;
        const char *request;
    } cases[] = {
        {"WR0010", CommunicatorCommand::WordType, 1, QByteArray::fromHex("ff00"), "0FFFF0000420A00001001" "00FF"},
        {"WR0010", CommunicatorCommand::ByteType, 1, QByteArray::fromHex("0f"), "0FFFF0000420A00001001" "000F"},
        {"WL2", CommunicatorCommand::DWordType, 1, QByteArray::fromHex("78563412"),
         "0FFFF0000420B00000202" "56781234"},
        {"WX10", CommunicatorCommand::WordType, 2, QByteArray::fromHex("34127856"),
         "0FFFF00004208000010" "02" "12345678"},
        {"WX10", CommunicatorCommand::ByteType, 3, QByteArray::fromHex("010203"),
         "0FFFF00004208000010" "02" "02010003"},
        // A bit area as words: at its read's field, mirrored as reads are.
        {"X10", CommunicatorCommand::WordType, 1, QByteArray::fromHex("0100"), "0FFFF00004200000100" "01" "8000"},
        {"M5", CommunicatorCommand::BitType, 1, QByteArray(1, '\0'), "0FFFF0000420400000501" "00"},
        {"M5", CommunicatorCommand::BitType, 1, QByteArray(1, '\1'), "0FFFF0000420400000501" "80"},
        {"Y1.0", CommunicatorCommand::BitType, 1, QByteArray::fromHex("0001"), "0FFFF0000420100001001" "80"},
        {"T12", CommunicatorCommand::BitType, 1, QByteArray(1, '\1'), "0FFFF0000420500001201" "80"},
    };
    for (const auto &c : cases) {
        Plc plc(handshakeThen(hitachiAnswer("")));
        DriverHitachiPlc driver;
        EXPECT_TRUE(driver.write(&plc.channel, driverCommand(c.address, c.type, c.length), c.data))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(plc.afterHandshake(), QList<QByteArray>({hitachiFrame(c.request), hitachiPoll})) << c.request;
    }
}

TEST(DriverHitachiPlc, FailedExchangesDeliverNothingAndAreTriedAgain)
{
    const struct
    {
        const char *name;
        Exchange first;
        const char *error;
    } cases[] = {
        {"no acknowledgement", {0, hitachiAnswer("0005")}, "invalid address"},
        {"a cut acknowledgement", {1, hitachiAnswer("0005")}, "invalid address"},
        {"no answer", {2, QByteArray()}, "invalid address"},
        {"a cut answer", {2, hitachiAnswer("1234").left(12)}, "packet loss"},
        {"garbled data", {2, hitachiAnswer("1?AB")}, "invalid response"},
        // A stray byte in front shifts the field: "0005" would read as 0x0000.
        {"junk before the answer", {2, QByteArray("0") + hitachiAnswer("0005").left(19)}, "invalid response"},
        {"no terminator", {2, hitachiAnswer("0005").left(19) + 'X'}, "invalid response"},
    };
    for (const auto &c : cases) {
        for (const bool write : {false, true}) {
            const QByteArray good = write ? hitachiAnswer("") : hitachiAnswer("0005");
            // Writes take no data: their answers cannot be garbled.
            if (write && QByteArray(c.name) == "garbled data")
                continue;
            Plc plc(handshake() + QList<Exchange>{c.first, {2, good}});
            plc.channel.setRetryTimes(1);
            DriverHitachiPlc driver;
            const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType);
            if (write) {
                EXPECT_TRUE(driver.write(&plc.channel, command, QByteArray::fromHex("0500"))) << c.name;
            } else {
                EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("0500")) << c.name;
            }
            EXPECT_FALSE(driver.hasError()) << c.name;
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
            // The failure makes the driver shake hands before its next call.
            EXPECT_FALSE(driver.handshakeDone()) << c.name;
        }
    }
}

// An answer whose sum is not that of its characters is a failed try: a
// data digit changed on the line (0x1234 read as 0x1224) is never a value.
TEST(DriverHitachiPlc, AnAnswerWhoseSumDoesNotHoldIsAFailedTry)
{
    // The answer to a read of 0x1234 with its third data digit changed.
    QByteArray changedDigit = hitachiAnswer("1234");
    changedDigit[15] = '2'; // the data begins at the 14th character
    // The last sum digit changed.
    const auto withWrongSum = [](QByteArray answer) {
        const int digit = answer.size() - 2;
        answer[digit] = answer.at(digit) == '0' ? '1' : '0';
        return answer;
    };
    // The sum of this answer is 5A.
    const QByteArray lowerCaseSum = hitachiAnswer("0002").replace("5A\r", "5a\r");
    ASSERT_NE(lowerCaseSum, hitachiAnswer("0002"));
    const struct
    {
        const char *name;
        QByteArray damaged;
        bool write;
    } cases[] = {
        {"a changed data digit", changedDigit, false},
        {"a wrong sum", withWrongSum(hitachiAnswer("1234")), false},
        {"lower-case sum digits", lowerCaseSum, false},
        {"a wrong sum of a write's answer", withWrongSum(hitachiAnswer("")), true},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType);
        for (const int retries : {0, 1}) {
            const QByteArray good = c.write ? hitachiAnswer("") : hitachiAnswer("4321");
            Plc plc(handshake() + QList<Exchange>{{2, c.damaged}, {2, good}});
            plc.channel.setRetryTimes(retries);
            DriverHitachiPlc driver;
            if (c.write) {
                EXPECT_EQ(driver.write(&plc.channel, command, QByteArray::fromHex("0500")), retries > 0) << c.name;
            } else {
                EXPECT_EQ(driver.read(&plc.channel, command).toHex(), retries > 0 ? QByteArray("2143") : QByteArray())
                    << c.name;
            }
            EXPECT_EQ(driver.hasError(), retries == 0) << c.name;
            EXPECT_EQ(driver.getLastError(), QStringLiteral("checksum error")) << c.name;
        }
    }
}

TEST(DriverHitachiPlc, AFailureOnEveryTryGivesNothingAndTheNextCallShakesHandsAgain)
{
    for (const bool write : {false, true}) {
        Plc plc(handshake());
        plc.channel.setRetryTimes(2);
        DriverHitachiPlc driver;
        const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType);
        if (write) {
            EXPECT_FALSE(driver.write(&plc.channel, command, QByteArray::fromHex("0500")));
        } else {
            EXPECT_EQ(driver.read(&plc.channel, command), QByteArray());
        }
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid address"));
        // Three tries of one unanswered request each, after one handshake.
        EXPECT_EQ(plc.afterHandshake().size(), 3) << write;

        plc.channel.sent.clear();
        plc.exchanges = handshakeThen(hitachiAnswer(write ? "" : "0007"));
        if (write) {
            EXPECT_TRUE(driver.write(&plc.channel, command, QByteArray::fromHex("0700")));
        } else {
            EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("0700"));
        }
        EXPECT_EQ(plc.channel.sent.mid(0, 4), hitachiHandshake());
        EXPECT_TRUE(driver.handshakeDone());
    }
}

TEST(DriverHitachiPlc, AShortHandshakeAnswerLetsTheRequestGoOnAndIsRepeatedNextTime)
{
    Plc plc({{2, QByteArray(20, 'h')}, {2, QByteArray(17, 'h')}, {2, hitachiAnswer("0001")}});
    DriverHitachiPlc driver;
    const CommunicatorCommand command = driverCommand("WR0", CommunicatorCommand::WordType);
    EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("0100"));
    EXPECT_FALSE(driver.handshakeDone());
    plc.channel.sent.clear();
    plc.exchanges = handshakeThen(hitachiAnswer("0002"));
    EXPECT_EQ(driver.read(&plc.channel, command).toHex(), QByteArray("0200"));
    EXPECT_EQ(plc.channel.sent.mid(0, 4), hitachiHandshake());
    EXPECT_TRUE(driver.handshakeDone());
}

TEST(DriverHitachiPlc, WhatCannotGoOutIsRefusedWithoutTouchingTheLine)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        bool error;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, true},     // no area
        {"100", CommunicatorCommand::BitType, 1, true},
        {"WR1234567", CommunicatorCommand::WordType, 1, true}, // past the field
        {"WRG0", CommunicatorCommand::WordType, 1, true},      // not hexadecimal
        {"T1A", CommunicatorCommand::BitType, 1, true},        // not decimal
        {"WR0", CommunicatorCommand::WordType, 0, true},
        {"WR0", CommunicatorCommand::WordType, 1025, true},
        {"WR0", CommunicatorCommand::QWordType, 1, false},     // not served
        {"WR0", CommunicatorCommand::TextType, 1, false},
    };
    for (const auto &c : cases) {
        for (const bool write : {false, true}) {
            Plc plc(handshakeThen(hitachiAnswer("0001")));
            DriverHitachiPlc driver;
            const CommunicatorCommand command = driverCommand(c.address, c.type, c.length);
            if (write) {
                EXPECT_FALSE(driver.write(&plc.channel, command, QByteArray(2, ''))) << c.address;
            } else {
                EXPECT_EQ(driver.read(&plc.channel, command), QByteArray()) << c.address;
            }
            EXPECT_EQ(driver.hasError(), c.error) << c.address;
            EXPECT_TRUE(plc.channel.sent.isEmpty()) << c.address;
        }
    }
}
