// The five computer-link plug-ins on a scripted channel: the frames they send
// for every address kind, the values they hand over, the commands they refuse
// before sending, and their answers to refusals, short, foreign and damaged
// replies and silence.
#include "complinktesting.h"
#include "drivermelsecaj71.h"
#include "drivermelsecaj71ana.h"
#include "drivermelsecaj71format4.h"
#include "driverfx3u_232_485bd.h"
#include "driverfx_232_485bd.h"
#include "driversetting.h"
#include "scriptedchannel.h"


#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;

// Values are written as the bytes the driver hands over, low byte first: the word 0x2A5C appears
// as 5c2a.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Whole frames in both directions, control characters and sum included, so a table checks each
// byte that the driver sends.
struct Exchange
{
    QByteArray request;
    QByteArray reply;
};

// A PLC that answers each request of a table with its reply, and nothing
// to the confirmations.
ScriptedChannel::Responder answers(const QList<Exchange> &table)
{
    // The table is captured by value because the responder outlives the argument. Frames must
    // match whole: a request that is one byte off finds no entry and meets silence, so the driver
    // ends without a value. The same request gets the same reply however often it comes.
    return [table](const QByteArray &frame) {
        for (const Exchange &entry : table) {
            if (entry.request == frame)
                return entry.reply;
        }
        return QByteArray();
    };
}

// A PLC that answers every request with `reply`, and nothing to the
// confirmations.
ScriptedChannel::Responder answersEveryRequest(const QByteArray &reply)
{
    // 0x05 is ENQ, the first byte of a request. Confirmations begin with 0x06 and get nothing, or
    // a reply would be left on the line that no request asked for.
    return [reply](const QByteArray &frame) { return frame.startsWith('\x05') ? reply : QByteArray(); };
}

// A name that matches none of the comparisons gives the FX driver, so the names in the tables have
// to be spelt exactly as here.
std::unique_ptr<DriverInterface> makeDriver(const char *kind)
{
    const QByteArray name(kind);
    if (name == "AJ71")
        return std::make_unique<DriverMelsecAJ71>();
    if (name == "AnA")
        return std::make_unique<DriverMelsecAJ71AnA>();
    if (name == "Format4")
        return std::make_unique<DriverMelsecAJ71Format4>();
    if (name == "FX3U")
        return std::make_unique<DriverFX3U_232_485BD>();
    return std::make_unique<DriverFX_232_485BD>();
}

class ComplinkLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Station 0 is the 00 at the head of the frames in the tables, ahead of the PC number FF.
        channel.setStation(0);
    }

    ScriptedChannel channel;
};

} // namespace

// One read: the requests the driver sends (confirmations included) and
// what it hands over.
struct ReadCase
{
    const char *driver;
    const char *address;
    Type type;
    int length;
    // In the order in which they happen; the test expects one confirmation after each of them.
    QList<Exchange> exchanges;
    // Packed, low byte first. A 32-bit FX counter comes as one number of eight digits, so the
    // reply 12345678 gives 78563412. A double word from two D registers comes low word first, so
    // there it is 56781234 that gives the same bytes.
    QByteArray values;
};

TEST_F(ComplinkLine, ReadsSendTheirHeadDevicesAndHandOverTheValues)
{
    // The literals are split after the escape because a hex escape in C++ takes as many hex digits
    // as follow it: written in one piece, the digits of 00FF would become part of the control
    // character.
    const QByteArray ack1("\x06" "00FF");
    const QByteArray ack4("\x06" "00FF\r\n");
    // 256 points with only the first and the last on. In the reply they are one character each;
    // handed over they are packed eight to a byte, lowest bit first, so point 0 is bit 0 of byte 0
    // (0x01) and point 255 is bit 7 of byte 31 (0x80).
    QByteArray on256(256, '0');
    on256[0] = '1';
    on256[255] = '1';
    QByteArray bits256(32, '\0');
    bits256[0] = 0x01;
    bits256[31] = char(0x80);
    // The first row spells out its frames, which ties the helpers of the later rows to real
    // numbers: the character codes of 00FF2A5C and the closing 0x03 add up to 474, or 0x1DA, and
    // DA is the sum sent. The last two digits of the request text are the point count in
    // hexadecimal: sixteen bits from M9000 are 10, and 256 points, too many for two digits, are
    // 00. Two bits from D100.F lie in two words, so the count there is 02.
    const ReadCase cases[] = {
        {"AJ71", "D100", Type::WordType, 1,
         {{QByteArray("\x05" "00FFWR0D010001" "2B"), QByteArray("\x02" "00FF2A5C\x03" "DA")}}, hex("5c2a")},
        {"AJ71", "D100", Type::ByteType, 1, {{request("00FFWR0D010001"), dataReply("2A5C")}}, hex("5c")},
        {"AJ71", "D100", Type::DWordType, 1, {{request("00FFWR0D010002"), dataReply("56781234")}}, hex("78563412")},
        {"AJ71", "M0", Type::BitRunType, 256, {{request("00FFBR0M000000"), dataReply(on256)}}, bits256},
        {"AJ71", "X1F", Type::BitRunType, 3, {{request("00FFBR0X001F03"), dataReply("101")}}, hex("05")},
        {"AJ71", "M9000", Type::WordType, 1,
         {{request("00FFBR0M900010"), dataReply("1000000000000001")}}, hex("0180")},
        {"AJ71", "M8999", Type::WordType, 1, {{request("00FFWR0M899901"), dataReply("8001")}}, hex("0180")},
        {"AJ71", "D100.A", Type::BitType, 1, {{request("00FFWR0D010001"), dataReply("0400")}}, hex("01")},
        {"AJ71", "D100.F", Type::BitRunType, 2, {{request("00FFWR0D010002"), dataReply("80000001")}}, hex("03")},
        {"AJ71", "TV10", Type::WordType, 1, {{request("00FFWR0TN01001"), dataReply("03E8")}}, hex("e803")},
        {"AJ71", "T5", Type::BitType, 1, {{request("00FFBR0TC00501"), dataReply("1")}}, hex("01")},
        {"AnA", "D100", Type::WordType, 1, {{request("00FFQR0D00010001"), dataReply("2A5C")}}, hex("5c2a")},
        {"AnA", "TN10.2", Type::BitType, 1, {{request("00FFQR0TN0001001"), dataReply("0004")}}, hex("01")},
        {"AnA", "TV10.2", Type::BitType, 1, {{request("00FFJR0TV0001001"), dataReply("1")}}, hex("01")},
        {"AnA", "L10", Type::BitRunType, 2, {{request("00FFJR0L00001002"), dataReply("01")}}, hex("02")},
        {"Format4", "D100", Type::WordType, 1,
         {{request("00FFQR0D00010001", true), dataReply("2A5C", true)}}, hex("5c2a")},
        {"Format4", "M9000", Type::BitType, 2, {{request("00FFJR0M00900002", true), dataReply("11", true)}},
         hex("03")},
        {"FX3U", "D100", Type::WordType, 2, {{request("00FFQR0D00010002"), dataReply("00010002")}},
         hex("01000200")},
        {"FX", "D100", Type::WordType, 2, {{request("00FFWR0D010002"), dataReply("00010002")}}, hex("01000200")},
        {"FX3U", "C200", Type::DWordType, 1, {{request("00FFQR0CN0020001"), dataReply("12345678")}},
         hex("78563412")},
        {"FX3U", "C200", Type::WordType, 1, {{request("00FFQR0CN0020001"), dataReply("12345678")}}, hex("7856")},
        {"FX3U", "C199", Type::WordType, 1, {{request("00FFQR0CN0019901"), dataReply("1234")}}, hex("3412")},
        {"FX", "C235", Type::DWordType, 1, {{request("00FFWR0CN23501"), dataReply("FFFFFFFE")}}, hex("feffffff")},
        {"FX3U", "X17", Type::BitType, 1, {{request("00FFBR0X001701"), dataReply("1")}}, hex("01")},
        {"FX", "X20", Type::BitRunType, 2, {{request("00FFBR0X002002"), dataReply("10")}}, hex("01")},
        {"FX3U", "T10", Type::BitType, 1, {{request("00FFBR0TS01001"), dataReply("1")}}, hex("01")},
        {"FX3U", "T10", Type::WordType, 1, {{request("00FFQR0TN0001001"), dataReply("0064")}}, hex("6400")},
        {"FX", "TN10", Type::WordType, 1, {{request("00FFWR0TN01001"), dataReply("0064")}}, hex("6400")},
        {"FX3U", "D0", Type::ByteType, 3, {{request("00FFQR0D00000002"), dataReply("020104FF")}}, hex("0102ff")},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.address);
        // A channel for each row, so that sent and flushes count this row alone.
        ScriptedChannel line;
        line.setStation(0);
        line.setResponder(answers(c.exchanges));
        auto driver = makeDriver(c.driver);
        EXPECT_EQ(driver->read(&line, complinkCommand(QLatin1String(c.address), c.type, c.length)), c.values);
        EXPECT_FALSE(driver->hasError()) << qPrintable(driver->getLastError());
        // Format 4 ends its frames with CR LF, the confirmation included.
        const bool format4 = QByteArray(c.driver) == "Format4";
        QList<QByteArray> expected;
        for (const Exchange &e : c.exchanges)
            expected << e.request << (format4 ? ack4 : ack1);
        // Compared as a whole list, so an additional request, a missing confirmation or a wrong
        // order fails the row.
        EXPECT_EQ(line.sent, expected);
        // One flush for each request and none for its confirmation.
        EXPECT_EQ(line.flushes, c.exchanges.size());
    }
}

struct WriteCase
{
    const char *driver;
    const char *address;
    Type type;
    int length;
    QByteArray data;
    // Two entries where a bit of a word register is written, since its word has to be read first.
    QList<Exchange> exchanges;
};

TEST_F(ComplinkLine, WritesSendTheirDataAndTakeTheAcknowledgement)
{
    const QByteArray ack1 = ackReply();
    // Data goes out as hex digits, high digit first: the bytes ab 00 are 00AB. A double word to D
    // registers is sent low word first, 56781234, but to a 32-bit counter as one number, 12345678.
    // A word for C200 is filled up to eight digits, a byte for D100 to four. For D100.F with data
    // 00 both bits are cleared in the FFFF FFFF just read: bit 15 of the first word leaves 7FFF,
    // bit 0 of the second FFFE.
    const WriteCase cases[] = {
        {"AJ71", "D100", Type::WordType, 1, hex("ab00"), {{request("00FFWW0D010001" "00AB"), ack1}}},
        {"AJ71", "D100", Type::ByteType, 1, hex("7f"), {{request("00FFWW0D010001" "007F"), ack1}}},
        {"AJ71", "D10", Type::DWordType, 1, hex("78563412"), {{request("00FFWW0D001002" "56781234"), ack1}}},
        {"AJ71", "Y0", Type::BitRunType, 3, hex("05"), {{request("00FFBW0Y000003" "101"), ack1}}},
        {"AJ71", "M9000", Type::BitType, 1, hex("01"), {{request("00FFBW0M900001" "1"), ack1}}},
        // A bit of a word register: its word read, changed and written back.
        {"AJ71", "D100.3", Type::BitType, 1, hex("01"),
         {{request("00FFWR0D010001"), dataReply("F0F0")}, {request("00FFWW0D010001" "F0F8"), ack1}}},
        {"AJ71", "D100.F", Type::BitRunType, 2, hex("00"),
         {{request("00FFWR0D010002"), dataReply("FFFFFFFF")}, {request("00FFWW0D010002" "7FFFFFFE"), ack1}}},
        {"AnA", "D100", Type::WordType, 1, hex("3412"), {{request("00FFQW0D00010001" "1234"), ack1}}},
        {"AnA", "TN10.0", Type::BitType, 1, hex("01"),
         {{request("00FFQR0TN0001001"), dataReply("0000")}, {request("00FFQW0TN0001001" "0001"), ack1}}},
        {"Format4", "D100", Type::WordType, 1, hex("3412"),
         {{request("00FFQW0D00010001" "1234", true), ackReply(true)}}},
        {"Format4", "X1F", Type::BitRunType, 2, hex("02"), {{request("00FFJW0X00001F02" "01", true), ackReply(true)}}},
        {"FX3U", "C235", Type::DWordType, 1, hex("78563412"), {{request("00FFQW0CN0023501" "12345678"), ack1}}},
        {"FX", "C235", Type::DWordType, 1, hex("78563412"), {{request("00FFWW0CN23501" "12345678"), ack1}}},
        {"FX3U", "C200", Type::WordType, 1, hex("0100"), {{request("00FFQW0CN0020001" "00000001"), ack1}}},
        {"FX3U", "D100", Type::WordType, 2, hex("01000200"), {{request("00FFQW0D00010002" "00010002"), ack1}}},
        {"FX", "D100", Type::ByteType, 1, hex("ff"), {{request("00FFWW0D010001" "00FF"), ack1}}},
        {"FX3U", "T10", Type::WordType, 1, hex("6400"), {{request("00FFQW0TN0001001" "0064"), ack1}}},
        {"FX3U", "Y17", Type::BitRunType, 2, hex("01"), {{request("00FFBW0Y001702" "10"), ack1}}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.address);
        ScriptedChannel line;
        line.setStation(0);
        line.setResponder(answers(c.exchanges));
        auto driver = makeDriver(c.driver);
        EXPECT_TRUE(driver->write(&line, complinkCommand(QLatin1String(c.address), c.type, c.length), c.data))
            << qPrintable(driver->getLastError());
        EXPECT_FALSE(driver->hasError());
        QList<QByteArray> expected;
        for (const Exchange &e : c.exchanges) {
            expected << e.request;
            // A reply that carries data, starting with STX (0x02), is confirmed; an
            // acknowledgement is not. The confirmation is written without CR LF, which fits the
            // table as long as no Format4 row has to read before it writes.
            if (e.reply.startsWith('\x02'))
                expected << QByteArray("\x06" "00FF");
        }
        EXPECT_EQ(line.sent, expected);
    }
}

TEST_F(ComplinkLine, StationNumberGoesOutAsTwoDigitsAndIsCheckedInTheReply)
{
    // 0x1F tells the number bases apart: in decimal digits the station would go out as 31.
    channel.setStation(0x1F);
    // The reply names station 1F too, because the driver compares it with the station it asked;
    // the confirmation checked below carries it as well.
    channel.setResponder(answers({{request("1FFFWR0D010001"), dataReply("0102", false, "1FFF")}}));
    DriverMelsecAJ71 driver;
    EXPECT_EQ(driver.read(&channel, complinkCommand("D100", Type::WordType)), hex("0201"));
    EXPECT_EQ(channel.sent.last(), QByteArray("\x06" "1FFF"));
}

TEST_F(ComplinkLine, ABitWriteToAWordRegisterWritesNothingWhenItsReadFails)
{
    // Only the read is in the table, and it is refused. The driver has to stop there: writing back
    // a word it could not read would overwrite the other fifteen bits with guesses.
    channel.setResponder(answers({{request("00FFWR0D010001"), nakReply("06")}}));
    DriverMelsecAJ71 driver;
    EXPECT_FALSE(driver.write(&channel, complinkCommand("D100.3", Type::BitType), hex("01")));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error code=06"));
    // Neither a write request nor a confirmation follows the refusal.
    EXPECT_EQ(channel.sent, QList<QByteArray>({request("00FFWR0D010001")}));
}

// Format 4's replies end with LF and name their station: what another
// station sent ahead of the answer (a neighbour's late reply, whole or cut
// off) and stray bytes are passed over, and the one request gives the value.
TEST_F(ComplinkLine, Format4TakesTheAskedStationsReplyPastAnothersFrames)
{
    const QByteArray word = dataReply("2A5C", true);
    // These bytes serve twice: as the PLC's acknowledgement of the write and, in the last check,
    // as the confirmation expected from the driver after the read. With the same station and PC
    // number the two frames are equal.
    const QByteArray ack = ackReply(true);
    const struct
    {
        const char *what;
        // Delivered in one piece with the right reply directly behind it. The reply cut to six
        // bytes has no LF, so the answer begins before any line end has been seen; the stray bytes
        // hold an LF that does not end the answer.
        QByteArray ahead;
    } cases[] = {
        {"another station's data reply", dataReply("FFFF", true, "01FF")},
        {"another station's refusal", nakReply("06", true, "01FF")},
        {"another station's acknowledgement", ackReply(true, "01FF")},
        {"two other stations' replies", dataReply("0001", true, "02FF") + ackReply(true, "03FF")},
        {"another station's reply cut off", dataReply("FFFF", true, "01FF").left(6)},
        {"stray bytes", "noise\r\n12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedChannel line;
        line.setStation(0);
        // The row and the replies are captured by reference, which works because the channel lives
        // no longer than this turn of the loop. The driver's confirmation matches neither prefix
        // and gets no bytes.
        line.setResponder([&](const QByteArray &frame) {
            if (frame.startsWith("\x05" "00FFQR"))
                return c.ahead + word;
            return frame.startsWith("\x05" "00FFQW") ? c.ahead + ack : QByteArray();
        });
        DriverMelsecAJ71Format4 driver;
        const CommunicatorCommand d100 = complinkCommand("D100", Type::WordType);
        EXPECT_EQ(driver.read(&line, d100), hex("5c2a"));
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        EXPECT_TRUE(driver.write(&line, d100, hex("3412"))) << qPrintable(driver.getLastError());
        // One request for each access: passing over foreign frames must not cost a second one. The
        // confirmation follows the read only.
        EXPECT_EQ(line.sent, QList<QByteArray>({request("00FFQR0D00010001", true), ack,
                                                 request("00FFQW0D00010001" "1234", true)}));
    }
}

// A reply to the first request of an access and the text it leaves.
struct MisbehaviourCase
{
    const char *driver;
    bool write;
    QByteArray reply;
    const char *error;
};

TEST_F(ComplinkLine, FaultyRepliesAreErrorsAndNeverValues)
{
    const QByteArray good = dataReply("1234");
    QByteArray badSum = good;
    // The last digit is exchanged for one that surely differs, 0 for 1 and anything else for 0, so
    // the sum is wrong whatever the data.
    badSum[badSum.size() - 1] = badSum.at(badSum.size() - 1) == '0' ? '1' : '0';
    QByteArray lowerSum = good;
    lowerSum.replace(lowerSum.size() - 2, 2, lowerSum.right(2).toLower());
    // The verdict depends on where a reply stops and what it starts with. good.left(9) holds STX,
    // 00FF and 1234 but no ETX, so it is packet loss. Format 4 replies without CR LF count as cut
    // off, however complete they look. On an FX write a foreign acknowledgement alone is packet
    // loss, but with two more bytes behind it an invalid response. AJ71 turns the code 1a into 1A,
    // FX3U leaves it as it came.
    const MisbehaviourCase cases[] = {
        {"AJ71", false, nakReply("06"), "error code=06"},
        {"AJ71", false, nakReply("1a"), "error code=1A"},
        {"AJ71", false, nakReply("06").left(5), "packet loss"},
        {"AJ71", false, dataReply("1234", false, "01FF"), "invalid station id from PLC"},
        {"AJ71", false, dataReply("1234", false, "00FE"), "invalid station id from PLC"},
        {"AJ71", false, nakReply("06", false, "01FF"), "invalid station id from PLC"},
        {"AJ71", false, badSum, "checksum error"},
        {"AJ71", false, good.left(9), "packet loss"},
        {"AJ71", false, ackReply() + "00", "invalid response"},
        {"AJ71", true, nakReply("06"), "error code=06"},
        {"AJ71", true, nakReply("06").left(5), "packet loss"},
        {"AJ71", true, ackReply().left(3), "packet loss"},
        {"AJ71", true, ackReply(false, "01FF"), "invalid PLC station id from PLC"},
        {"AJ71", true, ackReply(false, "00FE"), "invalid HMI station id from PLC"},
        {"AJ71", true, QByteArray("\x02" "00FF"), "invalid response"},
        {"Format4", false, nakReply("06", true), "error code=06"},
        {"Format4", false, nakReply("06", false), "packet loss"},
        {"Format4", true, ackReply(false), "packet loss"},
        {"Format4", true, nakReply("07", true), "error code=07"},
        // Another station's reply alone is what the checks meet.
        {"Format4", false, dataReply("1234", true, "01FF"), "invalid station id from PLC"},
        {"Format4", false, dataReply("1234", true, "00FE"), "invalid station id from PLC"},
        {"Format4", true, ackReply(true, "01FF"), "invalid PLC station id from PLC"},
        {"Format4", true, nakReply("06", true, "01FF"), "invalid PLC station id from PLC"},
        {"Format4", false, dataReply("1234", true).left(9), "packet loss"},
        {"FX3U", false, nakReply("06"), "error code:06"},
        {"FX3U", false, nakReply("1a"), "error code:1a"},
        {"FX3U", false, nakReply("06").left(5), "pakcet loss"},
        {"FX3U", false, dataReply("1234", false, "01FF"), "invalid station id from PLC"},
        {"FX3U", false, badSum, "check sum error"},
        {"FX3U", false, good.left(9), "packet loss"},
        {"FX3U", false, ackReply() + "00", "invalid response"},
        {"FX", true, nakReply("06"), "error code:06"},
        {"FX", true, ackReply().left(4), "pakcet loss"},
        {"FX", true, ackReply(false, "01FF"), "packet loss"},
        {"FX", true, ackReply(false, "01FF") + "00", "invalid response"},
        {"FX", true, nakReply("06", false, "02FF"), "invalid station id from PLC"},
        {"FX", true, QByteArray("\x02" "00FF" "12"), "invalid response"},
    };
    for (const MisbehaviourCase &c : cases) {
        // The reply's bytes are part of the trace because many rows share their driver and
        // direction.
        SCOPED_TRACE(std::string(c.driver) + (c.write ? " write " : " read ") + c.reply.toHex().constData());
        ScriptedChannel line;
        line.setStation(0);
        // The retries stay at the channel's default, and the single frame counted below relies on
        // that: with a retry set, a cut reply is asked for again.
        line.setResponder(answersEveryRequest(c.reply));
        auto driver = makeDriver(c.driver);
        const CommunicatorCommand word = complinkCommand("D100", Type::WordType);
        if (c.write)
            EXPECT_FALSE(driver->write(&line, word, hex("3412")));
        else
            EXPECT_TRUE(driver->read(&line, word).isEmpty());
        // Checked beside the result, because an empty read or a false write can also come without
        // an error, as for a data type the driver does not serve.
        EXPECT_TRUE(driver->hasError());
        EXPECT_EQ(driver->getLastError(), QLatin1String(c.error));
        // A failed exchange is not confirmed.
        EXPECT_EQ(line.sent.size(), 1);
    }
}

// A NAK is the PLC's answer, whatever its code (01 to 05, the faults it
// found in the request, too): the read or write fails alone, sent once
// whatever the retries.
TEST_F(ComplinkLine, EveryNakFailsItsCommandOnce)
{
    for (const char *kind : {"AJ71", "AnA", "Format4", "FX3U", "FX"}) {
        // Matches FX3U and FX but not Format4, whose second letter differs.
        const bool fx = QByteArray(kind).startsWith("FX");
        for (const char *code : {"01", "02", "03", "04", "05", "06"}) {
            SCOPED_TRACE(std::string(kind) + " " + code);
            ScriptedChannel line;
            line.setStation(0);
            // Three retries are allowed so that a repeated request would show in the count of sent
            // frames.
            line.setRetryTimes(3);
            line.setResponder(answersEveryRequest(nakReply(code, QByteArray(kind) == "Format4")));
            auto driver = makeDriver(kind);
            const QString text = QLatin1String(fx ? "error code:" : "error code=") + QLatin1String(code);
            const CommunicatorCommand word = complinkCommand("D100", Type::WordType);
            EXPECT_TRUE(driver->read(&line, word).isEmpty());
            EXPECT_EQ(driver->getLastError(), text);
            // The kind tells a refusal by the PLC from a fault on the line without a look at the
            // text, which differs between the driver families.
            EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
            EXPECT_EQ(line.sent.size(), 1);
            EXPECT_FALSE(driver->write(&line, word, hex("3412")));
            EXPECT_EQ(driver->getLastError(), text);
            EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
            // Two in total, one for the read above and one for this write.
            EXPECT_EQ(line.sent.size(), 2);
        }
    }
}

TEST_F(ComplinkLine, DataNotOfItsFormIsNoValue)
{
    // The sum of these replies matches, so it is the data that is refused. G is no hexadecimal
    // digit. -123 has the right length and would pass a number parser that accepts a sign, so the
    // characters themselves have to be checked.
    for (const QByteArray &data : {QByteArray("12G4"), QByteArray("-123")}) {
        SCOPED_TRACE(data.constData());
        const QByteArray reply = dataReply(data);
        channel.setResponder(answersEveryRequest(reply));
        for (const char *kind : {"AJ71", "FX3U"}) {
            auto driver = makeDriver(kind);
            EXPECT_TRUE(driver->read(&channel, complinkCommand("D100", Type::WordType)).isEmpty());
            EXPECT_TRUE(driver->hasError());
            EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid response"));
        }
    }
    // A bit reply may hold only 0 and 1. This one has the right number of characters, two for two
    // points, and still gives no value, not even for its good first point.
    channel.setResponder(answersEveryRequest(dataReply("1x")));
    DriverMelsecAJ71 driver;
    EXPECT_TRUE(driver.read(&channel, complinkCommand("M0", Type::BitRunType, 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response"));
}

TEST_F(ComplinkLine, LowerCaseSumsPass)
{
    QByteArray reply = dataReply("2A5C");
    // The sum of this reply is DA, so lower case changes it to da. Data whose sum had no letter
    // would leave the frame as it was and prove nothing, which the assertion below guards against.
    reply.replace(reply.size() - 2, 2, reply.right(2).toLower());
    ASSERT_NE(reply.right(2), reply.right(2).toUpper()) << "the vector needs a letter in its sum";
    channel.setResponder(answersEveryRequest(reply));
    for (const char *kind : {"AJ71", "FX"}) {
        SCOPED_TRACE(kind);
        auto driver = makeDriver(kind);
        EXPECT_EQ(driver->read(&channel, complinkCommand("D100", Type::WordType)), hex("5c2a"));
        EXPECT_FALSE(driver->hasError());
    }
}

TEST_F(ComplinkLine, SilenceMakesOneAttemptMoreThanTheRetriesEachAfterTheDelay)
{
    // Two retries make three attempts. No responder is set on the channel, so the line stays
    // silent.
    channel.setRetryTimes(2);
    channel.setDelay(30);
    for (const char *kind : {"AJ71", "AnA", "Format4", "FX3U", "FX"}) {
        SCOPED_TRACE(kind);
        // The channel is shared by the five drivers, so both logs are emptied before each of them.
        channel.sent.clear();
        channel.sentAtMs.clear();
        auto driver = makeDriver(kind);
        EXPECT_TRUE(driver->read(&channel, complinkCommand("D100", Type::WordType)).isEmpty());
        EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
        EXPECT_TRUE(driver->hasError());
        // An ASSERT, because the next line indexes the list up to its third entry.
        ASSERT_EQ(channel.sent.size(), 3);
        EXPECT_EQ(channel.sent[0], channel.sent[2]);
        // Measured from send to send, so the gap also contains the wait for a reply; 30 ms is a
        // lower bound and not the exact spacing.
        for (int i = 1; i < channel.sentAtMs.size(); ++i)
            EXPECT_GE(channel.sentAtMs[i] - channel.sentAtMs[i - 1], 30);
        EXPECT_FALSE(driver->write(&channel, complinkCommand("D100", Type::WordType), hex("0100")));
        EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
        // Three frames of the read and three of the write, as the log is not cleared in between.
        EXPECT_EQ(channel.sent.size(), 6);
    }
}

TEST_F(ComplinkLine, ALaterAttemptThatSucceedsClearsTheError)
{
    channel.setRetryTimes(1);
    int requests = 0;
    // Confirmations return before the counter, so it counts requests only.
    channel.setResponder([&requests](const QByteArray &frame) {
        if (!frame.startsWith('\x05'))
            return QByteArray();
        // The refusal is cut to five bytes and so loses its code. That makes it a damaged reply,
        // which is asked for again, whereas a whole NAK would have ended the read at the first
        // attempt.
        return ++requests == 1 ? nakReply("02").left(5) : dataReply("0001");
    });
    DriverMelsecAJ71 driver;
    EXPECT_EQ(driver.read(&channel, complinkCommand("D100", Type::WordType)), hex("0100"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(requests, 2);
}

TEST_F(ComplinkLine, UnservedDataTypesAreAnsweredAtOnceWithoutAnError)
{
    for (const char *kind : {"AJ71", "AnA", "Format4", "FX3U", "FX"}) {
        SCOPED_TRACE(kind);
        auto driver = makeDriver(kind);
        // An empty result without an error is how the drivers answer a type they do not serve, so
        // a caller cannot take hasError() alone as a sign of success.
        EXPECT_TRUE(driver->read(&channel, complinkCommand("D100", Type::QWordType)).isEmpty());
        EXPECT_FALSE(driver->write(&channel, complinkCommand("D100", Type::QWordType), hex("0000000000000000")));
        EXPECT_FALSE(driver->hasError());
    }
    // One look at the end covers the five drivers, as they share the channel.
    EXPECT_TRUE(channel.sent.isEmpty());
}

// A command that one request or reply cannot carry, or that names no head
// device or a station outside the frame: refused, nothing sent.
struct RefusalCase
{
    const char *driver;
    bool write;
    const char *address;
    Type type;
    // In units of the type, while the limits in the texts count the points of a request: 33 double
    // words from D0 are 66 points.
    int length;
    const char *error; // null: served
};

TEST_F(ComplinkLine, CommandsBeyondOneRequestAreRefusedBeforeSending)
{
    // Points are what the request counts: 17 words from M9000 are 272 bits, but 33 counters from
    // C200 are 33 points, although each is 32 bits wide. Bits of a word register are limited by
    // the words they touch: 64 words hold 1024 bits, so from D0.1 only 1023 are left, and a write
    // of 39 words ends at 624. Among the bad addresses, X18 is not octal, D100 as a bit lacks its
    // bit number, and D10000 needs more than the four digits of the short head device.
    const RefusalCase cases[] = {
        {"AJ71", false, "D0", Type::WordType, 64, nullptr},
        {"AJ71", false, "D0", Type::WordType, 65, "65 points: one request carries 1 to 64"},
        {"AJ71", false, "D0", Type::DWordType, 33, "66 points: one request carries 1 to 64"},
        {"AJ71", false, "M0", Type::BitRunType, 256, nullptr},
        {"AJ71", false, "M0", Type::BitRunType, 257, "257 points: one request carries 1 to 256"},
        {"AJ71", false, "M0", Type::BitRunType, 0, "0 points: one request carries 1 to 256"},
        {"AJ71", false, "M9000", Type::WordType, 16, nullptr},
        {"AJ71", false, "M9000", Type::WordType, 17, "272 points: one request carries 1 to 256"},
        {"AJ71", false, "D0.1", Type::BitRunType, 1023, nullptr},
        {"AJ71", false, "D0.1", Type::BitRunType, 1024, "1024 points: one request carries 1 to 1023"},
        {"AJ71", true, "D0", Type::WordType, 39, nullptr},
        {"AJ71", true, "D0", Type::WordType, 40, "40 points: one request carries 1 to 39"},
        {"AJ71", true, "D0", Type::WordType, 0, "0 points: one request carries 1 to 39"},
        {"AJ71", true, "M0", Type::BitRunType, 159, nullptr},
        {"AJ71", true, "M0", Type::BitRunType, 160, "160 points: one request carries 1 to 159"},
        {"AJ71", true, "D0.0", Type::BitRunType, 625, "625 points: one request carries 1 to 624"},
        {"AnA", false, "D0", Type::WordType, 65, "65 points: one request carries 1 to 64"},
        {"AnA", true, "M0", Type::BitRunType, 159, nullptr},
        {"AnA", true, "M0", Type::BitRunType, 160, "160 points: one request carries 1 to 159"},
        {"AnA", true, "D0", Type::WordType, 40, "40 points: one request carries 1 to 39"},
        {"Format4", false, "D0", Type::WordType, 64, nullptr},
        {"Format4", false, "D0", Type::WordType, 65, "65 points: one request carries 1 to 64"},
        {"Format4", false, "M0", Type::BitRunType, 257, "257 points: one request carries 1 to 256"},
        {"Format4", true, "M0", Type::BitRunType, 157, nullptr},
        {"Format4", true, "M0", Type::BitRunType, 158, "158 points: one request carries 1 to 157"},
        {"Format4", true, "D0", Type::WordType, 39, nullptr},
        {"Format4", true, "D0", Type::WordType, 40, "40 points: one request carries 1 to 39"},
        {"FX3U", false, "D0", Type::WordType, 67, nullptr},
        {"FX3U", false, "D0", Type::WordType, 68, "68 points: one request carries 1 to 67"},
        {"FX3U", false, "C200", Type::DWordType, 33, nullptr},
        {"FX3U", false, "C200", Type::DWordType, 34, "34 points: one request carries 1 to 33"},
        {"FX3U", false, "M0", Type::BitRunType, 255, nullptr},
        {"FX3U", false, "M0", Type::BitRunType, 256, "256 points: one request carries 1 to 255"},
        {"FX3U", true, "D0", Type::WordType, 64, nullptr},
        {"FX3U", true, "D0", Type::WordType, 65, "65 points: one request carries 1 to 64"},
        {"FX3U", true, "C200", Type::DWordType, 32, nullptr},
        {"FX3U", true, "C200", Type::DWordType, 33, "33 points: one request carries 1 to 32"},
        {"FX3U", true, "M0", Type::BitRunType, 255, nullptr},
        {"FX3U", true, "M0", Type::BitRunType, 256, "256 points: one request carries 1 to 255"},
        {"FX", false, "D0", Type::WordType, 68, "68 points: one request carries 1 to 67"},
        {"FX", true, "D0", Type::WordType, 65, "65 points: one request carries 1 to 64"},
        {"FX", true, "C200", Type::DWordType, 33, "33 points: one request carries 1 to 32"},
        {"FX", true, "D0", Type::WordType, 0, "0 points: one request carries 1 to 64"},
        {"AJ71", false, "Z100", Type::WordType, 1, "invalid address"},
        {"AJ71", true, "Q1", Type::BitType, 1, "invalid address"},
        {"AJ71", false, "D100", Type::BitType, 1, "invalid address"},
        {"AJ71", false, "D10000", Type::WordType, 1, "invalid address"},
        {"AnA", false, "T10", Type::WordType, 1, "invalid address"},
        {"FX3U", false, "100", Type::WordType, 1, "invalid address"},
        {"FX", true, "X18", Type::BitType, 1, "invalid address"},
        {"FX", false, "D10000", Type::WordType, 1, "invalid address"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.write ? " write " : " read ") + c.address + " "
                     + std::to_string(c.length));
        ScriptedChannel line;
        line.setStation(0);
        // Two retries, so that a served command leaves three frames and a refused one still none:
        // a refusal is not tried again.
        line.setRetryTimes(2);
        auto driver = makeDriver(c.driver);
        const CommunicatorCommand command = complinkCommand(QLatin1String(c.address), c.type, c.length);
        // Four bytes per unit are enough for the widest type in the table, and length 0 still gets
        // four. A refused write therefore fails for its length or address and not for want of
        // data.
        if (c.write)
            driver->write(&line, command, QByteArray(4 * qMax(1, c.length), '\0'));
        else
            driver->read(&line, command);
        // No responder is set, so a served command ends in an error as well. The text and the
        // number of frames sent tell the two outcomes apart.
        if (c.error) {
            EXPECT_TRUE(driver->hasError());
            EXPECT_EQ(driver->getLastError(), QLatin1String(c.error));
            EXPECT_TRUE(line.sent.isEmpty());
        } else {
            // Served: sent once per attempt (the line is silent).
            EXPECT_EQ(driver->getLastError(), QStringLiteral("PLC no response"));
            EXPECT_EQ(line.sent.size(), 3);
        }
    }
}

TEST_F(ComplinkLine, AWriteWithoutDataIsRefused)
{
    for (const char *kind : {"AJ71", "AnA", "Format4", "FX3U", "FX"}) {
        SCOPED_TRACE(kind);
        auto driver = makeDriver(kind);
        // The check for data comes ahead of the one for the address: D100 as a bit names no bit
        // number, yet the text is about the data.
        for (Type type : {Type::WordType, Type::BitType, Type::DWordType}) {
            EXPECT_FALSE(driver->write(&channel, complinkCommand("D100", type), QByteArray()));
            EXPECT_TRUE(driver->hasError());
            EXPECT_EQ(driver->getLastError(), QStringLiteral("no data to write"));
        }
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(ComplinkLine, AStationAboveTheFramesTwoDigitsIsRefused)
{
    // 256 is the first number past the range. Cut down to two hexadecimal digits, the three would
    // go out as 00, 01 and FF and address some other station, so they have to be refused and not
    // shortened.
    for (int station : {256, 0x101, -1}) {
        for (const char *kind : {"AJ71", "FX"}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(station));
            ScriptedChannel line;
            line.setStation(station);
            auto driver = makeDriver(kind);
            EXPECT_TRUE(driver->read(&line, complinkCommand("D100", Type::WordType)).isEmpty());
            EXPECT_TRUE(driver->hasError());
            EXPECT_EQ(driver->getLastError(),
                      QStringLiteral("station %1: the computer link carries 0 to 255").arg(station));
            EXPECT_FALSE(driver->write(&line, complinkCommand("D100", Type::WordType), hex("0100")));
            // Covers the read and the write, which share this line.
            EXPECT_TRUE(line.sent.isEmpty());
        }
    }
}

TEST_F(ComplinkLine, LateBytesOfAnEarlierReplyAreDiscardedBeforeEachRequest)
{
    int requests = 0;
    // Confirmations return before the counter, so the second reply goes to the second read and not
    // to the confirmation of the first.
    channel.setResponder([&requests](const QByteArray &frame) {
        if (!frame.startsWith('\x05'))
            return QByteArray();
        // The first reply comes with a tail that the next request must not see.
        return ++requests == 1 ? dataReply("0001") + "\x02junk" : dataReply("0002");
    });
    DriverFX3U_232_485BD driver;
    EXPECT_EQ(driver.read(&channel, complinkCommand("D0", Type::WordType)), hex("0100"));
    // Without the discard this read would start at the STX of the tail and take junk for the
    // beginning of its reply.
    EXPECT_EQ(driver.read(&channel, complinkCommand("D0", Type::WordType)), hex("0200"));
    EXPECT_FALSE(driver.hasError());
    // One discard for each request; the confirmations cause none.
    EXPECT_EQ(channel.flushes, 2);
}
