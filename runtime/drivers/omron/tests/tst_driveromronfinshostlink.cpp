// The FINS Host Link driver on a scripted line: the frames of each address
// form and data type, the data layout, BCD values, the forced write of
// completion flags, the answer checks in their order with their texts, the
// requests split into frames, and the commands refused before sending.
#include "driveromronfinshostlink.h"
#include "hostlinkanswers.h"
#include "scriptedchannel.h"

#include <QMap>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Missing or non-hexadecimal digits give 0, because mid() clips at the end and toInt() returns 0
// on failure. hexAt("820064000002", 2, 4) is 0x0064, or 100.
int hexAt(const QByteArray &text, int at, int digits)
{
    return text.mid(at, digits).toInt(nullptr, 16);
}

// A CS/CJ PLC at the end of a scripted line, unit 0: memory area reads and
// writes of words (by area code and address), index registers (area DC, 8
// digits) and flags (areas 09 and 06, 2 digits), forced set/reset and the
// run command. `change` may alter or replace an answer.
struct Plc
{
    // The responder captures this, so a Plc must stay where it was built and not be copied.
    // `change` is looked up at each request, so a test may set it after construction.
    Plc()
    {
        line.setStation(0);
        line.setResponder([this](const QByteArray &request) {
            const QByteArray answer = answerTo(request);
            return change ? change(request, answer) : answer;
        });
    }

    static bool isFlagArea(int area) { return area == 0x09 || area == 0x06; }

    // A request has its command code at 14 and parameters from 18; the answer has the code at 15,
    // the response code at 19 and data from 23. Writes and forcing change the maps, while a read
    // leaves the stored values alone.
    QByteArray answerTo(const QByteArray &request)
    {
        const QByteArray code = request.mid(14, 4);
        const QByteArray params = request.mid(18, request.size() - 22);
        const QByteArray head = request.left(5) + "00" + "C0000000" + code;
        if (code == "0101") {
            // The digits are area, address, bit and count: "820064000002" is area 82, address 100,
            // count 2. The bit digits are passed over.
            const int area = hexAt(params, 0, 2), address = hexAt(params, 2, 4), count = hexAt(params, 8, 4);
            QByteArray data;
            for (int i = 0; i < count; ++i) {
                // An address not set reads as 0 or false, so a test fills in just the items it
                // needs. Both flag areas look into the same map.
                if (isFlagArea(area))
                    data += flags.value(address + i) ? "01" : "00";
                else if (area == 0xDC)
                    data += QByteArray::number(registers.value(address + i), 16).rightJustified(8, '0').toUpper();
                else
                    data += QByteArray::number(words[area].value(address + i), 16).rightJustified(4, '0').toUpper();
            }
            return hostLinkFrame(head + responseCode + data);
        }
        if (code == "0102") {
            const int area = hexAt(params, 0, 2), address = hexAt(params, 2, 4), count = hexAt(params, 8, 4);
            for (int i = 0; i < count; ++i) {
                // Data start after the 12 parameter digits, eight digits for a register and four
                // for a word. Areas below 80 are taken as bit areas.
                if (area == 0xDC)
                    registers[address + i] = quint32(params.mid(12 + 8 * i, 8).toUInt(nullptr, 16));
                else if (area >= 0x80)
                    words[area][address + i] = quint16(hexAt(params, 12 + 4 * i, 4));
                else
                    bits << qMakePair(area, qMakePair(address, hexAt(params, 6, 2) + i));
            }
        }
        if (code == "2301") {
            // The field counts refusals down: with 1, the first forcing gets 2202 and leaves the
            // flags as they were, and the second goes through.
            if (refuseForcing-- > 0)
                return hostLinkFrame(head + "2202");
            // Each entry takes 12 digits after the 4-digit count: 4 for set or reset, 2 for the
            // area, 4 for the address and 2 for the bit. "0001" "8001" "09" "0005" "00" sets flag
            // 5.
            for (int i = 0; i < hexAt(params, 0, 4); ++i)
                flags[hexAt(params, 4 + 12 * i + 6, 4)] = params.mid(4 + 12 * i, 4) == "8001";
        }
        // Writes, accepted forcing and other codes, such as the 0401 run command, end here with a
        // 27-character answer without data.
        return hostLinkFrame(head + writeResponseCode);
    }

    QList<QByteArray> codes() const
    {
        QList<QByteArray> found;
        for (const QByteArray &frame : line.sent)
            found << frame.mid(14, 4);
        return found;
    }
    // Area, address, bit and count of each memory area read.
    QList<QByteArray> reads() const
    {
        QList<QByteArray> found;
        for (const QByteArray &frame : line.sent)
            if (frame.mid(14, 4) == "0101")
                found << frame.mid(18, 12);
        return found;
    }

    ScriptedChannel line;
    // Keyed by area code, then by the address as sent: D100 is words[0x82][100], counter 5 is
    // words[0x89][0x8005].
    QMap<int, QMap<int, quint16>> words;
    QMap<int, quint32> registers;
    // A timer flag sits at its number, a counter flag at 0x8000 plus its number.
    QMap<int, bool> flags;
    QList<QPair<int, QPair<int, int>>> bits;
    QByteArray responseCode = "0000";
    QByteArray writeResponseCode = "0000";
    int refuseForcing = 0;
    // Called after a write has already taken effect in the maps; returning an empty array leaves
    // the driver without an answer.
    std::function<QByteArray(const QByteArray &request, const QByteArray &answer)> change;
};

// The frames are compared as literal text, so the FCS is checked without hostLinkFrame. Words go
// out high byte first: the bytes 02 01 become "0102". CIO0105 is written as area 30, word 0001,
// bit 05.
TEST(DriverOmronFinsHostLink, TheFramesOfReadsWritesForcingAndTheRunCommand)
{
    Plc plc;
    // One refusal makes the driver send 0401 and then the same forcing again, which gives the last
    // three frames below.
    plc.refuseForcing = 1;
    DriverOmronFinsHostLink driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType, 2)).size(), 4);
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType), QByteArray("\x02\x01", 2)));
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("CIO0105", CommunicatorCommand::BitType), QByteArray(1, '\1')));
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("TS0005", CommunicatorCommand::BitType), QByteArray(1, '\1')));
    EXPECT_EQ(plc.line.sent, (QList<QByteArray>{
                                 "@00FA00000000001018200640000027D*\r",
                                 "@00FA00000000001028200640000010102" "7E*\r",
                                 "@00FA000000000010230000105000101" "73*\r",
                                 "@00FA0000000002301000180010900050" "073*\r",
                                 "@00FA0000000000401FFFF02" "70*\r",
                                 "@00FA0000000002301000180010900050" "073*\r",
                             }));
    EXPECT_TRUE(plc.flags.value(5));
    EXPECT_FALSE(driver.hasError());
}

TEST(DriverOmronFinsHostLink, TwoWordsOfD100AreReadLowByteFirstFromAn35CharacterAnswer)
{
    Plc plc;
    plc.words[0x82][100] = 0x0102;
    plc.words[0x82][101] = 0xABCD;
    DriverOmronFinsHostLink driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType, 2)).toHex(),
              QByteArray("0201cdab"));
    // Asking the simulated PLC again changes nothing for a read. The 23 characters before the
    // data, 8 for two words and 4 for FCS, "*" and CR make 35.
    EXPECT_EQ(plc.answerTo(plc.line.sent.first()).size(), 35);
}

// Each case checks the 12 parameter digits of its one read. A bit inside a word is read as the
// whole word with bit 00: E3_1015 asks for word 10 (000A) of area A3, and bit 15 is picked out
// afterwards.
TEST(DriverOmronFinsHostLink, AreasAndAddressesOfEachAddressForm)
{
    // Some forms shift the number: DR5 is sent as 0205, IR3 as 0103 and C10 as 800A (0x8000 + 10).
    // A double word counts 2 for D100 but 1 for IR3, whose register holds 32 bits. The BCD prefix
    // leaves the frame unchanged.
    const struct { const char *address; CommunicatorCommand::DataType type; const char *read; } cases[] = {
        {"CIO10", CommunicatorCommand::WordType, "B0000A000001"},
        {"W3", CommunicatorCommand::WordType, "B10003000001"},
        {"H2", CommunicatorCommand::WordType, "B20002000001"},
        {"a5", CommunicatorCommand::WordType, "B30005000001"},
        {"D100", CommunicatorCommand::ByteType, "820064000001"},
        {"DR5", CommunicatorCommand::WordType, "BC0205000001"},
        {"T7", CommunicatorCommand::WordType, "890007000001"},
        {"C10", CommunicatorCommand::WordType, "89800A000001"},
        {"EM100", CommunicatorCommand::WordType, "980064000001"},
        {"E2_100", CommunicatorCommand::WordType, "A20064000001"},
        {"E16_1", CommunicatorCommand::WordType, "600001000001"},
        {"IR3", CommunicatorCommand::WordType, "DC0103000001"},
        {"IR3", CommunicatorCommand::DWordType, "DC0103000001"},
        {"D100", CommunicatorCommand::DWordType, "820064000002"},
        {"BCD_D100", CommunicatorCommand::WordType, "820064000001"},
        {"BCD_T5", CommunicatorCommand::WordType, "890005000001"},
        {"BCD_C5", CommunicatorCommand::WordType, "898005000001"},
        {"X5", CommunicatorCommand::WordType, "FF0005000001"},
        {"TS5", CommunicatorCommand::BitType, "090005000001"},
        {"CS5", CommunicatorCommand::BitType, "098005000001"},
        {"TK3", CommunicatorCommand::BitType, "060003000001"},
        {"CIO0105", CommunicatorCommand::BitType, "B00001000001"},
        {"E3_1015", CommunicatorCommand::BitType, "A3000A000001"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronFinsHostLink driver;
        driver.read(&plc.line, hostLinkCommand(c.address, c.type));
        EXPECT_FALSE(driver.hasError()) << c.address;
        EXPECT_EQ(plc.reads(), (QList<QByteArray>{c.read})) << c.address;
    }
}

// 0x00E0 has bits 5 to 7 set, so three bits from CIO0105 pack into 07. D0014 starts at bit 14 of
// word 0 and runs on into word 1, so it needs two words: 1, 1, 1, 0, lowest bit first, again gives
// 07.
TEST(DriverOmronFinsHostLink, BitsAreTakenFromTheirWordsAndPacked)
{
    Plc plc;
    plc.words[0xB0][1] = 0x00E0;
    plc.words[0x82][0] = 0xC000;
    plc.words[0x82][1] = 0x0001;
    DriverOmronFinsHostLink driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("CIO0105", CommunicatorCommand::BitRunType, 3)).toHex(), QByteArray("07"));
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("D0014", CommunicatorCommand::BitRunType, 4)).toHex(), QByteArray("07"));
    EXPECT_EQ(plc.reads(), (QList<QByteArray>{"B00001000001", "820000000002"}));
}

TEST(DriverOmronFinsHostLink, FlagsArePackedWithTheBitsAboveTheCountZero)
{
    Plc plc;
    // Flags 5 to 15 are eleven, one more than the read asks for, and the last must not show in the
    // answer. Ten ones pack into ff and 03.
    for (int i = 5; i < 16; ++i)
        plc.flags[i] = true;
    DriverOmronFinsHostLink driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("TS0005", CommunicatorCommand::BitRunType, 10)).toHex(),
              QByteArray("ff03"));
}

// The bytes 44 33 22 11 are the value 0x11223344. In a word area the low word goes first, 3344 at
// D100 and 1122 at D101, while an index register takes the value as one item of eight digits.
TEST(DriverOmronFinsHostLink, DoubleWordsAndIndexRegistersBothWays)
{
    Plc plc;
    DriverOmronFinsHostLink driver;
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("D100", CommunicatorCommand::DWordType), QByteArray::fromHex("44332211")));
    EXPECT_EQ(plc.line.sent.last().mid(18, 20), QByteArray("82006400" "0002" "3344" "1122"));
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::DWordType)).toHex(), QByteArray("44332211"));
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("IR3", CommunicatorCommand::DWordType), QByteArray::fromHex("44332211")));
    EXPECT_EQ(plc.line.sent.last().mid(18, 20), QByteArray("DC010300" "0001" "11223344"));
    EXPECT_EQ(plc.registers.value(0x103), 0x11223344u);
    // Shorter types take the low end of the register: a word gives 44 33, three bytes give 44 33
    // 22.
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("IR3", CommunicatorCommand::WordType)).toHex(), QByteArray("4433"));
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("IR3", CommunicatorCommand::ByteType, 3)).toHex(), QByteArray("443322"));
}

// The PLC keeps one decimal digit in each hexadecimal digit: the word 0x0250 is 250, read as fa
// 00, and the value 0x162E, or 5678, is written as 0x5678.
TEST(DriverOmronFinsHostLink, BcdValuesBothWaysAndWhatBcdCannotHold)
{
    Plc plc;
    plc.words[0x82][100] = 0x0250;
    DriverOmronFinsHostLink driver;
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("BCD_D100", CommunicatorCommand::WordType)).toHex(), QByteArray("fa00"));
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("BCD_D101", CommunicatorCommand::WordType), QByteArray::fromHex("2e16")));
    EXPECT_EQ(plc.words[0x82][101], 0x5678);
    // 0x00BC614E is 12345678; its lower four digits go to the first counter, the upper four to the
    // next.
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("BCD_C5", CommunicatorCommand::DWordType), QByteArray::fromHex("4e61bc00")));
    EXPECT_EQ(plc.words[0x89][0x8005], 0x5678);
    EXPECT_EQ(plc.words[0x89][0x8006], 0x1234);

    const int sent = plc.line.sent.size();
    // 0xFF98 is 65432 unsigned or -104 signed, and neither fits the 0 to 9999 of four BCD digits.
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("BCD_D100", CommunicatorCommand::WordType), QByteArray::fromHex("98ff")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("BCD_D100: value out of BCD range"));
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("BCD_D100", CommunicatorCommand::ByteType, 2), QByteArray(2, '\1')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("BCD_D100: no support BCD format"));
    EXPECT_EQ(plc.line.sent.size(), sent);

    // The digit A is not decimal, so this read fails only after a good answer has arrived, and it
    // must give nothing rather than a wrong number.
    plc.words[0x82][100] = 0x0A50;
    EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("BCD_D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("BCD_D100: no BCD value"));
}

// Answers the driver must not take, in the order it checks them: each try
// fails with its reason and is made again while attempts remain.
TEST(DriverOmronFinsHostLink, ReadAnswersThatFailTheirChecksAreRetriedWithTheirReasons)
{
    // The third character from the end is the second FCS digit. Changing it alone keeps length and
    // terminator right, so the failure comes from the FCS.
    const auto flipFcs = [](const QByteArray &a) { QByteArray b = a; b[b.size() - 3] = b.at(b.size() - 3) == '0' ? '1' : '0'; return b; };
    // A good answer for one word has 31 characters. left(20) ends inside the response code and
    // left(30) lacks just the CR, yet both count as packet loss. A refusal with a wrong FCS is a
    // checksum error, so the FCS is checked before the response code. The other unit and command
    // get a matching FCS, so they pass that check and fail on their content.
    const struct { const char *name; std::function<QByteArray(const QByteArray &)> bad; const char *error; } cases[] = {
        {"silence", [](const QByteArray &) { return QByteArray(); }, "PLC no response"},
        {"cut in the head", [](const QByteArray &a) { return a.left(20); }, "packet loss"},
        {"cut in the data", [](const QByteArray &a) { return a.left(30); }, "packet loss"},
        {"refusal with a wrong FCS", [=](const QByteArray &a) { return flipFcs(hostLinkFrame(a.left(19) + "1101")); },
         "checksum error"},
        {"wrong FCS", flipFcs, "checksum error"},
        {"no terminator", [](const QByteArray &a) { return a.left(a.size() - 2) + "*;"; }, "invalid response"},
        {"another unit", [](const QByteArray &a) { return hostLinkFrame("@01" + a.mid(3, a.size() - 7)); },
         "invalid response"},
        {"another command", [](const QByteArray &a) { return hostLinkFrame(a.left(15) + "0102" + a.mid(19, a.size() - 23)); },
         "invalid response"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plc plc;
        plc.line.setRetryTimes(3);
        plc.words[0x82][100] = 0x1234;
        int bad = 0;
        int badCount = 4;
        // `bad` counts answers over both reads below. The first read uses up four, its first try
        // and three retries; with badCount raised to 5, the second read meets one more bad answer
        // and then the good one.
        plc.change = [&](const QByteArray &, const QByteArray &answer) { return bad++ < badCount ? c.bad(answer) : answer; };
        DriverOmronFinsHostLink driver;
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(plc.line.sent.size(), 4);
        badCount = 5;
        EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType)).toHex(), QByteArray("3412"));
        EXPECT_FALSE(driver.hasError());
    }
}

TEST(DriverOmronFinsHostLink, WriteAnswersThatFailTheirChecks)
{
    // A write answer has 23 characters before its FCS, and the right FCS here is 37, so "00"
    // fails. "**" keeps the length but loses the CR. Writes say "invalid PLC response" where reads
    // say "invalid response".
    const struct { const char *name; std::function<QByteArray(const QByteArray &)> bad; const char *error; } cases[] = {
        {"silence", [](const QByteArray &) { return QByteArray(); }, "PLC no response"},
        {"no terminator", [](const QByteArray &a) { return a.left(a.size() - 2) + "**"; }, "invalid PLC response"},
        {"another unit", [](const QByteArray &a) { return hostLinkFrame("@07" + a.mid(3, 20)); }, "invalid PLC response"},
        {"wrong FCS", [](const QByteArray &a) { return a.left(23) + "00*\r"; }, "checksum error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plc plc;
        plc.line.setRetryTimes(2);
        plc.change = [&](const QByteArray &, const QByteArray &answer) { return c.bad(answer); };
        DriverOmronFinsHostLink driver;
        EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType), QByteArray(2, '\0')));
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_EQ(plc.line.sent.size(), 3);
    }
}

// A response code other than 0000 is the PLC's answer, whatever its main
// code (the local node, destination node, controller and routing errors
// too, with or without the relay bit): the read or write fails alone and
// is not asked again.
TEST(DriverOmronFinsHostLink, EveryResponseCodeFailsItsCommandOnce)
{
    for (const char *code : {"0105", "0205", "0302", "0501", "8205", "1101"}) {
        SCOPED_TRACE(code);
        Plc plc;
        plc.line.setRetryTimes(3);
        // left(19) ends after the command code, so a read gets 27 characters where it expects 31.
        // The driver must report the response code, not packet loss.
        plc.change = [code](const QByteArray &, const QByteArray &answer) {
            return hostLinkFrame(answer.left(19) + code);
        };
        DriverOmronFinsHostLink driver;
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: ") + QLatin1String(code));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(plc.line.sent.size(), 1);
        EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("D100", CommunicatorCommand::WordType), QByteArray(2, '\0')));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: ") + QLatin1String(code));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(plc.line.sent.size(), 2);
    }
}

TEST(DriverOmronFinsHostLink, AForcedWriteThatStaysRefusedFailsAfterOneSwitchToMonitorMode)
{
    Plc plc;
    // More refusals than the driver should meet, so that endless retrying would show as a longer
    // list of codes.
    plc.refuseForcing = 10;
    DriverOmronFinsHostLink driver;
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("CS7", CommunicatorCommand::BitType), QByteArray(1, '\0')));
    EXPECT_EQ(plc.codes(), (QList<QByteArray>{"2301", "0401", "2301"}));
    // Value 0 is sent as 8000, and CS7 as address 8007 in area 09.
    EXPECT_EQ(plc.line.sent.first().mid(18, 16), QByteArray("0001" "8000" "09" "8007" "00"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: 2202"));
}

// The full read frames below each ask for 1088 digits of data: 272 words of four, 544 flags of two
// or 136 registers of eight. A write carries its data in the request and takes fewer words, 269.
TEST(DriverOmronFinsHostLink, LongRequestsAreSplitIntoFramesThatFitTheBuffers)
{
    Plc plc;
    for (int i = 0; i < 600; ++i)
        plc.words[0x82][i] = quint16(i);
    DriverOmronFinsHostLink driver;
    const QByteArray values = driver.read(&plc.line, hostLinkCommand("D0", CommunicatorCommand::WordType, 600));
    ASSERT_EQ(values.size(), 1200);
    EXPECT_EQ(quint8(values.at(2 * 599)), 599 & 0xFF);
    // 0x110 is 272, so the 600 words come as 272, 272 and 56, each read starting where the one
    // before ended.
    EXPECT_EQ(plc.reads(), (QList<QByteArray>{"820000000110", "820110000110", "820220000038"}));

    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("D1000", CommunicatorCommand::WordType, 600), QByteArray(1200, '\2')));
    const QList<QByteArray> frames = plc.line.sent.mid(3);
    ASSERT_EQ(frames.size(), 3);
    // 03E8 is 1000 and 010D is 269 words, which make a frame of 18 + 12 + 1076 + 4 = 1110
    // characters.
    EXPECT_EQ(frames.at(0).mid(18, 12), QByteArray("8203E800010D"));
    EXPECT_LE(frames.at(0).size(), HostLinkExchange::frameCapacity);
    EXPECT_EQ(plc.words[0x82][1599], 0x0202);

    plc.line.sent.clear();
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("TS0", CommunicatorCommand::BitRunType, 1000)).size(), 125);
    EXPECT_EQ(plc.reads(), (QList<QByteArray>{"090000000220", "090220000" "1C8"}));
    plc.line.sent.clear();
    EXPECT_EQ(driver.read(&plc.line, hostLinkCommand("IR0", CommunicatorCommand::DWordType, 200)).size(), 800);
    EXPECT_EQ(plc.reads(), (QList<QByteArray>{"DC0100000088", "DC0188000040"}));
    plc.line.sent.clear();
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("CS0", CommunicatorCommand::BitRunType, 100), QByteArray(13, '\xFF')));
    EXPECT_EQ(plc.line.sent.size(), 2);
    // A forced flag takes a 12-digit entry, so the first frame holds 90 flags and the second the
    // last 10 (000A).
    EXPECT_EQ(plc.line.sent.at(1).mid(18, 4), QByteArray("000A"));
    plc.line.sent.clear();
    EXPECT_TRUE(driver.write(&plc.line, hostLinkCommand("W0", CommunicatorCommand::BitRunType, 600), QByteArray(75, '\1')));
    EXPECT_EQ(plc.line.sent.size(), 2);
    // The second frame starts inside a word: bit 539 is 33 * 16 + 11, word 0021 and bit 0B, and
    // the 61 bits left are 003D.
    EXPECT_EQ(plc.line.sent.at(1).mid(18, 12), QByteArray("3100210B003D"));
}

TEST(DriverOmronFinsHostLink, TheUnitGoesOutInDecimalAndOneAbove31IsRefused)
{
    Plc plc;
    plc.change = [](const QByteArray &request, const QByteArray &answer) { return request.left(3) + answer.mid(3); };
    DriverOmronFinsHostLink driver;
    // Unit 10 must go out as "10", not as the hexadecimal "0A"; 31 is the highest unit accepted.
    for (const int station : {10, 31}) {
        plc.line.setStation(station);
        plc.line.sent.clear();
        driver.write(&plc.line, hostLinkCommand("D1", CommunicatorCommand::WordType), QByteArray(2, '\0'));
        EXPECT_EQ(plc.line.sent.first().left(5), "@" + QByteArray::number(station) + "FA");
    }
    // 300 does not fit in a byte, yet the message must show it whole, and no frame may go out.
    for (const int station : {32, 300}) {
        plc.line.setStation(station);
        plc.line.sent.clear();
        EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("D1", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("Station number error (setting no is %1)").arg(station));
        EXPECT_TRUE(plc.line.sent.isEmpty());
    }
}

TEST(DriverOmronFinsHostLink, CommandsRefusedBeforeSending)
{
    // TK flags can be read but not written. T, C, DR and IR offer no single bits, 16 lies past the
    // last bit of a word, and the E banks end before 25.
    const struct { const char *address; CommunicatorCommand::DataType type; bool writing; const char *error; } cases[] = {
        {"TK0003", CommunicatorCommand::BitType, true, "TK0003 is read-only"},
        {"T0105", CommunicatorCommand::BitType, true, "T0105: invalid address"},
        {"C0105", CommunicatorCommand::BitType, true, "C0105: invalid address"},
        {"DR0105", CommunicatorCommand::BitType, true, "DR0105: invalid address"},
        {"IR1", CommunicatorCommand::BitType, false, "IR1: invalid address"},
        {"D0016", CommunicatorCommand::BitType, false, "D0016: invalid address"},
        {"E25_1", CommunicatorCommand::WordType, false, "E25_1: invalid address"},
    };
    for (const auto &c : cases) {
        Plc plc;
        DriverOmronFinsHostLink driver;
        // Both kinds of call come down to one flag; a read counts as done when it gives data.
        const bool done = c.writing ? driver.write(&plc.line, hostLinkCommand(c.address, c.type), QByteArray(2, '\1'))
                                    : !driver.read(&plc.line, hostLinkCommand(c.address, c.type)).isEmpty();
        EXPECT_FALSE(done) << c.address;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        EXPECT_TRUE(plc.line.sent.isEmpty()) << c.address;
    }
}

TEST(DriverOmronFinsHostLink, EightByteCommandsSendNothingAfterTheDelay)
{
    Plc plc;
    plc.line.setRetryTimes(3);
    DriverOmronFinsHostLink driver;
    // The empty result and the false are the only signs here: no error is set, so hasError() alone
    // does not tell the outcome.
    EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::QWordType)).isEmpty());
    EXPECT_FALSE(driver.write(&plc.line, hostLinkCommand("D100", CommunicatorCommand::QWordType), QByteArray(8, '\0')));
    EXPECT_FALSE(driver.hasError());
    EXPECT_TRUE(plc.line.sent.isEmpty());
}

TEST(DriverOmronFinsHostLink, AFailedByteReadAnswersNothing)
{
    Plc plc;
    // Three bytes are cut out of two words, so a failed word read must give an empty array, not a
    // shortened or zero-filled one.
    plc.change = [](const QByteArray &, const QByteArray &) { return QByteArray(); };
    DriverOmronFinsHostLink driver;
    EXPECT_TRUE(driver.read(&plc.line, hostLinkCommand("D100", CommunicatorCommand::ByteType, 3)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC no response"));
}

} // namespace
