// The KV-L20V driver on a scripted unit: the lines each request sends inside
// its connection and the bytes its reply gives, the error texts and which
// failures release the connection, and the requests refused before
// anything is sent.
#include "communicatorcommand.h"
#include "driverkvl20vhostlink.h"
#include "kvunitchannel.h"

#include <gtest/gtest.h>

namespace {

using T = CommunicatorCommand::DataType;

// Unit sets the same station and scripts the matching "CC 01", so a change of station has to be
// made in all three places.
const char openStation1[] = "CR 01\r\n";

// A unit of station 1 that opens and releases connections.
struct Unit
{
    // Scripts just the two exchanges around a request. A test adds the answer to its own request;
    // one left unscripted meets a silent unit, which the "silent" cases rely on.
    Unit()
    {
        channel.setStation(1);
        channel.answer("CR 01\r\n", {"CC 01\r\n"});
        channel.answer("CQ\r\n", {"CF\r\n"});
    }
    KvUnitChannel channel;
    DriverKV_L20V_HostLink driver;
};

} // namespace

TEST(KvL20vDriver, ReadsSendOneCommandInAConnectionAndGiveTheReplysBytes)
{
    // bytes is lower-case hexadecimal text because it is compared with toHex(). length counts
    // items of the type, so the request's count can differ from it.
    struct Case { const char *address; T type; int length; const char *request; const char *reply; const char *bytes; };
    // Words are stored low byte first: "4321" becomes 21 43. Five block bytes take (5 + 1) / 2 = 3
    // words, and the high byte of the third is dropped. A double word comes low word first: 5678
    // 1234 is 0x12345678. In a timer or counter triple the address and type pick the field: a
    // contact read takes the first, T5 as a double word the second, 5, and PCTC2 the third, 100 =
    // 0x64. Bits are packed from bit 0, so 1 0 1 gives 05.
    const Case cases[] = {
        {"DM100", T::WordType, 2, "RDS DM00100.H 2\r\n", "4321 abcd\r\n", "2143cdab"},
        {"DM100", T::ByteType, 1, "RDS DM00100.H 1\r\n", "1234\r\n", "34"},
        {"DM100", T::BlockType, 5, "RDS DM00100.H 3\r\n", "4142 4344 4546\r\n", "4241444346"},
        {"DM100", T::DWordType, 1, "RDS DM00100.H 2\r\n", "5678 1234\r\n", "78563412"},
        {"R12", T::WordType, 1, "RDS R01200.H 1\r\n", "8001\r\n", "0180"},
        {"B1F", T::WordType, 1, "RDS B01F0.H 1\r\n", "0003\r\n", "0300"},
        {"W1A", T::WordType, 1, "RDS W001A.H 1\r\n", "FFFF\r\n", "ffff"},
        {"Z3", T::WordType, 1, "RDS Z03.H 1\r\n", "0001\r\n", "0100"},
        {"TM5", T::WordType, 1, "RDS TM005.H 1\r\n", "0002\r\n", "0200"},
        {"CM5", T::WordType, 1, "RDS CM0005.H 1\r\n", "0003\r\n", "0300"},
        {"CR5", T::WordType, 1, "RDS CR0500.H 1\r\n", "0004\r\n", "0400"},
        {"TC3", T::DWordType, 1, "RDS TC3 1\r\n", "0000001000\r\n", "e8030000"},
        {"AT1", T::DWordType, 2, "RDS AT1 2\r\n", "0000000001 4294967295\r\n", "01000000ffffffff"},
        {"PCTC2", T::DWordType, 1, "RDS CTC2 1\r\n", "1,0000000007,0000000100\r\n", "64000000"},
        {"T5", T::DWordType, 1, "RDS T5 1\r\n", "1,0000000005,0000000010\r\n", "05000000"},
        {"R100", T::BitType, 3, "RDS R100 3\r\n", "1 0 1\r\n", "05"},
        {"T5", T::BitRunType, 2, "RDS T5 2\r\n", "1,0000000005,0000000010 0,0000000000,0000000010\r\n", "01"},
        {"C3", T::BitType, 1, "RDS C3 1\r\n", "1,0000000005,0000000010\r\n", "01"},
    };
    for (const Case &c : cases) {
        Unit unit;
        // The script is keyed by the exact line, so an address formatted in another way than
        // R01200 for R12 gets no answer.
        unit.channel.answer(c.request, {c.reply});
        const QByteArray result = unit.driver.read(&unit.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(unit.driver.hasError()) << c.address << ": " << qPrintable(unit.driver.getLastError());
        EXPECT_EQ(result.toHex(), QByteArray(c.bytes)) << c.address;
        EXPECT_EQ(unit.channel.sent, kvConnections(openStation1, {c.request})) << c.address;
        // Late bytes are dropped before each connection request, command and release.
        EXPECT_EQ(unit.channel.flushes, 3) << c.address;
    }
}

// A run of relays goes out as one WRS line, while timer and counter contacts are set with ST or
// reset with RS one at a time. T5 with two bytes therefore expects two whole connections.
TEST(KvL20vDriver, WritesSendTheirLinesAndEachContactGetsAConnectionOfItsOwn)
{
    struct Case { const char *address; T type; QByteArray data; QList<QByteArray> sent; };
    // Bit data for a write holds one byte per contact, unlike the packed bits a read returns: 01
    // 00 01 becomes "1 0 1". A single byte goes out as a word with a zero high byte, 0034. Double
    // words are sent as ten decimal digits, E8 03 00 00 being 1000, and the set value PCTC1 is
    // written under the name CTC1.
    const Case cases[] = {
        {"DM100", T::ByteType, QByteArray("\x34", 1), kvConnections(openStation1, {"WRS DM00100.H 1 0034\r\n"})},
        {"DM100", T::WordType, QByteArray("\x21\x43\xCD\xAB", 4), kvConnections(openStation1, {"WRS DM00100.H 2 4321 ABCD\r\n"})},
        {"TC3", T::DWordType, QByteArray("\xE8\x03\x00\x00", 4), kvConnections(openStation1, {"WRS TC3 1 0000001000\r\n"})},
        {"PCTC1", T::DWordType, QByteArray("\xF4\x01\x00\x00", 4), kvConnections(openStation1, {"WRS CTC1 1 0000000500\r\n"})},
        {"R100", T::BitRunType, QByteArray("\x01\x00\x01", 3), kvConnections(openStation1, {"WRS R100 3 1 0 1\r\n"})},
        {"T5", T::BitType, QByteArray("\x01", 1), kvConnections(openStation1, {"ST T0005\r\n"})},
        {"T5", T::BitType, QByteArray("\x00", 1), kvConnections(openStation1, {"RS T0005\r\n"})},
        {"T5", T::BitRunType, QByteArray("\x01\x00", 2), kvConnections(openStation1, {"ST T0005\r\n", "RS T0006\r\n"})},
        {"C12", T::BitType, QByteArray("\x01", 1), kvConnections(openStation1, {"ST C0012\r\n"})},
        {"CTC1", T::BitType, QByteArray("\x00", 1), kvConnections(openStation1, {"RS CTC1\r\n"})},
    };
    for (const Case &c : cases) {
        Unit unit;
        // Unit already answers CR and CQ, which are told apart by their first letter. A case whose
        // own request began with C would go unanswered here.
        for (const QByteArray &line : c.sent)
            if (!line.startsWith("C"))
                unit.channel.answer(line, {"OK\r\n"});
        // The length passed here is in bytes, whereas the WRS line counts items: four bytes make
        // two words or one double word.
        EXPECT_TRUE(unit.driver.write(&unit.channel, driverCommand(c.address, c.type, c.data.size()), c.data))
            << c.address << ": " << qPrintable(unit.driver.getLastError());
        EXPECT_FALSE(unit.driver.hasError()) << c.address;
        EXPECT_EQ(unit.channel.sent, c.sent) << c.address;
    }
}

// E, one digit and the line end is the unit's own refusal, after which the driver still sends CQ,
// as kvConnections expects. After silence or a reply in another form nothing more is sent, so
// kvLines lists the lines without CQ.
TEST(KvL20vDriver, FailuresGiveThePartsTextsAndReleaseOnlyAfterAnErrorReply)
{
    struct Case
    {
        const char *name;
        CommunicatorCommand command;
        bool write;
        QList<QPair<QByteArray, QByteArray>> answers; // besides the connection
        // For reads the ending of "invalid response" tells which form was awaited: 2 for relay
        // bits, 3 for contacts, a colon for hexadecimal words, nothing for decimal values. Texts
        // are compared whole.
        const char *error;
        QList<QByteArray> sent;
    };
    const QByteArray rdsR100("RDS R100 3\r\n");
    // Some replies miss their form by little: "1,5,10" and "1000" lack the leading zeros that fill
    // ten digits, and "12345" has one digit too many for a word.
    const Case cases[] = {
        {"error to the read", driverCommand("R100", T::BitType, 3), false, {{rdsR100, "E1\r\n"}},
         "Response During an Error:E1\r\n", kvConnections(openStation1, {"RDS R100 3\r\n"})},
        {"two-digit error to the read", driverCommand("R100", T::BitType, 3), false, {{rdsR100, "E12\r\n"}},
         "invalid response2", kvLines({"CR 01\r\n", "RDS R100 3\r\n"})},
        {"contacts not in their form", driverCommand("T5", T::BitType), false, {{"RDS T5 1\r\n", "1,5,10\r\n"}},
         "invalid response3", kvLines({"CR 01\r\n", "RDS T5 1\r\n"})},
        {"words not in their form", driverCommand("DM0", T::WordType), false, {{"RDS DM00000.H 1\r\n", "12345\r\n"}},
         "invalid response:", kvLines({"CR 01\r\n", "RDS DM00000.H 1\r\n"})},
        {"values not in their form", driverCommand("TC3", T::DWordType), false, {{"RDS TC3 1\r\n", "1000\r\n"}},
         "invalid response", kvLines({"CR 01\r\n", "RDS TC3 1\r\n"})},
        // Fewer items than asked give none of them.
        {"short words", driverCommand("DM0", T::WordType, 2), false, {{"RDS DM00000.H 2\r\n", "4321\r\n"}},
         "invalid response:", kvLines({"CR 01\r\n", "RDS DM00000.H 2\r\n"})},
        {"short bits", driverCommand("R100", T::BitType, 3), false, {{rdsR100, "1 0\r\n"}},
         "invalid response2", kvLines({"CR 01\r\n", "RDS R100 3\r\n"})},
        {"cut line", driverCommand("R100", T::BitType, 3), false, {{rdsR100, "1 0 1"}},
         "invalid response2", kvLines({"CR 01\r\n", "RDS R100 3\r\n"})},
        {"silent read", driverCommand("R100", T::BitType, 3), false, {}, "PLC no response",
         kvLines({"CR 01\r\n", "RDS R100 3\r\n"})},
        {"write refused", driverCommand("DM0", T::WordType), true, {{"WRS DM00000.H 2 0001 0000\r\n", "E4\r\n"}},
         "Response During an Error:E4\r\n", kvConnections(openStation1, {"WRS DM00000.H 2 0001 0000\r\n"})},
        // A write counts on "OK" only: a two-digit error is no acknowledge.
        {"write answered E12", driverCommand("DM0", T::WordType), true, {{"WRS DM00000.H 2 0001 0000\r\n", "E12\r\n"}},
         "invalid response E12\r\n", kvLines({"CR 01\r\n", "WRS DM00000.H 2 0001 0000\r\n"})},
        {"relays not acknowledged", driverCommand("R0", T::BitType), true, {{"WRS R0 4 1 0 0 0\r\n", "??\r\n"}},
         "invalid response", kvLines({"CR 01\r\n", "WRS R0 4 1 0 0 0\r\n"})},
        {"contact refused", driverCommand("T5", T::BitType), true, {{"ST T0005\r\n", "E0\r\n"}},
         "Response During an Error:E0\r\n", kvConnections(openStation1, {"ST T0005\r\n"})},
        {"silent write", driverCommand("TC3", T::DWordType), true, {}, "PLC no response",
         kvLines({"CR 01\r\n", "WRS TC3 1 0000000001\r\n"})},
    };
    for (const Case &c : cases) {
        Unit unit;
        for (const auto &answer : c.answers)
            unit.channel.answer(answer.first, {answer.second});
        // The same four bytes serve each write: 0001 0000 as words, 0000000001 as a double word, 1
        // 0 0 0 as relays. The count sent follows this data, not the command's default length.
        const QByteArray data("\x01\x00\x00\x00", 4);
        EXPECT_EQ(failureOf(unit.driver, &unit.channel, c.command, c.write, data), QLatin1String(c.error)) << c.name;
        // No retries here: the unit's station has none.
        EXPECT_EQ(unit.channel.sent, c.sent) << c.name;
    }
}

// A value counts only once the release is confirmed: even with the read answered by 1234, a
// missing or wrong CF makes the result empty.
TEST(KvL20vDriver, TheConnectionAndItsReleaseMustBeAnsweredAsAsked)
{
    // sent is a number of lines: 1 when the driver stops at CR, 3 when CR, RDS and CQ went out and
    // only the release failed.
    struct Case { const char *name; QList<QByteArray> cc; QList<QByteArray> cf; const char *error; int sent; };
    const Case cases[] = {
        {"no CC", {""}, {"CF\r\n"}, "PLC no response", 1},
        {"CC of another station", {"CC 02\r\n"}, {"CF\r\n"}, "invalid response", 1},
        {"error to CR", {"E1\r\n"}, {"CF\r\n"}, "Response During an Error:E1\r\n", 1},
        {"two-digit error to CR", {"E12\r\n"}, {"CF\r\n"}, "invalid response", 1},
        {"no CF", {"CC 01\r\n"}, {""}, "PLC no response", 3},
        {"error to CQ", {"CC 01\r\n"}, {"E2\r\n"}, "Response During an Error:E2\r\n", 3},
        {"something else to CQ", {"CC 01\r\n"}, {"CC\r\n"}, "invalid response", 3},
    };
    for (const Case &c : cases) {
        Unit unit;
        // These calls have to replace the answers Unit's constructor gave to the same lines, or
        // each case would meet the good CC 01 and CF.
        unit.channel.answer("CR 01\r\n", c.cc);
        unit.channel.answer("CQ\r\n", c.cf);
        unit.channel.answer("RDS DM00100.H 1\r\n", {"1234\r\n"});
        EXPECT_TRUE(unit.driver.read(&unit.channel, driverCommand("DM100", T::WordType)).isEmpty()) << c.name;
        EXPECT_EQ(unit.driver.getLastError(), QLatin1String(c.error)) << c.name;
        EXPECT_EQ(unit.channel.sent.size(), c.sent) << c.name;
    }
}

// Three retries on top of the first attempt make four CR lines. No RDS or CQ appears, since both
// wait for the connection to be opened with CC.
TEST(KvL20vDriver, ASilentUnitIsAskedOncePerAttemptAfterTheDelay)
{
    KvUnitChannel channel;
    channel.setStation(1);
    channel.setRetryTimes(3);
    channel.setDelay(20);
    DriverKV_L20V_HostLink driver;
    EXPECT_TRUE(driver.read(&channel, driverCommand("DM100", T::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
    EXPECT_EQ(channel.sent, kvLines({"CR 01\r\n", "CR 01\r\n", "CR 01\r\n", "CR 01\r\n"}));
    // Four lines give three gaps. Only the lower bound is checked, so a slow machine does not fail
    // the test.
    for (int i = 1; i < channel.sentAtMs.size(); ++i)
        EXPECT_GE(channel.sentAtMs[i] - channel.sentAtMs[i - 1], 20);

    // Answered again, the unit gives its value; the last failure's text stays.
    channel.answer("CR 01\r\n", {"CC 01\r\n"});
    channel.answer("CQ\r\n", {"CF\r\n"});
    channel.answer("RDS DM00100.H 1\r\n", {"0102\r\n"});
    EXPECT_EQ(driver.read(&channel, driverCommand("DM100", T::WordType)).toHex(), QByteArray("0201"));
    // The flag describes the latest request, the text the latest failure, so hasError() has to be
    // asked before getLastError() is used.
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

TEST(KvL20vDriver, RequestsTheUnitCannotBeAskedFailWithNothingSent)
{
    struct Case { const char *name; int station; CommunicatorCommand command; bool write; QByteArray data; const char *error; };
    // The CR line gives the station two digits, which leaves no room for 100. A space or a line
    // end inside an address would change the fields of the request or split it into two lines.
    // CTC1 takes no value although its contact can be written; the set value goes through PCTC1.
    // The write of 800 bytes is 400 words of five characters each, 2000 in all.
    const Case cases[] = {
        {"value write to CTC", 1, driverCommand("CTC1", T::DWordType), true, QByteArray(4, '\1'),
         "can't write word to CTC1"},
        {"station above 99", 100, driverCommand("DM0", T::WordType), false, {}, "connect: invalid station number"},
        {"no station", -1, driverCommand("DM0", T::WordType), false, {}, "connect: invalid station number"},
        {"word prefix without a format", 1, driverCommand("ZX1", T::WordType), false, {}, "read ZX1: invalid address"},
        {"hexadecimal number that is none",
         1,
         driverCommand("B1G", T::WordType),
         false,
         {},
         "read B1G: invalid address"},
        {"a space in the address", 1, driverCommand("T5 1", T::BitType), false, {}, "read T5 1: invalid address"},
        {"a line in the address", 1, driverCommand("TC3\r\nST", T::DWordType), true, QByteArray(4, '\1'),
         "write TC3\r\nST: invalid address"},
        {"address too long for its line",
         1,
         driverCommand("TC1234567890", T::DWordType),
         false,
         {},
         "read TC1234567890: request too long"},
        // 308 words take 5 × 308 + 1 bytes: more than the receive buffer.
        {"reply too long", 1, driverCommand("DM0", T::WordType, 308), false, {}, "read DM0: request too long"},
        {"write too long", 1, driverCommand("DM0", T::WordType, 400), true, QByteArray(800, '\1'),
         "write DM0: request too long"},
        {"no data", 1, driverCommand("R0", T::BitType), true, {}, "write R0: invalid length"},
        {"contact of no timer or counter", 1, driverCommand("X5", T::BitType), true, QByteArray(1, '\1'),
         "write X5: invalid address"},
    };
    for (const Case &c : cases) {
        KvUnitChannel channel;
        channel.setStation(c.station);
        channel.setRetryTimes(3);
        // With CR answered, a request that got past the checks would go on and show its lines in
        // sent.
        channel.answer("CR 01\r\n", {"CC 01\r\n"});
        DriverKV_L20V_HostLink driver;
        EXPECT_EQ(failureOf(driver, &channel, c.command, c.write, c.data), QLatin1String(c.error)) << c.name;
        EXPECT_TRUE(channel.sent.isEmpty()) << c.name << ": " << channel.sent.value(0).constData();
    }
}

// An unserved type is told only by the empty array or by false. A caller that looks at hasError()
// alone would take the request for done.
TEST(KvL20vDriver, TypesTheUnitDoesNotServeGiveNothingWithoutError)
{
    Unit unit;
    EXPECT_TRUE(unit.driver.read(&unit.channel, driverCommand("DM0", T::QWordType)).isEmpty());
    EXPECT_FALSE(unit.driver.write(&unit.channel, driverCommand("DM0", T::QWordType), QByteArray(8, '\0')));
    EXPECT_FALSE(unit.driver.write(&unit.channel, driverCommand("DM0", T::TextType), QByteArray(8, '\0')));
    EXPECT_FALSE(unit.driver.hasError());
    EXPECT_TRUE(unit.channel.sent.isEmpty());
}
