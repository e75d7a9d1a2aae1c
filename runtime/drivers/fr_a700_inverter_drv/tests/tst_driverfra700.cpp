// The FR-A700 driver on a scripted channel: the requests of parameters, alarm
// definitions and named items and what they hand back, what is refused before
// sending, the reply checks and which failures are tried again.
#include "driverfra700.h"
#include "fra700testframes.h"
#include "scriptedchannel.h"

#include "devicesetting.h"
#include "driversetting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A channel whose inverter answers each request with the next of `replies`
// (the last one again once they run out), recording the byte counts the
// driver asks to receive.
class Line : public ScriptedChannel
{
public:
    // The responder keeps its own copy of `replies` but captures `this` for the counter, so a Line
    // must stay where it was built. With no replies it answers each request with nothing, which is
    // how the tests make silence.
    explicit Line(const QList<QByteArray> &replies = {}, int station = 0)
    {
        setStation(station);
        setResponder([this, replies](const QByteArray &) {
            if (replies.isEmpty())
                return QByteArray();
            // With two replies the index runs 0, 1, 1, 1: a single acknowledgement therefore
            // serves both the page selection and the write that follows it.
            return replies.at(qMin(m_answered++, replies.size() - 1));
        });
    }
    int read(char *buf, int len) override
    {
        // Recorded before the base class answers, so a read that gets nothing is counted too.
        receives.append(len);
        return ScriptedChannel::read(buf, len);
    }
    QList<QByteArray> sentTexts() const { return sent; }

    // The length asked in each read call, in order. It shows how much of a reply the driver still
    // expected, which the returned value alone would not tell.
    QList<int> receives;

private:
    int m_answered = 0;
};

// Requests of station 0 written out, the sum and CR added.
QList<QByteArray> requests(const QList<const char *> &texts)
{
    // A text such as "006F1" is station 00, instruction code 6F and wait digit 1; a write's data
    // digits follow the wait digit.
    QList<QByteArray> frames;
    for (const char *text : texts)
        frames.append(fraRequest(text));
    return frames;
}

// The bytes 06 30 30 0D. At four characters it is one shorter than a refusal, which also carries
// an error code.
const QByteArray ack0 = fraAck("00");

} // namespace

// Opening the driver must not cost line traffic; the tests that count requests rely on that too.
TEST(DriverFR_A700, InitializeSendsNothing)
{
    DriverFR_A700 driver;
    Line line;
    EXPECT_TRUE(driver.initialize(&line));
    EXPECT_TRUE(line.sent.isEmpty());
}

// Checks the whole path from an address to the bytes handed back. The inverter sends a value as
// hexadecimal digits, most significant first, and the driver returns it low byte first: "1770"
// becomes 70 17. A double word is filled up with zeros and a byte read keeps the low byte. Two
// alarm definitions share one word, so ALARM_DEF7 and ALARM_DEF8 are the low and high byte of code
// 0x74 + 3 = 0x77.
TEST(DriverFR_A700, ReadsSendTheItemsRequestsAndHandBackItsBytes)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // A parameter takes two requests: code FF with the page as two digits, then the read code.
        // For Pr.302 that is page 03 and code 02. 2ND_PARAM works the same way with page 01 and
        // code 6C.
        QList<const char *> requests;
        QList<QByteArray> replies;
        // An odd alarm definition read as a word brings its partner along ("052a"), while an even
        // one has just its own byte and a zero ("2a00" style, as in "b000").
        const char *result;  // hex
    } cases[] = {
        {"OUT_FREQ0", CommunicatorCommand::WordType, 1, {"006F1"}, {fraData("001770")}, "7017"},
        {"out_freq0", CommunicatorCommand::WordType, 1, {"006F1"}, {fraData("001770")}, "7017"},
        {"OUT_FREQ0", CommunicatorCommand::DWordType, 1, {"006F1"}, {fraData("001770")}, "70170000"},
        {"OUT_FREQ0", CommunicatorCommand::ByteType, 1, {"006F1"}, {fraData("001770")}, "70"},
        {"OP_MODE0", CommunicatorCommand::WordType, 1, {"007B1"}, {fraData("000002")}, "0200"},
        {"OUT_I0", CommunicatorCommand::WordType, 1, {"00701"}, {fraData("00ffff")}, "ffff"},
        {"SPECIAL_MON_SEL0", CommunicatorCommand::ByteType, 1, {"00731"}, {fraData("0005")}, "05"},
        {"ISM0", CommunicatorCommand::WordType, 1, {"007A1"}, {fraData("00A1")}, "a100"},
        {"FREQ_EEPROM0", CommunicatorCommand::WordType, 1, {"006E1"}, {fraData("000BB8")}, "b80b"},
        {"ALARM_DEF1", CommunicatorCommand::WordType, 1, {"00741"}, {fraData("002A05")}, "052a"},
        {"ALARM_DEF2", CommunicatorCommand::ByteType, 1, {"00741"}, {fraData("002A05")}, "2a"},
        {"ALARM_DEF7", CommunicatorCommand::WordType, 1, {"00771"}, {fraData("00B0C1")}, "c1b0"},
        {"alarm_def8", CommunicatorCommand::WordType, 1, {"00771"}, {fraData("00B0C1")}, "b000"},
        {"Pr.1", CommunicatorCommand::WordType, 1, {"00FF100", "00011"}, {ack0, fraData("000BB8")}, "b80b"},
        {"pr.1", CommunicatorCommand::WordType, 1, {"00FF100", "00011"}, {ack0, fraData("000BB8")}, "b80b"},
        {"Pr.302", CommunicatorCommand::WordType, 1, {"00FF103", "00021"}, {ack0, fraData("000001")}, "0100"},
        {"Pr.160", CommunicatorCommand::WordType, 1, {"00FF102", "00001"}, {ack0, fraData("000009")}, "0900"},
        {"Pr.901", CommunicatorCommand::WordType, 1, {"00FF101", "005D1"}, {ack0, fraData("001234")}, "3412"},
        {"Pr.917", CommunicatorCommand::WordType, 1, {"00FF109", "00111"}, {ack0, fraData("000064")}, "6400"},
        {"Pr.918", CommunicatorCommand::WordType, 1, {"00FF109", "00121"}, {ack0, fraData("000064")}, "6400"},
        {"Pr.930", CommunicatorCommand::WordType, 1, {"00FF109", "001E1"}, {ack0, fraData("000064")}, "6400"},
        {"Pr.931", CommunicatorCommand::WordType, 1, {"00FF109", "001F1"}, {ack0, fraData("000064")}, "6400"},
        {"2ND_PARAM", CommunicatorCommand::ByteType, 1, {"00FF101", "006C1"}, {ack0, fraData("0003")}, "03"},
        {"2nd_param0", CommunicatorCommand::WordType, 1, {"00FF101", "006C1"}, {ack0, fraData("0003")}, "0300"},
    };
    for (const auto &c : cases) {
        // A fresh line and driver for each case keep counts and errors of one case out of the
        // next.
        Line line(c.replies);
        DriverFR_A700 driver;
        const QByteArray values = driver.read(&line, driverCommand(c.address, c.type, c.length));
        EXPECT_EQ(values.toHex(), QByteArray(c.result)) << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.sentTexts(), requests(c.requests)) << c.address;
        // One flush for each request sent, the page selection included, so that leftovers of an
        // earlier exchange are not taken for the next reply.
        EXPECT_EQ(line.flushes, c.requests.size()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

// The station is sent as two upper-case hexadecimal digits, so 31 becomes "1F", and replies have
// to carry the same two. Both requests of a parameter access name it.
TEST(DriverFR_A700, RequestsAndRepliesCarryTheNodesStation)
{
    Line line({fraAck("1F"), fraData("1F0BB8")}, 31);
    DriverFR_A700 driver;
    EXPECT_EQ(driver.read(&line, driverCommand("Pr.1", CommunicatorCommand::WordType)).toHex(), QByteArray("b80b"));
    EXPECT_EQ(line.sentTexts(), QList<QByteArray>({fraRequest("1FFF100"), fraRequest("1F011")}));
}

// Items that are commands have no value to ask for, so a read succeeds with zeros. It hands back
// as many bytes as the command asks: two hexadecimal digits in `result` stand for one byte.
TEST(DriverFR_A700, CommandItemsReadAsZeroBytesWithoutTraffic)
{
    const struct
    {
        const char *address;
        const char *result;
    } cases[] = {{"RUN_CMD0", "00"}, {"INVERTER_RST0", "0000"}, {"ALL_PARAM_CLR", "0000"},
                 {"RUN_CMD_EXT0", "0000"}, {"ALARM_DEF_CLR0", "0000"}};
    for (const auto &c : cases) {
        // The reply held ready is not zero, so a driver that did ask the inverter would show up in
        // the value as well as in the request count.
        Line line({fraData("001234")});
        DriverFR_A700 driver;
        EXPECT_EQ(driver.read(&line, driverCommand(c.address, CommunicatorCommand::ByteType, int(strlen(c.result) / 2)))
                      .toHex(),
                  QByteArray(c.result))
            << c.address;
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

// The bytes come low first and go out as digits, high first: b8 0b becomes "0BB8". The items with
// a one-byte value, such as RUN_CMD0, get two digits, the others four. A double word is accepted
// if its upper half is only the zero or sign extension of the lower: 0xFFFF8000 is -32768 and goes
// out as "8000". Parameters use their write code, the read code plus 0x80, after the page
// selection.
TEST(DriverFR_A700, WritesSendTheValueAsOneByteOrAWordMostSignificantFirst)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *data;  // hex, low byte first
        QList<const char *> requests;
    } cases[] = {
        {"Pr.1", CommunicatorCommand::WordType, "b80b", {"00FF100", "008110BB8"}},
        {"pr.302", CommunicatorCommand::WordType, "0100", {"00FF103", "008210001"}},
        {"Pr.1", CommunicatorCommand::ByteType, "05", {"00FF100", "008110005"}},
        // Double words that fit the inverter's 16 bits.
        {"Pr.1", CommunicatorCommand::DWordType, "b80b0000", {"00FF100", "008110BB8"}},
        {"Pr.1", CommunicatorCommand::DWordType, "ffffffff", {"00FF100", "00811FFFF"}},
        {"Pr.1", CommunicatorCommand::DWordType, "0080ffff", {"00FF100", "008118000"}},
        {"FREQ_RAM0", CommunicatorCommand::WordType, "7017", {"00ED11770"}},
        {"OP_MODE0", CommunicatorCommand::WordType, "0200", {"00FB10002"}},
        {"SPECIAL_MON_SEL0", CommunicatorCommand::WordType, "0500", {"00F3105"}},
        {"RUN_CMD0", CommunicatorCommand::ByteType, "02", {"00FA102"}},
        {"run_cmd0", CommunicatorCommand::WordType, "0200", {"00FA102"}},
        {"RUN_CMD_EXT0", CommunicatorCommand::WordType, "0200", {"00F910002"}},
        {"INVERTER_RST0", CommunicatorCommand::WordType, "0000", {"00FD10000"}},
        {"ALARM_DEF_CLR0", CommunicatorCommand::WordType, "0000", {"00F41" "0000"}},
        {"ALL_PARAM_CLR", CommunicatorCommand::WordType, "9696", {"00FC19696"}},
        {"2ND_PARAM", CommunicatorCommand::ByteType, "01", {"00FF101", "00EC101"}},
    };
    for (const auto &c : cases) {
        // One acknowledgement is enough for either kind of item, as the line repeats its last
        // reply.
        Line line({ack0});
        DriverFR_A700 driver;
        EXPECT_TRUE(driver.write(&line, driverCommand(c.address, c.type), QByteArray::fromHex(c.data)))
            << c.address << ": " << qPrintable(driver.getLastError());
        EXPECT_EQ(line.sentTexts(), requests(c.requests)) << c.address << " " << c.data;
        EXPECT_EQ(line.flushes, c.requests.size()) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address;
    }
}

// These commands fail from their address, type or value alone, so the driver must decide before it
// touches the line. Each case expects its exact text, since that is what the caller gets to show.
TEST(DriverFR_A700, WhatTheInverterCannotTakeIsRefusedWithoutTrafficOrRetry)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        const char *writeData;  // hex; null: a read
        // Pr.24 lies in the gap between the ranges 0 to 23 and 28 to 37, and Pr.992 is just past
        // the last. Pr.65537 must be refused before it is narrowed: cut to 16 bits it would be 1,
        // an existing parameter. 0xFFFF7FFF is -32769, one below what 16 bits can hold.
        const char *text;
    } cases[] = {
        {"FOO", CommunicatorCommand::WordType, nullptr, "invalid address: FOO"},
        {"FOO", CommunicatorCommand::WordType, "0100", "invalid address: FOO"},
        {"ALARM_DEF9", CommunicatorCommand::WordType, nullptr, "invalid address: ALARM_DEF9"},
        {"OUT_FREQ0", CommunicatorCommand::WordType, "0100", "OUT_FREQ0 : no support writing command"},
        {"ALARM_DEF1", CommunicatorCommand::WordType, "0100", "ALARM_DEF1 : no support writing command"},
        {"Pr.24", CommunicatorCommand::WordType, nullptr, "invalid address: Pr.24"},
        {"Pr.24", CommunicatorCommand::WordType, "0100", "invalid address: Pr.24"},
        {"Pr.992", CommunicatorCommand::WordType, nullptr, "invalid address: Pr.992"},
        {"Pr.65537", CommunicatorCommand::WordType, nullptr, "invalid address: Pr.65537"},
        {"Pr.", CommunicatorCommand::WordType, nullptr, "invalid address: Pr."},
        {"Pr.x1", CommunicatorCommand::WordType, "0100", "invalid address: Pr.x1"},
        {"Pr.1", CommunicatorCommand::BitType, "01", "Pr.1 : no support writing bits"},
        {"RUN_CMD0", CommunicatorCommand::BitRunType, "01", "RUN_CMD0 : no support writing bits"},
        {"Pr.1", CommunicatorCommand::DWordType, "00000100", "Pr.1 : value does not fit 16 bits"},
        {"Pr.1", CommunicatorCommand::DWordType, "ff7fffff", "Pr.1 : value does not fit 16 bits"},
        {"FREQ_RAM0", CommunicatorCommand::DWordType, "70170100", "FREQ_RAM0 : value does not fit 16 bits"},
    };
    for (const auto &c : cases) {
        // Good replies are held ready, so a request that slipped out would succeed and break the
        // expectations below.
        Line line({ack0, fraData("001234")});
        // Retries are allowed on purpose: a refusal of this kind must not use them, because the
        // same command would fail the same way again.
        line.setRetryTimes(3);
        DriverFR_A700 driver;
        const CommunicatorCommand command = driverCommand(c.address, c.type);
        if (c.writeData)
            EXPECT_FALSE(driver.write(&line, command, QByteArray::fromHex(c.writeData))) << c.address;
        else
            EXPECT_TRUE(driver.read(&line, command).isEmpty()) << c.address;
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.address;
    }
}

// What no item holds fails with its text, so that the caller never takes
// an empty read or a write that did nothing for a done one.
TEST(DriverFR_A700, BitReadsAndWiderValuesAreNotServed)
{
    // OUT_FREQ0 cannot be written at all, yet the write cases expect the text about the data type:
    // the type is judged before the item's direction.
    const struct
    {
        CommunicatorCommand::DataType type;
        bool write;
        const char *text;
    } cases[] = {{CommunicatorCommand::BitType, false, "OUT_FREQ0 : no support reading this data type"},
                 {CommunicatorCommand::BitRunType, false, "OUT_FREQ0 : no support reading this data type"},
                 {CommunicatorCommand::QWordType, false, "OUT_FREQ0 : no support reading this data type"},
                 {CommunicatorCommand::QWordType, true, "OUT_FREQ0 : no support writing this data type"},
                 {CommunicatorCommand::TextType, true, "OUT_FREQ0 : no support writing this data type"}};
    for (const auto &c : cases) {
        Line line({ack0});
        DriverFR_A700 driver;
        const CommunicatorCommand command = driverCommand("OUT_FREQ0", c.type);
        // Eight bytes fill a quad word, so the write cannot be refused for missing data instead of
        // its type.
        if (c.write)
            EXPECT_FALSE(driver.write(&line, command, QByteArray(8, '\1'))) << c.type;
        else
            EXPECT_TRUE(driver.read(&line, command).isEmpty()) << c.type;
        EXPECT_TRUE(line.sent.isEmpty()) << c.type;
        EXPECT_TRUE(driver.hasError()) << c.type;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text)) << c.type;
    }
}

// Each item takes one value: a block, or a value too wide for a one-byte
// item, is refused whole instead of being written cut.
TEST(DriverFR_A700, AWriteThatWouldLoseDataIsRefused)
{
    // The first two cases have more than one word of data, the last two a word with a high byte
    // that is not zero (0x0102 and 0x0101) for a one-byte item. The text for 2ND_PARAM0 gives the
    // name without the trailing 0.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *data;
        const char *text;
    } cases[] = {
        {"Pr.1", CommunicatorCommand::WordType, 2, "b80b0100", "Pr.1 : one value a write"},
        {"FREQ_RAM0", CommunicatorCommand::BlockType, 4, "70170100", "FREQ_RAM0 : one value a write"},
        {"RUN_CMD0", CommunicatorCommand::WordType, 1, "0201", "RUN_CMD0 : value does not fit 8 bits"},
        {"2ND_PARAM0", CommunicatorCommand::WordType, 1, "0101", "2ND_PARAM : value does not fit 8 bits"},
    };
    for (const auto &c : cases) {
        Line line({ack0, ack0});
        DriverFR_A700 driver;
        EXPECT_FALSE(driver.write(&line, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.data)))
            << c.address;
        // Pr.1 must not even have its page selected: the check comes before the first of the two
        // requests.
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text)) << c.address;
    }
}

// A read of more words than the item's one value is refused unsent: the
// value alone would come back shorter than the command.
TEST(DriverFR_A700, AReadOfMoreThanOneValueIsRefused)
{
    // The length counts values of the command's type. One double word is served, as its upper half
    // is filled with zeros, but two of them are already more than the item has.
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
    } cases[] = {
        {"OUT_FREQ0", CommunicatorCommand::WordType, 4},
        {"Pr.1", CommunicatorCommand::WordType, 2},
        {"OUT_FREQ0", CommunicatorCommand::DWordType, 2},
    };
    for (const auto &c : cases) {
        Line line({fraData("001770")});
        DriverFR_A700 driver;
        EXPECT_TRUE(driver.read(&line, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.address) + " : one value a read") << c.address;
        EXPECT_TRUE(line.sent.isEmpty()) << c.address;
    }
}

// Covers each way a reply can fail to be the answer, with the text it gives and the lengths asked
// on the way there. The lengths show when the driver stops: a complete refusal ends the exchange
// at once although it is shorter than the data reply, a partial reply makes it ask for the rest,
// and another station's frame is dropped so that the full room is asked again.
TEST(DriverFR_A700, RepliesThatAreNoGoodAnswerFailWithTheirText)
{
    QByteArray badSum = fraData("001770");
    // In an eleven-character reply the start is at index 0, the station at 1 and 2, the data at 3
    // to 6, the end mark at 7, the sum at 8 and 9 and the CR at 10. This changes the sum's second
    // digit to another valid digit, so just the comparison can fail.
    badSum[9] = badSum[9] == '0' ? '1' : '0';
    QByteArray lowerSum = fraData("000AE5");
    // The characters of "000AE5" add up to 331, which is 0x14B, so the sum is 4B and its second
    // digit is a letter whose case can differ.
    lowerSum[9] = 'b';  // the sum 4B
    // As long as a data reply and with a matching sum, but led by an acknowledgement character: a
    // read must look at the first character too.
    const QByteArray ackAsData = '\x06' + QByteArray("001770\x03") + fraSum("001770") + '\r';
    const struct
    {
        const char *address;
        const char *writeData;  // hex; null: a read
        QList<QByteArray> replies;
        // "Inverter no response" means that nothing came, "packet loss" that a reply began and did
        // not end. A partial reply of 3 characters leaves 11 - 3 = 8 to ask for, one of 7 leaves
        // 4.
        const char *text;       // null: success
        // For a parameter the first length, 5, belongs to the page selection. When that is
        // refused, no second one follows.
        QList<int> receives;
    } cases[] = {
        // Each read asks what the reply's room still takes: 11 characters
        // for a four-digit item, 9 for a two-digit one, 5 for a write's.
        {"OUT_FREQ0", nullptr, {fraNak("00", '4')}, "error code: H4", {11}},
        {"OUT_FREQ0", nullptr, {fraNak("00", 'A') + fraData("001770")}, "error code: HA", {11}},
        {"OUT_FREQ0", nullptr, {ackAsData}, "invalid response", {11}},
        {"OUT_FREQ0", nullptr, {lowerSum}, nullptr, {11}},
        {"OUT_FREQ0", nullptr, {}, "Inverter no response", {11}},
        {"OUT_FREQ0", nullptr, {fraData("001770").left(3)}, "packet loss", {11, 8}},
        {"OUT_FREQ0", nullptr, {fraData("001770").left(7)}, "packet loss", {11, 4}},
        {"OUT_FREQ0", nullptr, {badSum}, "checksum error", {11}},
        {"OUT_FREQ0", nullptr, {fraData("0017G0")}, "invalid response", {11}},
        // Another inverter on the line: its reply is passed over, and the
        // read goes on for the asked one's.
        {"OUT_FREQ0", nullptr, {fraData("011770")}, "invalid response", {11, 11}},
        {"OUT_FREQ0", nullptr, {fraNak("01", '4')}, "invalid response", {11, 11}},
        // A two-digit item wants the shorter reply.
        {"ISM0", nullptr, {fraData("001770")}, "checksum error", {9}},
        // The extension refused: the parameter is not asked.
        {"Pr.1", nullptr, {fraNak("00", '1')}, "error code: H1", {5}},
        {"Pr.1", nullptr, {ack0, fraNak("00", '3')}, "error code: H3", {5, 11}},
        {"Pr.1", "0100", {ack0, fraNak("00", '3')}, "error code: H3", {5, 5}},
        {"FREQ_RAM0", "0100", {fraNak("00", '4').left(4)}, "packet loss", {5, 1}},
        {"FREQ_RAM0", "0100", {}, "Inverter no response", {5}},
        {"FREQ_RAM0", "0100", {ack0.left(2)}, "packet loss", {5, 3}},
        {"FREQ_RAM0", "0100", {fraAck("01")}, "invalid response", {5, 5}},
        {"FREQ_RAM0", "0100", {fraNak("01", '4')}, "invalid response", {5, 5}},
        {"FREQ_RAM0", "0100", {fraData("001770")}, "invalid response", {5}},
    };
    for (const auto &c : cases) {
        Line line(c.replies);
        DriverFR_A700 driver;
        bool ok = false;
        // Reads and writes report success differently: a write by its result, a read by handing
        // back bytes.
        if (c.writeData)
            ok = driver.write(&line, driverCommand(c.address, CommunicatorCommand::WordType),
                              QByteArray::fromHex(c.writeData));
        else
            ok = !driver.read(&line, driverCommand(c.address, CommunicatorCommand::WordType)).isEmpty();
        // value(0) gives an empty array for the cases without replies, where at(0) would be out of
        // range.
        EXPECT_EQ(ok, !c.text) << c.address << " " << c.replies.value(0).toHex().constData();
        EXPECT_EQ(driver.hasError(), bool(c.text)) << c.address;
        if (c.text) {
            EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.replies.value(0).toHex().constData();
        }
        // Compared in full, so a driver that stopped too early or asked once too often fails here
        // even when its error text is right.
        EXPECT_EQ(line.receives, c.receives) << c.address << " " << c.replies.value(0).toHex().constData();
    }
}

// Every NAK is the inverter's answer to the request, whatever its code
// (B: an instruction code or parameter it does not serve, C: data out of
// range, 0 to 7: what it found wrong in the request): the request fails
// alone.
TEST(DriverFR_A700, EveryRefusalFailsTheRequestAlone)
{
    using Kind = DriverInterface::ErrorKind;
    // The kind tells the caller whether the request or the connection failed. Codes for a bad
    // request are expected to give the same kind as codes for a bad address or value.
    const struct
    {
        const char *writeData; // hex; null: a read
        char code;
        Kind kind;
    } cases[] = {
        {nullptr, 'B', Kind::AddressRefused}, {"0100", 'C', Kind::AddressRefused}, {nullptr, 'C', Kind::AddressRefused},
        {nullptr, '0', Kind::AddressRefused}, {nullptr, '2', Kind::AddressRefused}, {"0100", '4', Kind::AddressRefused},
        {nullptr, '7', Kind::AddressRefused}, {nullptr, 'A', Kind::AddressRefused},
    };
    for (const auto &c : cases) {
        // FREQ_RAM0 and OUT_FREQ0 take a single request, so the refusal answers the item itself
        // and not a page selection before it.
        Line line({fraNak("00", c.code)});
        DriverFR_A700 driver;
        if (c.writeData)
            EXPECT_FALSE(driver.write(&line, driverCommand("FREQ_RAM0", CommunicatorCommand::WordType),
                                      QByteArray::fromHex(c.writeData)));
        else
            EXPECT_TRUE(driver.read(&line, driverCommand("OUT_FREQ0", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: H%1").arg(QLatin1Char(c.code))) << c.code;
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.code;
    }
}

// A reply that is no answer is asked again once per retry; a refusal is
// the inverter's answer and is not.
TEST(DriverFR_A700, FailedExchangesAreTriedOncePerRetryMore)
{
    // A success after a retry must leave no error behind, and a failure uses one request more than
    // its retries: 2 retries give 3 requests. The refusal of station 01 is not an answer from
    // station 00, so that write is sent again, while the same code from station 00 ends it after
    // one request.
    const struct
    {
        bool write;
        // The second reply is handed out with the second request, not straight after the first, so
        // a case that succeeds with it must have sent twice.
        QList<QByteArray> replies;
        int retries;
        bool succeeds;
        int sent;
    } cases[] = {
        {false, {fraNak("00", '4'), fraData("001770")}, 2, false, 1},
        {false, {fraData("011770"), fraData("001770")}, 1, true, 2},
        {false, {fraData("011770")}, 2, false, 3},
        {false, {}, 0, false, 1},
        {true, {fraNak("00", '7'), ack0}, 3, false, 1},
        {true, {fraNak("01", '7'), ack0}, 3, true, 2},
    };
    for (const auto &c : cases) {
        Line line(c.replies);
        line.setRetryTimes(c.retries);
        DriverFR_A700 driver;
        const CommunicatorCommand command = driverCommand("FREQ_RAM0", CommunicatorCommand::WordType);
        // A failed read hands back no bytes and so compares unequal, which lets one flag stand for
        // both directions.
        const bool ok = c.write ? driver.write(&line, command, QByteArray::fromHex("7017"))
                                : driver.read(&line, command) == QByteArray::fromHex("7017");
        EXPECT_EQ(ok, c.succeeds) << c.retries;
        EXPECT_EQ(driver.hasError(), !c.succeeds) << c.retries;
        EXPECT_EQ(line.sent.size(), c.sent) << c.retries;
        // Each retry flushes again, so that a late reply to the failed attempt is not read as the
        // answer to the new one.
        EXPECT_EQ(line.flushes, c.sent) << c.retries;
    }
}

namespace {

// A line that takes only part of each of the first `cut` requests.
class CuttingLine : public Line
{
public:
    // A `cut` of 1 spoils the first request and lets the next one through.
    CuttingLine(const QList<QByteArray> &replies, int cut)
        : Line(replies)
        , m_cut(cut)
    {
    }
    int write(char *buf, int len) override
    {
        // A cut request is not passed on to Line, so it does not appear in `sent` and brings no
        // reply. The result, one less than the length, is all the driver has to notice it by.
        if (m_cut-- > 0) {
            ++cutRequests;
            return len - 1;
        }
        return Line::write(buf, len);
    }
    // Text of the channel itself, different from the driver's own, so a test can tell whose reason
    // is reported.
    QString getLastError() override { return QStringLiteral("serial write cut short"); }

    // Counts the spoiled requests, which `sent` leaves out.
    int cutRequests = 0;

private:
    int m_cut;
};

} // namespace

// A request cut short is a failed exchange like a bad reply: it uses a retry, and if none succeeds
// the caller gets the channel's text instead of one about a missing answer.
TEST(DriverFR_A700, ARequestSentOnlyInPartFailsWithTheChannelsReasonAndIsTriedAgain)
{
    for (const bool write : {false, true}) {
        const QByteArray reply = write ? ack0 : fraData("001770");
        // With one cut and one retry, the second attempt is the first whole request and has to
        // succeed.
        CuttingLine line({reply}, 1);
        line.setRetryTimes(1);
        DriverFR_A700 driver;
        const CommunicatorCommand command = driverCommand("FREQ_RAM0", CommunicatorCommand::WordType);
        if (write)
            EXPECT_TRUE(driver.write(&line, command, QByteArray::fromHex("7017")));
        else
            EXPECT_EQ(driver.read(&line, command).toHex(), QByteArray("7017"));
        EXPECT_EQ(line.cutRequests, 1);
        // The one whole request; the cut one is counted separately above.
        EXPECT_EQ(line.sent.size(), 1);
        EXPECT_FALSE(driver.hasError());

        // Cuts each of its first 100 requests, so the driver cannot get through by trying again.
        CuttingLine cutAlways({reply}, 100);
        DriverFR_A700 failing;
        if (write)
            EXPECT_FALSE(failing.write(&cutAlways, command, QByteArray::fromHex("7017")));
        else
            EXPECT_TRUE(failing.read(&cutAlways, command).isEmpty());
        EXPECT_TRUE(failing.hasError());
        EXPECT_EQ(failing.getLastError(), QStringLiteral("serial write cut short"));
        // After a partial send the driver must not wait for a reply, since the inverter has no
        // whole request to answer.
        EXPECT_TRUE(cutAlways.receives.isEmpty());
    }
}
