// The master operations: limits and their texts, value conversion between
// the panel's order and the wire, multi-request operations, the station
// rules and the pauses between requests.
#include "fakemodbusslave.h"
#include "modbusbits.h"
#include "modbuserrorstate.h"
#include "modbusmaster.h"
#include "modbusrtutransport.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins a master to a simulated slave in memory: what the master sends is logged by the channel
// and answered from the slave's tables, so a test can check the bytes on the wire as well as the
// values that result. The transport is built from the error state and has to stay declared after
// it.
class MasterTest : public ::testing::Test
{
protected:
    MasterTest()
    {
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    // Each call makes a new master on the same channel, transport and error state. Tests can
    // change the rules halfway and still read one log and one error text.
    ModbusMaster master(const ModbusMasterRules &rules = ModbusMasterRules())
    {
        return ModbusMaster(&channel, transport, errors, rules);
    }

    // Function code, offset and quantity (or value) of request i.
    QByteArray head(int i) const { return channel.sent.value(i).mid(1, 5); }

    // The stations that answer. 44 is what station 300 leaves when cut to eight bits, and 2 is the
    // one a caller names itself.
    FakeModbusSlave slave{{1, 2, 44}};
    ScriptedChannel channel;
    ModbusErrorState errors;
    ModbusRtuTransport transport{errors};
};

} // namespace

TEST_F(MasterTest, LimitsAreCheckedBeforeAnythingIsSent)
{
    using Call = std::function<bool(ModbusMaster &)>;
    const QByteArray words123(246, '\x01');
    const QByteArray words124(248, '\x01');
    // Most rows stand in pairs on either side of a limit. A read carries 125 registers at most: 62
    // double words are 124 registers and 63 are 126; 250 bytes are 125 registers and 251 need 126.
    // Offsets count from 0 but the texts count from 1, so offset 4 is reported as IR5. Offset
    // 65535 is the last one, and two elements from there run past the end.
    const struct
    {
        const char *name;
        Call call;
        const char *refusal;   // nullptr: sent as one request
    } cases[] = {
        {"125 words", [](ModbusMaster &m) { return !m.readWords("HR", 0, 125).isEmpty(); }, nullptr},
        {"126 words", [](ModbusMaster &m) { return !m.readWords("HR", 0, 126).isEmpty(); },
         "can't read any word from HR1"},
        {"62 dwords", [](ModbusMaster &m) { return !m.readDWords("HR", 0, 62, false).isEmpty(); }, nullptr},
        {"63 dwords", [](ModbusMaster &m) { return !m.readDWords("IR", 4, 63, false).isEmpty(); },
         "can't read any double word from IR5"},
        {"250 bytes", [](ModbusMaster &m) { return !m.readBytes("HR", 0, 250).isEmpty(); }, nullptr},
        {"251 bytes", [](ModbusMaster &m) { return !m.readBytes("HR", 9, 251).isEmpty(); },
         "can't read any byte from HR10"},
        // The Modbus protocol's limits: slaves refuse more with exception 3.
        {"2000 bits", [](ModbusMaster &m) { return !m.readDIDOs("DO", 0, 2000).isEmpty(); }, nullptr},
        {"2001 bits", [](ModbusMaster &m) { return !m.readDIDOs("DI", 0, 2001).isEmpty(); },
         "can't read 2001 bits from DI1"},
        {"2008 bits", [](ModbusMaster &m) { return !m.readDIDOs("DO", 0, 2008).isEmpty(); },
         "can't read 2008 bits from DO1"},
        {"offset 65535, 1 word", [](ModbusMaster &m) { return !m.readWords("HR", 65535, 1).isEmpty(); }, nullptr},
        {"offset 65535, 2 words", [](ModbusMaster &m) { return !m.readWords("HR", 65535, 2).isEmpty(); },
         "can't read any word from HR65536"},
        {"123 words written", [&](ModbusMaster &m) { return m.writeWords(0, words123); }, nullptr},
        {"2 words past the end", [&](ModbusMaster &m) { return m.writeWords(65535, QByteArray(4, '\0')); },
         "can't write any word to HR65536"},
        {"1968 coils", [](ModbusMaster &m) { return m.writeCoils(0, QByteArray(246, '\0'), 1968); }, nullptr},
        {"2 coils past the end", [](ModbusMaster &m) { return m.writeCoils(65535, QByteArray(1, '\0'), 2); },
         "can't write 2 bits to DO65536"},
        {"FN5 past the end", [](ModbusMaster &m) { return m.writeCoilsWithFN5(65535, {true, true}); },
         "can't write 2 bits to DO65536"},
    };
    for (const auto &c : cases) {
        // The log and the error text are shared by all rows and have to be emptied, or an earlier
        // row would decide this one.
        channel.sent.clear();
        errors.clear();
        ModbusMaster m = master();
        const bool done = c.call(m);
        if (c.refusal) {
            EXPECT_FALSE(done) << c.name;
            EXPECT_TRUE(channel.sent.isEmpty()) << c.name;
            EXPECT_EQ(errors.text().toStdString(), c.refusal) << c.name;
        } else {
            EXPECT_TRUE(done) << c.name << ": " << qPrintable(errors.text());
            // Exactly one request: at the limit nothing is split yet.
            EXPECT_EQ(channel.sent.size(), 1) << c.name;
        }
    }
}

// A write longer than one request carries goes out as several, in address
// order, none splitting a double word; the first failure ends the run.
TEST_F(MasterTest, LongWritesGoOutAsSeveralRequests)
{
    using Call = std::function<bool(ModbusMaster &)>;
    const QByteArray words124(248, '\x01');
    // A request carries 123 registers (0x7b) or 1968 coils (0x7b0), and the next one starts where
    // it ended. 250 words go out as 123, 123 and 4 at offsets 0, 0x7b and 0xf6. Double words stop
    // at 122 registers (0x7a) so that no pair is cut. 2000 coils from offset 100 leave 32 (0x20)
    // for offset 0x64 + 0x7b0 = 0x814. Wide registers of 8 bytes are counted as registers of their
    // own: 30 of them fill 240 of the 246 data bytes, and 3 remain.
    const struct
    {
        const char *name;
        Call call;
        QList<QByteArray> heads;   // function, offset and quantity of each request
    } cases[] = {
        {"124 words", [&](ModbusMaster &m) { return m.writeWords(0, words124); }, {"100000007b", "10007b0001"}},
        {"124 words as bytes", [&](ModbusMaster &m) { return m.writeBytes(10, words124); },
         {"10000a007b", "1000850001"}},
        {"62 dwords", [&](ModbusMaster &m) { return m.writeDWords(0, words124, true); }, {"100000007a", "10007a0002"}},
        {"250 words", [](ModbusMaster &m) { return m.writeWords(0, QByteArray(500, '\x02')); },
         {"100000007b", "10007b007b", "1000f60004"}},
        {"1969 coils", [](ModbusMaster &m) { return m.writeCoils(0, QByteArray(247, '\xff'), 1969); },
         {"0f000007b0", "0f07b00001"}},
        {"2000 coils", [](ModbusMaster &m) { return m.writeCoils(100, QByteArray(250, '\x0f'), 2000); },
         {"0f006407b0", "0f08140020"}},
        {"33 double registers", [](ModbusMaster &m) { return m.writeWideRegisters(0, QByteArray(264, '\0'), 8); },
         {"100000001e", "10001e0003"}},
    };
    for (const auto &c : cases) {
        channel.sent.clear();
        errors.clear();
        ModbusMaster m = master();
        EXPECT_TRUE(c.call(m)) << c.name << ": " << qPrintable(errors.text());
        QList<QByteArray> heads;
        for (int i = 0; i < channel.sent.size(); ++i)
            heads.append(head(i).toHex());
        EXPECT_EQ(heads, c.heads) << c.name;
    }
}

TEST_F(MasterTest, ALongWriteStopsAtTheFirstRefusedRequest)
{
    // The slave refuses the second of three requests with exception 2.
    int answered = 0;
    // The refusal is function 0x10 with its top bit set, 0x90, and exception code 2. The 500 bytes
    // would need three requests; the third must not go out after the second is refused.
    channel.setResponder([&](const QByteArray &request) {
        return ++answered == 2 ? rtuFrame(hexBytes("019002")) : slave.answer(request);
    });
    ModbusMaster m = master();
    EXPECT_FALSE(m.writeWords(0, QByteArray(500, '\x02')));
    EXPECT_EQ(channel.sent.size(), 2);
    EXPECT_FALSE(errors.text().isEmpty());
}

TEST_F(MasterTest, ShortTextsLeaveOutAreaAndAddress)
{
    ModbusMasterRules rules;
    rules.texts = ModbusLimitTexts(ModbusLimitTexts::Short);
    ModbusMaster m = master(rules);
    // The spaces at the end of the bit texts and of the function 6 text belong to them and are
    // compared too.
    const struct
    {
        std::function<bool()> call;
        const char *text;
    } cases[] = {
        {[&] { return !m.readWords("HR", 0, 126).isEmpty(); }, "can't read any word"},
        {[&] { return !m.readDIDOs("DO", 0, 2009).isEmpty(); }, "can't read 2009 bits "},
        {[&] { return m.writeCoils(65535, QByteArray(1, '\0'), 2); }, "can't write 2 bits "},
        {[&] { return m.writeWordWithFN6(65535, QByteArray(4, '\0')); }, "can't write any word "},
        {[&] { return m.writeWords(65535, QByteArray(4, '\0')); }, "can't write any word"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.call());
        EXPECT_EQ(errors.text().toStdString(), c.text);
    }
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(MasterTest, RegistersTravelHighByteFirst)
{
    slave.holding[0] = 0x1234;
    slave.holding[1] = 0xABCD;
    ModbusMaster m = master();
    // The wire carries 12 34 for the first register; the master hands each register over low byte
    // first, as 34 12.
    EXPECT_EQ(m.readWords("HR", 0, 2), hexBytes("3412CDAB"));
    // Without "SW" the first register is the low-order word.
    EXPECT_EQ(m.readDWords("HR", 0, 1, false), hexBytes("3412CDAB"));
    // The swap exchanges the two registers but leaves the byte order inside each as it was.
    EXPECT_EQ(m.readDWords("HR", 0, 1, true), hexBytes("CDAB3412"));
    // Three bytes take two registers to read, and the fourth byte, AB, is dropped.
    EXPECT_EQ(m.readBytes("HR", 0, 3), hexBytes("3412CD"));
    slave.inputRegisters[7] = 0x0102;
    EXPECT_EQ(m.readWords("IR", 7, 1), hexBytes("0201"));
    // Byte 1 of the request is the function: input registers are read with 4, not with the 3 of
    // holding registers.
    EXPECT_EQ(uchar(channel.sent.last().at(1)), 4);
}

TEST_F(MasterTest, DoubleWordWritesPutTheLowWordFirstUnlessSwapped)
{
    ModbusMaster m = master();
    const QByteArray value = hexBytes("BBBBAAAA");   // high-order word A, low-order word B
    ASSERT_TRUE(m.writeDWords(0, value, false));
    EXPECT_EQ(slave.holding[0], 0xBBBB);
    EXPECT_EQ(slave.holding[1], 0xAAAA);
    ASSERT_TRUE(m.writeDWords(0, value, true));
    EXPECT_EQ(slave.holding[0], 0xAAAA);
    EXPECT_EQ(slave.holding[1], 0xBBBB);
}

TEST_F(MasterTest, OddByteWriteZeroesTheLastHighByte)
{
    // The register starts as FFFF so that the zeroed high byte can be seen.
    slave.holding[1] = 0xFFFF;
    ASSERT_TRUE(master().writeBytes(0, hexBytes("112233")));
    // Three bytes need two registers. 11 and 22 fill the first as 0x2211, and 33 is the low byte
    // of the second, whose old high byte is lost.
    EXPECT_EQ(head(0), hexBytes("1000000002"));
    EXPECT_EQ(slave.holding[0], 0x2211);
    EXPECT_EQ(slave.holding[1], 0x0033);
}

TEST_F(MasterTest, BitsOfRegistersSpanTheRegistersTouched)
{
    // Bit 15 of register 4 and bits 0 and 1 of register 5 are set, so the three bits asked come
    // back packed from the lowest bit as 0x07.
    slave.holding[4] = 0x8000;
    slave.holding[5] = 0x0003;
    ModbusMaster m = master();
    // Bits 15..17 of registers 4 and 5.
    EXPECT_EQ(m.readIRHRbits("HR", 4, 15, 3), QByteArray(1, '\x07'));
    EXPECT_EQ(head(0), hexBytes("0300040002"));
    // Bits 14 and 15 lie in one register. 14 is clear and 15 is set, which packs to binary 10, or
    // 0x02.
    EXPECT_EQ(m.readIRHRbits("HR", 4, 14, 2), QByteArray(1, '\x02'));
}

TEST_F(MasterTest, RegisterBitWriteReadsModifiesAndWritesBack)
{
    slave.holding[9] = 0x0101;
    ModbusMaster m = master();
    ASSERT_TRUE(m.writeHRbit(9, 3, {true}));
    // One bit costs two requests, since the other fifteen have to be read to be written back
    // unchanged: 0x0101 with bit 3 set is 0x0109.
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(head(0), hexBytes("0300090001"));
    EXPECT_EQ(head(1), hexBytes("1000090001"));
    EXPECT_EQ(slave.holding[9], 0x0109);

    // head() counts from the start of the log, so the log is emptied to make this write's read
    // request 0 again.
    channel.sent.clear();
    ASSERT_TRUE(m.writeHRbitWithFN6(9, 0, {false}));
    ASSERT_EQ(channel.sent.size(), 2);
    // With function 6 the last two bytes of the head are the value itself: 0x0109 without bit 0 is
    // 0x0108.
    EXPECT_EQ(head(1), hexBytes("0600090108"));
    EXPECT_EQ(slave.holding[9], 0x0108);
}

TEST_F(MasterTest, FunctionFiveSeriesStopsAtTheFirstFailure)
{
    ModbusMaster m = master();
    // A5 unpacks from the lowest bit as 1, 0, 1, 0, 0, 1, 0, 1. The pattern has no period of two
    // and so shows coils that are out of place.
    const QVector<bool> bits = ModbusBits::unpack(hexBytes("A5"), 8);
    ASSERT_TRUE(m.writeCoilsWithFN5(0, bits));
    EXPECT_EQ(channel.sent.size(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(slave.coils[k], bits[k]) << k;
    EXPECT_EQ(channel.sent.at(0).mid(1, 5), hexBytes("050000FF00"));

    channel.sent.clear();
    int answered = 0;
    // The first two requests are answered and the third is not. The series stops there with three
    // sent, and the remaining five coils are not tried.
    channel.setResponder([&](const QByteArray &request) {
        return ++answered <= 2 ? slave.answer(request) : QByteArray();
    });
    EXPECT_FALSE(m.writeCoilsWithFN5(0, bits));
    EXPECT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(errors.text(), QStringLiteral("PLC no response"));
    // An empty list leaves nothing to fail and counts as success.
    EXPECT_TRUE(m.writeCoilsWithFN5(0, {}));
}

TEST_F(MasterTest, CoilWriteSendsThePackedBytes)
{
    ASSERT_TRUE(master().writeCoils(9, ModbusBits::pack({true, false, true}), 3));
    // The bytes are function 0F, offset 9, quantity 3, one data byte and the data. Coils on, off,
    // on pack from the lowest bit to binary 101, or 05.
    EXPECT_EQ(channel.sent.first().mid(1, 7), hexBytes("0F0009000301 05"));
    EXPECT_TRUE(slave.coils[9] && !slave.coils[10] && slave.coils[11]);
}

TEST_F(MasterTest, BroadcastWritesAwaitNoReplyAndBroadcastReadsAreRefused)
{
    // Station 0 addresses every slave at once and none of them replies. Writes can do without a
    // reply, but a read has nothing to return, so it is refused before it is sent.
    channel.setStation(0);
    ModbusMaster m = master();
    EXPECT_TRUE(m.writeWords(4, hexBytes("0100")));
    EXPECT_TRUE(m.writeWordWithFN6(4, hexBytes("0001")));
    EXPECT_TRUE(m.writeCoils(0, hexBytes("01"), 1));
    EXPECT_FALSE(errors.hasError());
    EXPECT_EQ(channel.sent.size(), 3);
    EXPECT_EQ(uchar(channel.sent.first().at(0)), 0);

    channel.sent.clear();
    EXPECT_TRUE(m.readWords("HR", 0, 1).isEmpty());
    // The same refusal covers the bit write below, which begins with a read.
    EXPECT_EQ(errors.text(), QStringLiteral("invalid slave id:0"));
    EXPECT_TRUE(m.readDIDOs("DO", 0, 1).isEmpty());
    // A bit write needs the register first.
    EXPECT_FALSE(m.writeHRbit(0, 0, {true}));
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST_F(MasterTest, WideStationsAreCutOrRefusedByRule)
{
    channel.setStation(300);
    // Station 300 goes out as 300 - 256 = 44, one of the stations the slave answers for, hence the
    // data.
    EXPECT_FALSE(master().readWords("HR", 0, 1).isEmpty());
    EXPECT_EQ(uchar(channel.sent.last().at(0)), 300 & 0xFF);

    ModbusMasterRules refusing;
    refusing.refuseWideStations = true;
    channel.sent.clear();
    // Under this rule the same station is refused by reads, coil blocks and single coils alike,
    // with the full number in the text and nothing sent.
    ModbusMaster m = master(refusing);
    EXPECT_TRUE(m.readWords("HR", 0, 1).isEmpty());
    EXPECT_EQ(errors.text(), QStringLiteral("invalid slave id:300"));
    EXPECT_FALSE(m.writeCoils(0, hexBytes("01"), 1));
    EXPECT_FALSE(m.writeCoilsWithFN5(0, {true}));
    EXPECT_TRUE(channel.sent.isEmpty());
    // A station given by the caller is not the channel's.
    EXPECT_FALSE(m.readWords("HR", 0, 1, ModbusStation::fixed(2)).isEmpty());

    // This second rule exempts coil block writes from the refusal. They go out to station 44 even
    // though wide stations are otherwise refused.
    refusing.coilBlockWritesCutStation = true;
    EXPECT_TRUE(master(refusing).writeCoils(0, hexBytes("01"), 1));
    EXPECT_EQ(uchar(channel.sent.last().at(0)), 300 & 0xFF);
}

TEST_F(MasterTest, LimitIsTestedBeforeTheStationExceptForCoilWrites)
{
    ModbusMasterRules refusing;
    refusing.refuseWideStations = true;
    channel.setStation(300);
    ModbusMaster m = master(refusing);
    // Both the length and the station are wrong here, and the text names the length: the limit is
    // tested first.
    EXPECT_TRUE(m.readWords("HR", 0, 126).isEmpty());
    EXPECT_EQ(errors.text(), QStringLiteral("can't read any word from HR1"));
    EXPECT_FALSE(m.writeCoils(0, QByteArray(250, '\0'), 1977));
    EXPECT_EQ(errors.text(), QStringLiteral("invalid slave id:300"));
}

TEST_F(MasterTest, PausesBetweenRequestsFollowTheRules)
{
    channel.setDelay(60);
    // Returns the times between consecutive requests, one fewer than the requests, and empties
    // both logs so that the next call measures just what follows. Call it once after each
    // operation.
    const auto gaps = [this] {
        QList<qint64> gaps;
        for (int i = 1; i < channel.sentAtMs.size(); ++i)
            gaps << channel.sentAtMs.at(i) - channel.sentAtMs.at(i - 1);
        channel.sent.clear();
        channel.sentAtMs.clear();
        return gaps;
    };

    // Six bytes are three registers, so three function 6 requests with two gaps. The bound is the
    // 60 ms delay less 5 ms of tolerance.
    ASSERT_TRUE(master().writeWordsWithFN6(0, QByteArray(6, '\x01')));
    for (qint64 gap : gaps())
        EXPECT_GE(gap, 55);
    // Bits 15 and 16 lie in registers 0 and 1, so there is one read and two writes. By default
    // nothing pauses between them, and 40 ms leaves room for a slow machine while staying well
    // under the delay.
    ASSERT_TRUE(master().writeHRbitWithFN6(0, 15, {true, true}));
    for (qint64 gap : gaps())
        EXPECT_LT(gap, 40);

    // These rules turn both defaults round: no pause between the registers of a function 6 series,
    // but one before a changed register is written back.
    ModbusMasterRules servo;
    servo.pauseBetweenFn6Registers = false;
    servo.pauseBeforeBitWriteBack = true;
    ASSERT_TRUE(master(servo).writeWordsWithFN6(0, QByteArray(8, '\x01')));
    const QList<qint64> series = gaps();
    // The count is checked because the loop below would pass on an empty list. Eight bytes are
    // four registers, hence three gaps.
    EXPECT_EQ(series.size(), 3);
    for (qint64 gap : series)
        EXPECT_LT(gap, 40);
    ASSERT_TRUE(master(servo).writeHRbitWithFN6(0, 15, {true, true}));
    const QList<qint64> bitWrite = gaps();
    ASSERT_EQ(bitWrite.size(), 2);
    // The first gap lies between the read and the first write-back, the second between the two
    // write-backs; the pause comes before each.
    EXPECT_GE(bitWrite.at(0), 55);
    EXPECT_GE(bitWrite.at(1), 55);
}

// After a read its station left unanswered, a read whose reply a late one
// could pass for (the same function and length) asks one element more, so
// that its reply has a length of its own and no silence confirms it; the
// value is the one asked. A station that refuses the element past it is
// asked the read as it is, which waits for the silence.
TEST_F(MasterTest, AfterAFailedReadAReadOfTheSameShapeAsksALongerOneInstead)
{
    // The unanswered read is of offset 40, the next one of offset 100, both of one word. If the
    // longer read is accepted, two words are asked and no silence is needed. If it is refused, the
    // last request asks for one word, after one silence.
    const struct
    {
        const char *name;
        bool refusesLonger;
        int count; // of the read sent after the failure
        int silences;
    } cases[] = {
        {"longer", false, 2, 0},
        {"longer refused", true, 1, 1},
    };
    for (const auto &c : cases) {
        // Each row has its own channel, transport and master, so nothing remembered about an
        // unanswered station passes from one row to the next.
        ScriptedChannel line;
        ModbusErrorState lineErrors;
        ModbusRtuTransport rtu{lineErrors};
        slave.holding[100] = 0x1234;
        line.setResponder([this, &c](const QByteArray &request) {
            // Bytes 2 and 3 of the request are the offset and 4 and 5 the quantity, high byte
            // first.
            const int offset = uchar(request.at(2)) << 8 | uchar(request.at(3));
            const int count = uchar(request.at(4)) << 8 | uchar(request.at(5));
            if (offset == 40)
                return QByteArray();
            // Exception 2 for more than one element stands for a slave whose last register is the
            // one asked for.
            if (c.refusesLonger && count > 1)
                return rtuFrame(hexBytes("018302"));
            return slave.answer(request);
        });
        ModbusMaster m(&line, rtu, lineErrors, ModbusMasterRules());
        EXPECT_TRUE(m.readWords("HR", 40, 1).isEmpty()) << c.name;
        const QByteArray words = m.readWords("HR", 100, 1);
        // The caller gets the two bytes it asked for, even when the reply held two registers.
        EXPECT_EQ(words.size(), 2) << c.name << ": " << qPrintable(lineErrors.text());
        // Function 03, offset 0x0064 and the high byte of the quantity are the same in both rows;
        // the low byte is the count expected.
        EXPECT_EQ(line.sent.last().mid(1, 5), hexBytes("0300640001").left(4) + char(c.count)) << c.name;
        EXPECT_EQ(line.silences, c.silences) << c.name;
    }
}
