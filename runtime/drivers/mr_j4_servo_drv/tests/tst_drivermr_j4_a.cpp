// The MR-J4-A driver on a scripted channel: the requests of every item and
// what it hands back, setting parameters with their group select, command
// buttons, what is refused before sending, the reply checks and the attempts.
#include "drivermr_j4_a.h"
#include "mrj4testframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A channel whose amplifier answers each request with the next of
// `replies` (the last one again once they run out), for `station`.
struct Line
{
    // Station 0 is the default because writeOk and the replies of the tables below carry '0'. A
    // line for another station needs replies with that station's character, such as 'V' for 31, or
    // the driver refuses them.
    explicit Line(const QList<QByteArray> &replies = {}, int station = 0)
    {
        channel.setStation(station);
        channel.answerInTurn(replies);
    }
    ScriptedChannel channel;
};

// Error code 'A' and no data: 0x30 + 0x41 + 0x03 gives 0x74, so the bytes are 02 30 41 03 37 34.
// It acknowledges a write, and also the group select that precedes a parameter's own request.
const QByteArray writeOk = j4Reply('0');

} // namespace

// Within a block the data number follows the address by an offset. ALM25 is 0x80 + (25 - 11) = 8E,
// ALM215 is 0x10 + 15 = 1F, and ST129 is 0x80 + 129 = 0x101, of which the low byte 01 is sent.
// Lower-case addresses must be taken like upper-case ones.
TEST(DriverMR_J4_A, ItemReadsSendOneRequestAndHandBackTheValue)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray request;
        // Where a double comes back, the third format character places the decimal point: the
        // signed value is divided by 10^(digit - 1). For ST5, "0030" and 00000BB8 give 3000 / 100
        // = 30.0; for ALM11, "0020" and FFFFFF9C give -100 / 10 = -10.0.
        QByteArray replyData;
        // Low byte first, as long as the data type asks. DO1 is answered with eight digits,
        // 00010004, but a word takes just the low half, 04 00. The explicit lengths keep zero
        // bytes that a plain literal would end at.
        QByteArray result;
    } cases[] = {
        {"ALM0", CommunicatorCommand::WordType, j4Request('0', "02", "00"), "0016", QByteArray("\x16\x00", 2)},
        {"alm0", CommunicatorCommand::WordType, j4Request('0', "02", "00"), "ABCD", QByteArray("\xcd\xab", 2)},
        {"ALM11", CommunicatorCommand::QWordType, j4Request('0', "35", "80"), "0020FFFFFF9C", lowByteFirst<double>(-10.0)},
        {"ALM25", CommunicatorCommand::DWordType, j4Request('0', "35", "8E"), "000012345678",
         QByteArray("\x78\x56\x34\x12", 4)},
        {"ALM43", CommunicatorCommand::QWordType, j4Request('0', "35", "A0"), "003000000FA0", lowByteFirst<double>(40.0)},
        {"ALM52", CommunicatorCommand::DWordType, j4Request('0', "35", "A9"), "0000FFFFFFFF",
         QByteArray("\xff\xff\xff\xff", 4)},
        {"ALM200", CommunicatorCommand::WordType, j4Request('0', "33", "10"), "0032", QByteArray("\x32\x00", 2)},
        {"ALM215", CommunicatorCommand::WordType, j4Request('0', "33", "1F"), "0010", QByteArray("\x10\x00", 2)},
        {"ALM220", CommunicatorCommand::DWordType, j4Request('0', "33", "20"), "00012345",
         QByteArray("\x45\x23\x01\x00", 4)},
        {"ALM235", CommunicatorCommand::DWordType, j4Request('0', "33", "2F"), "00000001",
         QByteArray("\x01\x00\x00\x00", 4)},
        {"DI0", CommunicatorCommand::DWordType, j4Request('0', "12", "00"), "0000A001",
         QByteArray("\x01\xa0\x00\x00", 4)},
        {"DI1", CommunicatorCommand::DWordType, j4Request('0', "12", "40"), "00000002",
         QByteArray("\x02\x00\x00\x00", 4)},
        {"di2", CommunicatorCommand::DWordType, j4Request('0', "12", "60"), "80000000",
         QByteArray("\x00\x00\x00\x80", 4)},
        {"DO0", CommunicatorCommand::DWordType, j4Request('0', "12", "80"), "00000003",
         QByteArray("\x03\x00\x00\x00", 4)},
        {"DO1", CommunicatorCommand::WordType, j4Request('0', "12", "C0"), "00010004", QByteArray("\x04\x00", 2)},
        {"ST0", CommunicatorCommand::DWordType, j4Request('0', "01", "80"), "00000000FFFE",
         QByteArray("\xfe\xff\x00\x00", 4)},
        {"ST1", CommunicatorCommand::DWordType, j4Request('0', "01", "81"), "000000001234",
         QByteArray("\x34\x12\x00\x00", 4)},
        {"ST5", CommunicatorCommand::QWordType, j4Request('0', "01", "85"), "003000000BB8", lowByteFirst<double>(30.0)},
        {"ST20", CommunicatorCommand::QWordType, j4Request('0', "01", "94"), "0010FFFFFFF6", lowByteFirst<double>(-10.0)},
        {"ST129", CommunicatorCommand::DWordType, j4Request('0', "01", "01"), "000000000007",
         QByteArray("\x07\x00\x00\x00", 4)},
    };
    for (const auto &c : cases) {
        // A fresh line and driver for each case, so no error, scripted reply or logged request
        // carries over from the one before.
        Line line({j4Reply('0', c.replyData)});
        DriverMR_J4_A driver;
        // Compared as hexadecimal text, so that a failure prints readable bytes.
        EXPECT_EQ(driver.read(&line.channel, driverCommand(c.address, c.type)).toHex(), c.result.toHex())
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.address;
        // The whole list is compared, so a needless second request fails the case just as a wrong
        // one does.
        EXPECT_EQ(line.channel.sent, QList<QByteArray>{c.request}) << c.address;
    }
}

TEST(DriverMR_J4_A, ReadsAreFittedToTheCommand)
{
    // Both reads below get this reply, whose four digits make the two bytes cd ab.
    Line line({j4Reply('0', "ABCD")});
    DriverMR_J4_A driver;
    // A double word is filled up with zeros at the high end, so it still means 0xABCD.
    EXPECT_EQ(driver.read(&line.channel, driverCommand("ALM0", CommunicatorCommand::DWordType)).toHex(),
              QByteArray("cdab0000"));
    // A byte keeps the low end, cd, and drops ab.
    EXPECT_EQ(driver.read(&line.channel, driverCommand("ALM0", CommunicatorCommand::ByteType)).toHex(),
              QByteArray("cd"));
}

// Numbers in a gap or past the end of a table are refused like unknown prefixes. PL01 has a group
// code, 11, but no parameter behind it. PB300 covers numbers above 255: cut to eight bits, as the
// table's key holds them, 300 would become 44.
TEST(DriverMR_J4_A, ItemsOutsideTheirTablesAreRefusedWithoutSending)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        // A failed read puts "read ", the address and a colon before the reason, and the text is
        // compared in full.
        const char *error;
    } cases[] = {
        {"ALM1", CommunicatorCommand::WordType, "read ALM1: invalid ALM no"},
        {"ALM26", CommunicatorCommand::WordType, "read ALM26: invalid ALM no"},
        {"ALM216", CommunicatorCommand::WordType, "read ALM216: invalid ALM no"},
        {"DI3", CommunicatorCommand::DWordType, "read DI3: invlaid DI no."},
        {"DO2", CommunicatorCommand::DWordType, "read DO2: invlaid DI no."},
        {"1-ALM0", CommunicatorCommand::WordType, "read 1-ALM0: no support"},
        {"XY0", CommunicatorCommand::WordType, "read XY0: no support"},
        {"ALM0", CommunicatorCommand::BitType, "read ALM0: no support"},
        {"PA01", CommunicatorCommand::BitRunType, "read PA01: no support"},
        {"PL01", CommunicatorCommand::WordType, "read PL01: no support"},
        {"PG01", CommunicatorCommand::WordType, "read PG01: no support"},
        {"PA27", CommunicatorCommand::WordType, "read PA27: no support"},
        {"PB300", CommunicatorCommand::WordType, "read PB300: no support"},
        // A type it does not carry used to read as nothing, without an error.
        {"ALM0", CommunicatorCommand::TextType, "read ALM0: no support for the data type"},
    };
    for (const auto &c : cases) {
        // The reply is well formed, so a request sent by mistake could bring back a value instead
        // of passing for a refusal.
        Line line({j4Reply('0', "0000")});
        // With retries allowed, a refusal must still end the read at once and not count as an
        // attempt worth repeating.
        line.channel.setRetryTimes(2);
        DriverMR_J4_A driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand(c.address, c.type)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
        EXPECT_TRUE(line.channel.sent.isEmpty()) << c.address;
    }
}

// Both items get the same reply. Its format characters, 0000, hold no decimal-point digit, so
// 0x1234 cannot be scaled for ST5 and is refused rather than handed over as 4660. ST1 is an
// integer item and takes the digits as they stand.
TEST(DriverMR_J4_A, DecimalStatusItemsNeedADecimalPoint)
{
    Line line({j4Reply('0', "000000001234")});
    DriverMR_J4_A driver;
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("ST5", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read ST5: invalid status display data format"));
    EXPECT_EQ(driver.read(&line.channel, driverCommand("ST1", CommunicatorCommand::DWordType)).toHex(),
              QByteArray("34120000"));
    // The same driver has just failed on ST5, so a good read has to clear the earlier error.
    EXPECT_FALSE(driver.hasError());
}

// A button has no state to fetch, so the driver answers with zeros itself and the line stays
// quiet. OM3 and SP0 read this way too, although a write to either is refused.
TEST(DriverMR_J4_A, CommandButtonsReadAsZeroWithoutSending)
{
    for (const char *address : {"OM1", "TMB5", "SP0", "om3"}) {
        Line line({writeOk});
        DriverMR_J4_A driver;
        EXPECT_EQ(driver.read(&line.channel, driverCommand(address, CommunicatorCommand::BitType)),
                  QByteArray(1, '\0')) << address;
        // Twelve bits need (12 + 7) / 8 = 2 bytes: the zeros are as long as the command's count
        // demands.
        EXPECT_EQ(driver.read(&line.channel, driverCommand(address, CommunicatorCommand::BitRunType, 12)),
                  QByteArray(2, '\0')) << address;
        EXPECT_FALSE(driver.hasError()) << address;
        EXPECT_TRUE(line.channel.sent.isEmpty()) << address;
    }
}

// The data field has four characters for each button, so "GO" and "CLR" are padded with spaces.
// For OM1, the bytes after SOH ('0', "8B", STX, "00", "0001", ETX) add up to 0x1D0, which makes
// the sum "D0".
TEST(DriverMR_J4_A, AnyBitWriteToACommandButtonPushesItsCommand)
{
    const struct
    {
        const char *address;
        QByteArray request;
    } cases[] = {
        {"OM0", j4Request('0', "8B", "00", "0000")}, {"OM1", j4Request('0', "8B", "00", "0001")},
        {"OM2", j4Request('0', "8B", "00", "0002")}, {"om4", j4Request('0', "8B", "00", "0004")},
        {"TMB1", j4Request('0', "A0", "41", "STOP")}, {"TMB2", j4Request('0', "A0", "40", "1EA5")},
        {"TMB3", j4Request('0', "A0", "21", "0100")}, {"TMB4", j4Request('0', "A0", "21", "0101")},
        {"TMB5", j4Request('0', "A0", "41", "GO  ")}, {"tmb6", j4Request('0', "A0", "41", "CLR ")},
    };
    for (const auto &c : cases) {
        // A zero pushes as well: the write itself is the push, and its value is not sent.
        // QByteArray(1, bit) builds a real one-byte value for zero too.
        for (const char bit : {'\x01', '\x00'}) {
            Line line({writeOk});
            DriverMR_J4_A driver;
            EXPECT_TRUE(driver.write(&line.channel, driverCommand(c.address, CommunicatorCommand::BitType),
                                     QByteArray(1, bit)))
                << c.address << ": " << qPrintable(driver.getLastError());
            EXPECT_EQ(line.channel.sent, QList<QByteArray>{c.request}) << c.address << " " << int(bit);
        }
    }
}

// OM3 falls between OM2 and OM4, and TMB0 and TMB7 lie just outside 1 to 6. OM1 takes a bit, so
// its word and bit-run writes are refused; PA01 is the other way round and refuses bits. PE40 has
// a valid group but is not a known parameter.
TEST(DriverMR_J4_A, WritesOutsideTheItemsAreRefusedWithoutSending)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        // A failed write gives the reason without the address, unlike a failed read.
        const char *error;
    } cases[] = {
        {"OM3", CommunicatorCommand::BitType, "invalid OM no."},
        {"OM5", CommunicatorCommand::BitType, "invalid OM no."},
        {"TMB0", CommunicatorCommand::BitType, "invalid TMB no."},
        {"TMB7", CommunicatorCommand::BitType, "invalid TMB no."},
        {"SP0", CommunicatorCommand::BitType, "no support"},
        {"ALM0", CommunicatorCommand::WordType, "no support"},
        {"ST1", CommunicatorCommand::DWordType, "no support"},
        {"OM1", CommunicatorCommand::WordType, "no support"},
        {"OM1", CommunicatorCommand::BitRunType, "no support"},
        {"PA01", CommunicatorCommand::BitType, "no support"},
        {"PA01", CommunicatorCommand::BitRunType, "no support"},
        {"PL01", CommunicatorCommand::WordType, "no support"},
        {"PE40", CommunicatorCommand::WordType, "no support"},
    };
    for (const auto &c : cases) {
        Line line({writeOk});
        line.channel.setRetryTimes(1);
        DriverMR_J4_A driver;
        // Four bytes fill a word or a double word, so these refusals come from the address or the
        // type and not from missing data.
        EXPECT_FALSE(driver.write(&line.channel, driverCommand(c.address, c.type), QByteArray(4, '\x01'))) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.address;
        EXPECT_TRUE(line.channel.sent.isEmpty()) << c.address;
    }
}

// Command 85 selects the group as four digits, then 15 asks for the number as two hexadecimal
// digits: PC37 selects 0002 and asks for 25, since 37 = 0x25. The number alone is ambiguous, as 19
// is PB25 or PF25 depending on the selected group, so the order of the two requests matters.
TEST(DriverMR_J4_A, ParameterReadsSelectTheGroupFirst)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *group;
        const char *number;
        // Four format characters, then eight value digits. For PB06, "0003" and 64 give 100 / 10^2
        // = 1.0; for PB19, "0002" and 7D give 125 / 10 = 12.5 as a float. PC37 keeps the low 16
        // bits of FFFFFFFB, which is -5.
        const char *replyData;
        QByteArray result;
    } cases[] = {
        {"PA01", CommunicatorCommand::WordType, "0000", "01", "000000001234", QByteArray("\x34\x12", 2)},
        {"pa01", CommunicatorCommand::WordType, "0000", "01", "000000001234", QByteArray("\x34\x12", 2)},
        {"PA02", CommunicatorCommand::WordType, "0000", "02", "0000000000FE", QByteArray("\xfe\x00", 2)},
        {"PA05", CommunicatorCommand::DWordType, "0000", "05", "000000012345", QByteArray("\x45\x23\x01\x00", 4)},
        {"PB06", CommunicatorCommand::QWordType, "0001", "06", "000300000064", lowByteFirst<double>(1.0)},
        {"PB19", CommunicatorCommand::DWordType, "0001", "13", "00020000007D", lowByteFirst<float>(12.5f)},
        {"PC37", CommunicatorCommand::WordType, "0002", "25", "0000FFFFFFFB", QByteArray("\xfb\xff", 2)},
        {"PD34", CommunicatorCommand::WordType, "0003", "22", "000000000101", QByteArray("\x01\x01", 2)},
        {"PE41", CommunicatorCommand::WordType, "0004", "29", "000000000003", QByteArray("\x03\x00", 2)},
        {"PF25", CommunicatorCommand::WordType, "0005", "19", "0000FFFFFFFF", QByteArray("\xff\x00", 2)},
        // The parameter a write of the address writes.
        {"PB1025", CommunicatorCommand::WordType, "0001", "19", "000000000007", QByteArray("\x07\x00", 2)},
    };
    for (const auto &c : cases) {
        // The order counts: the first reply acknowledges the group select, the second carries the
        // parameter's data.
        Line line({writeOk, j4Reply('0', c.replyData)});
        DriverMR_J4_A driver;
        EXPECT_EQ(driver.read(&line.channel, driverCommand(c.address, c.type)).toHex(), c.result.toHex())
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.channel.sent,
                  QList<QByteArray>({j4Request('0', "85", "00", c.group), j4Request('0', "15", c.number)}))
            << c.address;
    }
}

// A format digit of 0 leaves open whether 7D means 125 or 12.5, so the driver reports an error
// rather than a value. The group select has succeeded by then; it is the second reply that fails.
TEST(DriverMR_J4_A, ADecimalParameterNeedsItsDecimalPoint)
{
    Line line({writeOk, j4Reply('0', "00000000007D")});
    DriverMR_J4_A driver;
    EXPECT_TRUE(driver.read(&line.channel, driverCommand("PA11", CommunicatorCommand::DWordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read PA11: invalid setting paramter format"));
}

// The format is "00", the mode digit and the point code. PA11 with code 2 sends 12.5 × 10 = 125 =
// 7D. PB06 with code 3 makes -125.7 of -1.257 and cuts it to -125 = FFFFFF83 instead of rounding
// to -126. PB1025 is 1000 + 25: mode digit 1 on parameter 25, hence number 19 and format 0010.
TEST(DriverMR_J4_A, ParameterWritesSelectTheGroupThenSendTheConvertedValue)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        QByteArray value;
        const char *group;
        const char *number;
        // Signed values are widened to eight digits with their sign: the word fe ff for PF25 is -2
        // and goes out as FFFFFFFE.
        const char *data;
    } cases[] = {
        {"PA02", CommunicatorCommand::ByteType, QByteArray("\x0a", 1), "0000", "02", "00000000000A"},
        {"PA01", CommunicatorCommand::WordType, QByteArray("\x34\x12", 2), "0000", "01", "000000001234"},
        {"PA05", CommunicatorCommand::DWordType, QByteArray("\x78\x56\x34\x12", 4), "0000", "05", "000012345678"},
        {"PA11", CommunicatorCommand::DWordType, lowByteFirst<float>(12.5f), "0000", "0B", "00020000007D"},
        {"PB06", CommunicatorCommand::QWordType, lowByteFirst<double>(-1.257), "0001", "06", "0003FFFFFF83"},
        {"PC37", CommunicatorCommand::WordType, QByteArray("\xfb\xff", 2), "0002", "25", "0000FFFFFFFB"},
        {"PF25", CommunicatorCommand::WordType, QByteArray("\xfe\xff", 2), "0005", "19", "0000FFFFFFFE"},
        {"PB1025", CommunicatorCommand::WordType, QByteArray("\x07\x00", 2), "0001", "19", "001000000007"},
    };
    for (const auto &c : cases) {
        // One acknowledgement is enough for both requests, since the script repeats its last
        // reply.
        Line line({writeOk});
        DriverMR_J4_A driver;
        EXPECT_TRUE(driver.write(&line.channel, driverCommand(c.address, c.type), c.value))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.channel.sent, QList<QByteArray>({j4Request('0', "85", "00", c.group),
                                                        j4Request('0', "94", c.number, c.data)}))
            << c.address;
    }
}

// The value is converted after the group select and within the attempt. With one retry, the three
// bytes that PC37 cannot take therefore cost two group selects, and the write command 94 is not
// sent.
TEST(DriverMR_J4_A, BytesAParameterCannotTakeAreRefusedAfterTheGroupSelect)
{
    Line line({writeOk});
    line.channel.setRetryTimes(1);
    DriverMR_J4_A driver;
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("PC37", CommunicatorCommand::BlockType, 3),
                              QByteArray("\x01\x02\x03", 3)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid input data format"));
    EXPECT_EQ(line.channel.sent.size(), 2);
    for (const QByteArray &request : line.channel.sent)
        EXPECT_EQ(request, j4Request('0', "85", "00", "0002"));
}

TEST(DriverMR_J4_A, RequestsGoToTheNodesStationAndItsReplyAlone)
{
    // A station is sent as one character: 0 to 9 as digits, then letters from 'A' for 10, so that
    // 31 = 10 + 21 becomes 'V'.
    Line line({j4Reply('V', "0001")}, 31);
    DriverMR_J4_A driver;
    EXPECT_EQ(driver.read(&line.channel, driverCommand("ALM0", CommunicatorCommand::WordType)).toHex(),
              QByteArray("0100"));
    EXPECT_EQ(line.channel.sent, QList<QByteArray>{j4Request('V', "02", "00")});

    // '1' is the first digit of 10 but the character of station 1, so the reply is refused
    // although its sum is right.
    Line other({j4Reply('1', "0001")}, 10);
    EXPECT_TRUE(driver.read(&other.channel, driverCommand("ALM0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read ALM0: invalid station id from servo"));
}

TEST(DriverMR_J4_A, AStationOutsideZeroTo31IsRefusedBeforeSending)
{
    // 32 is the first number past the end and -1 the first below. 48 is the character code of '0'
    // and 256 has a zero low byte, so either could pass for station 0 if the number were narrowed
    // or taken for a character before the range check.
    for (const int station : {32, 48, 256, -1}) {
        Line line({writeOk}, station);
        line.channel.setRetryTimes(3);
        DriverMR_J4_A driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand("ALM0", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("read ALM0: invalid station %1 (0 to 31)").arg(station));
        EXPECT_FALSE(driver.write(&line.channel, driverCommand("OM1", CommunicatorCommand::BitType), "\x01"));
        EXPECT_TRUE(driver.hasError());
        EXPECT_TRUE(line.channel.sent.isEmpty()) << station;
    }
}

// Two retries make three attempts, and each of these failures uses them up. "Checksum error" with
// a capital is the amplifier's report on the request, code 'C'; "checksum error" is the driver's
// own check of the reply.
TEST(DriverMR_J4_A, FailedAttemptsAreRepeatedUpToTheRetriesAndGiveNothing)
{
    QByteArray badSum = j4Reply('0', "0016");
    // Swaps the last sum character for a different one. This reply's sum is 3B and becomes 30; the
    // comparison with '0' makes sure the character really changes if the reply is ever edited.
    badSum[badSum.size() - 1] = badSum.at(badSum.size() - 1) == '0' ? '1' : '0';
    const struct
    {
        const char *name;
        // The whole reply has ten bytes, and left(7) drops ETX and the sum. The write reply is
        // complete with a correct sum but has no data where ALM0 needs four digits, so it is the
        // length check that has to catch it.
        QByteArray reply;
        const char *error;
    } cases[] = {
        {"silence", {}, "read ALM0: no response from servo"},
        {"cut", j4Reply('0', "0016").left(7), "read ALM0: packet loss"},
        {"bad sum", badSum, "read ALM0: checksum error"},
        {"other station", j4Reply('1', "0016"), "read ALM0: invalid station id from servo"},
        {"error code of a damaged request", j4Reply('0', "0016", 'C'), "read ALM0: Checksum error"},
        {"write reply", j4Reply('0'), "read ALM0: invalid response length"},
    };
    for (const auto &c : cases) {
        Line line({c.reply});
        line.channel.setRetryTimes(2);
        DriverMR_J4_A driver;
        EXPECT_TRUE(driver.read(&line.channel, driverCommand("ALM0", CommunicatorCommand::WordType)).isEmpty())
            << c.name;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(line.channel.sent.size(), 3) << c.name;
        // Each request starts on an empty line.
        EXPECT_EQ(line.channel.flushes, 3) << c.name;
    }
}

// Codes 'B' and 'c' report a damaged request, which is worth sending again, and lower case counts
// like upper case. The third reply is good, so three requests go out although four attempts are
// allowed.
TEST(DriverMR_J4_A, AGoodAttemptAfterFailedOnesClearsTheError)
{
    Line line({j4Reply('0', {}, 'B'), j4Reply('0', {}, 'c'), writeOk});
    line.channel.setRetryTimes(3);
    DriverMR_J4_A driver;
    EXPECT_TRUE(driver.write(&line.channel, driverCommand("OM1", CommunicatorCommand::BitType), "\x01"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(line.channel.sent.size(), 3);
    // A write's text gets no address.
    line.channel.answerInTurn({j4Reply('0', {}, 'D')});
    // Without retries the single 'D' reply decides the result.
    line.channel.setRetryTimes(0);
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("TMB1", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Character error"));
}

// Refused at once, with a reason: they used to fail without any error.
TEST(DriverMR_J4_A, DataTypesBeyondBitRunsAreRefusedAtOnce)
{
    Line line({writeOk});
    line.channel.setRetryTimes(3);
    DriverMR_J4_A driver;
    // ALM0 can be read and OM1 written with a fitting type, so the refusals here come from the
    // type alone.
    const CommunicatorCommand command = driverCommand("ALM0", CommunicatorCommand::DataType(7));
    EXPECT_TRUE(driver.read(&line.channel, command).isEmpty());
    // The kind is AddressRefused because the request itself cannot be served; the amplifier was
    // never asked.
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_FALSE(driver.write(&line.channel, driverCommand("OM1", CommunicatorCommand::DataType(7)), "\x01"));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no support for the data type"));
    EXPECT_TRUE(line.channel.sent.isEmpty());
}
