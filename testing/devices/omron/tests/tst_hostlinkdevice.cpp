/*
 * Talks to a scripted device over its serial line and compares the answers byte for byte: first
 * the plain two-letter commands, then FINS commands inside FA frames, then both with faults
 * injected. The tables are lists of exchanges; for each, memory is set through the control port,
 * the requests are framed and sent, the answers compared, and memory is read back. One device
 * serves a whole test, so its memory and operating mode carry over from row to row and the order
 * of rows matters. A test has to start its line before it runs any exchange.
 */
#include "serialdevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

// The Omron device on a serial line: Host Link frames, its C-mode commands
// and FINS commands in FA frames, on the memory the FINS/TCP side serves.

namespace {

// The padding matters below 0x10: 5 gives "05", not "5". Nothing cuts larger values down, so
// callers stay within 0 to 255; 256 would come out as three digits.
QByteArray twoHexDigits(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

// XORs every character from the "@" on; the FCS itself and the terminator are not part of the sum.
// For "@00MS" the two zeros cancel out and 0x40 ^ 0x4D ^ 0x53 is 0x5E, so the frame on the line is
// "@00MS5E*" and CR.
quint8 fcsOf(const QByteArray &body)
{
    quint8 fcs = 0;
    for (char c : body)
        fcs ^= quint8(c);
    return fcs;
}

// The frame of `body` ("@", unit, header, text): its FCS and "*" CR added.
QByteArray frame(const QByteArray &body)
{
    return body + twoHexDigits(fcsOf(body)) + "*\r";
}

// A run of values in one control-port area, from `start` on. On reading back, the length of
// `values` is also the count asked for, so a row checks just the elements it lists.
struct Memory { const char *area; int start; QList<int> values; };

// A request and the answer it must get (empty: none), both without FCS
// and terminator.
struct Step { QByteArray request; QByteArray answer; };

// One row of a test table. An empty `before` keeps what earlier rows left in the device; an empty
// `after` means that memory is not checked.
struct Exchange
{
    const char *name;
    QList<Memory> before;  // set through the control port first
    QList<Step> steps;
    QList<Memory> after;   // then expected there
};

// How long the line must stay quiet to count as unanswered.
constexpr int silenceMs = 300;

// Holds the device and its line for the length of one test. Starting is a step of its own, so that
// the test can assert on it and print lastError().
class HostLinkLine
{
public:
    explicit HostLinkLine(const QStringList &arguments = {})
        : m_line(QStringLiteral("omron/finsdevice.py"), arguments)
    {
    }

    bool start() { return m_line.start(); }
    QString lastError() const { return m_line.lastError(); }
    ScriptedDevice &device() { return m_line.device(); }

    // ASSERT_TRUE returns from this function only, so after a failed send the caller still goes on
    // to its next step.
    void expect(const Step &step, const char *context)
    {
        ASSERT_TRUE(m_line.send(frame(step.request))) << context;
        if (step.answer.isEmpty()) {
            // Silence can only be shown by waiting: a byte that arrives within the quiet time
            // fails the step.
            EXPECT_EQ(m_line.drain(silenceMs), QByteArray()) << context << ": " << step.request.constData();
            return;
        }
        // The expected answer goes through frame() as well, so the comparison covers the device's
        // FCS and terminator, not just the text.
        const QByteArray expected = frame(step.answer);
        EXPECT_EQ(m_line.receive(expected.size()), expected) << context << ": " << step.request.constData();
    }

    void run(const Exchange &e)
    {
        // A failed set abandons this exchange before anything is sent, because its answers would
        // then be about other data.
        for (const Memory &m : e.before)
            ASSERT_TRUE(device().set(QString::fromLatin1(m.area), m.start, m.values)) << e.name << " " << m.area;
        for (const Step &step : e.steps)
            expect(step, e.name);
        // Memory is read once, after the last step, so `after` describes the end state and not
        // what a step in the middle left.
        for (const Memory &m : e.after)
            EXPECT_EQ(device().get(QString::fromLatin1(m.area), m.start, m.values.size()), m.values)
                << e.name << " at " << m.area << m.start;
    }

    // Keeps the order of the list, since a row may rely on the memory or the mode that an earlier
    // one left behind.
    void run(const QList<Exchange> &exchanges)
    {
        for (const Exchange &e : exchanges)
            run(e);
    }

    SerialDevice &line() { return m_line; }

private:
    SerialDevice m_line;
};

// Without these options the device starts in run mode, where the C-mode writes are refused with
// end code 01. Tests that write through them start in monitor mode instead.
const QStringList inMonitorMode = {QStringLiteral("--mode"), QStringLiteral("monitor")};

TEST(HostLinkCMode, ThePlcsExchangesAreAnsweredFromTheMemory)
{
    HostLinkLine line{inMonitorMode};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Word numbers and counts are decimal, data is hexadecimal. WD data sent as bytes 7F 05 is the
    // word 0x057F, low byte first. HR0014 x 4 spans two words: bits 14 and 15 of the first
    // (0xC000) and 0 and 1 of the second (0x0003). LR word n is CIO 1000 + n, so LR 199 lands in
    // CIO 1199. Timers and counters share one numbering in which counters begin at 2048: 2049 is C
    // 1, and a read of two from 2047 gives T 2047 and C 0. KC releases the forcing but leaves the
    // value, hence 0x8001 after it.
    line.run(QList<Exchange>{
        {"two words from DM0100", {{"D", 100, {0x0102, 0xABCD}}}, {{"@00RD01000002", "@00RD000102ABCD"}}, {}},
        {"bytes 7F 05 to DM0100", {}, {{"@00WD0100057F", "@00WD00"}}, {{"D", 100, {0x057F}}}},
        {"bytes 01 02 03 to DM0100", {}, {{"@00WD010002010003", "@00WD00"}}, {{"D", 100, {0x0201, 0x0003}}}},
        {"IR word 1 for IR00105", {{"CIO", 1, {0x0020}}}, {{"@00RR00010001", "@00RR000020"}}, {}},
        {"HR0 and HR1 for HR0014 x 4", {{"H", 0, {0xC000, 0x0003}}}, {{"@00RH00000002", "@00RH00C0000003"}}, {}},
        {"completion flag TC005", {{"TS", 5, {1}}}, {{"@00RG00050001", "@00RG001"}}, {}},
        {"force HR1015 on", {{"H", 10, {0x0001}}}, {{"@00KSHR  001015", "@00KS00"}, {"@00KC", "@00KC00"}},
         {{"H", 10, {0x8001}}}},
        {"force CIO0003 bit 0 off", {{"CIO", 3, {0x00FF}}}, {{"@00KRCIO 000300", "@00KR00"}}, {{"CIO", 3, {0x00FE}}}},
        {"force LR0002 bit 4 on", {{"CIO", 1002, {0}}}, {{"@00KSLR  000204", "@00KS00"}}, {{"CIO", 1002, {0x0010}}}},
        {"force AR0448 bit 1 on", {{"A", 448, {0}}}, {{"@00KSAR  044801", "@00KS00"}}, {{"A", 448, {0x0002}}}},
        {"status in monitor mode", {}, {{"@00MS", "@00MS000300"}}, {}},
        {"to monitor mode", {}, {{"@00SC02", "@00SC00"}}, {{"MODE", 0, {2}}}},
        // Every area, written and read back.
        {"IR", {}, {{"@00WR6143BEEF", "@00WR00"}, {"@00RR61430001", "@00RR00BEEF"}}, {{"CIO", 6143, {0xBEEF}}}},
        {"LR", {}, {{"@00WL0199000A", "@00WL00"}, {"@00RL01990001", "@00RL00000A"}}, {{"CIO", 1199, {0x000A}}}},
        {"HR", {}, {{"@00WH05111234", "@00WH00"}, {"@00RH05110001", "@00RH001234"}}, {{"H", 511, {0x1234}}}},
        {"AR", {}, {{"@00WJ09590001", "@00WJ00"}, {"@00RJ09590001", "@00RJ000001"}}, {{"A", 959, {1}}}},
        {"DM", {}, {{"@00WD9999FFFF", "@00WD00"}, {"@00RD99990001", "@00RD00FFFF"}}, {{"D", 9999, {0xFFFF}}}},
        {"timer present value", {}, {{"@00WC00050250", "@00WC00"}, {"@00RC00050001", "@00RC000250"}},
         {{"T", 5, {0x0250}}}},
        {"counter present value", {}, {{"@00WC20490007", "@00WC00"}}, {{"C", 1, {7}}}},
        {"timers and counters in one read", {{"T", 2047, {3}}, {"C", 0, {4}}},
         {{"@00RC20470002", "@00RC0000030004"}}, {}},
        {"completion flags", {}, {{"@00WG2047101", "@00WG00"}, {"@00RG20470003", "@00RG00101"}},
         {{"TS", 2047, {1}}, {"CS", 0, {0, 1}}}},
    });
}

// Three kinds of refusal are told apart: IC for a header the device does not know, 14 for text of
// the wrong form or an unknown forced area, and 15 for a word, count, bit, flag or mode out of
// range. A request for another unit gets no answer at all.
TEST(HostLinkCMode, ARequestThePlcCannotServeIsAnsweredWithItsEndCode)
{
    HostLinkLine line{inMonitorMode};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // The 5 put into D 100 by the "not whole words" row is what later rows and the checks below
    // the table still expect. The write to IR 6143 has two words, of which the first would fit;
    // the 9 must survive, so the whole range is checked before anything is stored.
    line.run(QList<Exchange>{
        {"unknown header", {}, {{"@00XY0000", "@00IC"}}, {}},
        {"read without a count", {}, {{"@00RD0100", "@00RD14"}}, {}},
        {"write without data", {}, {{"@00WD0100", "@00WD14"}}, {}},
        {"write data not whole words", {{"D", 100, {5}}}, {{"@00WD0100123", "@00WD14"}}, {{"D", 100, {5}}}},
        {"write data not hexadecimal", {}, {{"@00WD010012G4", "@00WD14"}}, {{"D", 100, {5}}}},
        {"count 0", {}, {{"@00RD01000000", "@00RD15"}}, {}},
        {"word not decimal", {}, {{"@00RD01A00001", "@00RD15"}}, {}},
        {"past the end of LR", {}, {{"@00RL01990002", "@00RL15"}}, {}},
        {"past the end of IR, nothing written", {{"CIO", 6143, {9}}}, {{"@00WR614300010002", "@00WR15"}},
         {{"CIO", 6143, {9}}}},
        {"flag other than 0 or 1", {{"TS", 0, {0}}}, {{"@00WG00002", "@00WG15"}}, {{"TS", 0, {0}}}},
        {"forced bit 16", {}, {{"@00KSHR  001016", "@00KS15"}}, {}},
        {"forced area unknown", {}, {{"@00KSDM  001001", "@00KS14"}}, {}},
        {"mode 01", {}, {{"@00SC01", "@00SC15"}}, {{"MODE", 0, {2}}}},
        {"another unit", {}, {{"@01RD01000001", {}}}, {}},
    });
    // A request whose FCS is wrong is answered with end code 13.
    ASSERT_TRUE(line.line().send("@00WD01000001FF*\r"));
    // The right FCS for this text would be 53, as its eight digits cancel out and only "@", "W"
    // and "D" count.
    EXPECT_EQ(line.line().receive(frame("@00WD13").size()), frame("@00WD13"));
    // The damaged request carried the value 1, so a remaining 5 shows that it was not carried out.
    EXPECT_EQ(line.device().get(QStringLiteral("D"), 100, 1), QList<int>{5});
    // Bytes before "@" are dropped; the frame after them is served.
    ASSERT_TRUE(line.line().send("\x01\r*" + frame("@00RD01000001")));
    // The dropped bytes include a CR and a "*", so terminator characters outside a frame must not
    // upset the search for the next "@".
    EXPECT_EQ(line.line().receive(frame("@00RD000005").size()), frame("@00RD000005"));
}

// Follows one device through its modes, each row starting in the mode the row before it selected.
// With no options given, it begins in run mode.
TEST(HostLinkCMode, TheOperatingModeDecidesWhatIsWritten)
{
    HostLinkLine line;
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Three numberings meet here. SC takes 00, 02 and 03 for program, monitor and run; MODE on the
    // control port holds 0, 2 and 4 for the same; MS reports 00, 03 and 02 as the second pair of
    // its status. Selecting run with "SC03" therefore gives MODE 4 and the status "0200".
    line.run(QList<Exchange>{
        {"status in run mode", {}, {{"@00MS", "@00MS000200"}}, {}},
        {"no write in run mode", {{"D", 0, {1}}}, {{"@00WD00000002", "@00WD01"}, {"@00KSCIO 000000", "@00KS01"},
                                                  {"@00KC", "@00KC01"}}, {{"D", 0, {1}}, {"CIO", 0, {0}}}},
        {"reads in run mode", {}, {{"@00RD00000001", "@00RD000001"}}, {}},
        {"to monitor mode", {}, {{"@00SC02", "@00SC00"}, {"@00WD00000002", "@00WD00"}}, {{"D", 0, {2}}}},
        {"to program mode", {}, {{"@00SC00", "@00SC00"}, {"@00MS", "@00MS000000"}, {"@00WD00000003", "@00WD00"}},
         {{"D", 0, {3}}, {"MODE", 0, {0}}}},
        {"to run mode", {}, {{"@00SC03", "@00SC00"}, {"@00MS", "@00MS000200"}}, {{"MODE", 0, {4}}}},
    });
    // A mode set from outside has to show in the next status too, not only one selected with SC.
    ASSERT_TRUE(line.device().set(QStringLiteral("MODE"), 0, {0}));
    line.run({"program mode set at the control port", {}, {{"@00MS", "@00MS000000"}}, {}});
}

TEST(HostLinkCMode, AUnitAnswersItsOwnNumberInDecimal)
{
    HostLinkLine line{{QStringLiteral("--unit"), QStringLiteral("10")}};
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Unit 10 is written "10" in the frame. The hexadecimal spellings "0A" and "0a" count as some
    // other unit and meet silence.
    line.run({"unit 10", {}, {{"@0AMS", {}}, {"@0aMS", {}}, {"@10MS", "@10MS000200"}}, {}});
}

// FINS in FA frames from unit 0, and their answers.
QByteArray fins(const char *command) { return QByteArray("@00FA000000000") + command; }
// After "FA" come the end code 00, an ICF of 40 that marks a reply, two unit bytes and the SID.
// The command code and the response code follow, so answer("01020000") is command 0102 with
// response 0000.
QByteArray answer(const char *commandAndResponse) { return QByteArray("@00FA0040000000") + commandAndResponse; }

TEST(HostLinkFins, ThePlcsExchangesAreAnsweredFromTheMemory)
{
    HostLinkLine line;
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Here addresses and counts are hexadecimal: 0064 is word 100, 000A is ten elements. A bit
    // address adds the bit number, so 000105 is bit 5 of word 1, or 0x0020, and each bit travels
    // as a byte of its own: 0x00A0 read from bit 5 gives 01 00 01. Counters begin at 0x8000, which
    // makes 800A C 10. The device starts in run mode, and the memory writes (0102) are served
    // there, unlike the C-mode ones; only the forced set (2301) has to wait for monitor mode.
    line.run(QList<Exchange>{
        {"two words from D100", {{"D", 100, {0x0102, 0xABCD}}},
         {{fins("0101820064000002"), answer("010100000102ABCD")}}, {}},
        {"D100 := 0x0102", {}, {{fins("01028200640000010102"), answer("01020000")}}, {{"D", 100, {0x0102}}}},
        {"CIO0105 := 1", {{"CIO", 1, {0}}}, {{fins("0102300001050001" "01"), answer("01020000")}},
         {{"CIO", 1, {0x0020}}}},
        {"bits 5 to 7 of CIO 1", {{"CIO", 1, {0x00A0}}}, {{fins("0101300001050003"), answer("01010000010001")}}, {}},
        {"TS0005 := 1 refused in run mode", {{"TS", 5, {0}}}, {{fins("230100018001090005" "00"), answer("23012206")}},
         {{"TS", 5, {0}}}},
        {"monitor mode", {}, {{fins("0401FFFF02"), answer("04010000")}}, {{"MODE", 0, {2}}}},
        {"TS0005 := 1", {}, {{fins("230100018001090005" "00"), answer("23010000")}}, {{"TS", 5, {1}}}},
        {"CS0003 := 1, TS0005 := 0", {}, {{fins("23010002" "8001" "09" "8003" "00" "8000" "09" "0005" "00"),
                                           answer("23010000")}}, {{"CS", 3, {1}}, {"TS", 5, {0}}}},
        {"ten timer flags", {{"TS", 5, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}}},
         {{fins("010109000500000A"), answer("01010000" "01000100000000000001")}}, {}},
        {"C10 as a word", {{"C", 10, {0x0250}}}, {{fins("010189800A000001"), answer("010100000250")}}, {}},
        {"DR5", {}, {{fins("0102BC020500000100FF"), answer("01020000")}}, {{"DR", 5, {0x00FF}}}},
        {"IR3", {}, {{fins("0102DC01030000011234ABCD"), answer("01020000")}}, {{"IR", 3, {0x1234ABCD}}}},
        {"E2_100", {{"E2", 100, {0x4444}}}, {{fins("0101A20064000001"), answer("010100004444")}}, {}},
        {"EM100", {{"E0", 100, {0x5555}}}, {{fins("0101980064000001"), answer("010100005555")}}, {}},
        {"BCD_D100 holds 0250", {{"D", 100, {0x0250}}}, {{fins("0101820064000001"), answer("010100000250")}}, {}},
        {"W, H and A words", {},
         {{fins("0102B10001000001" "0101"), answer("01020000")}, {fins("0102B20002000001" "0202"), answer("01020000")},
          {fins("0102B30003000001" "0303"), answer("01020000")}},
         {{"W", 1, {0x0101}}, {"H", 2, {0x0202}}, {"A", 3, {0x0303}}}},
        {"program mode", {}, {{fins("0402"), answer("04020000")}}, {{"MODE", 0, {0}}}},
        {"run mode", {}, {{fins("0401FFFF04"), answer("04010000")}}, {{"MODE", 0, {4}}}},
    });
}

TEST(HostLinkFins, ARequestThePlcCannotServeIsAnsweredWithItsResponseCode)
{
    HostLinkLine line;
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Errors show at two levels. Text that does not decode to whole bytes is refused by the FA
    // frame itself with end code 14; anything that decodes gets a FINS reply that repeats the
    // command code and adds a response code. In "forced count above the entries" the count says 2
    // but one entry follows, hence 1002. A frame whose ICF already marks a reply is ignored, so
    // that two ends cannot go on answering each other.
    line.run(QList<Exchange>{
        {"unknown area", {}, {{fins("01017F0000000001"), answer("01011101")}}, {}},
        {"undefined command", {}, {{fins("3F01"), answer("3F010401")}}, {}},
        {"past the end of D", {}, {{fins("0101827FFF000002"), answer("01011104")}}, {}},
        {"TK cannot be forced", {}, {{fins("230100018001060002" "00"), answer("23012101")}}, {}},
        {"forced word area", {}, {{fins("230100018001820002" "00"), answer("23011101")}}, {}},
        {"forced specification", {}, {{fins("230100011234090002" "00"), answer("2301110C")}}, {}},
        {"forced count above the entries", {}, {{fins("230100028001090002" "00"), answer("23011002")}}, {}},
        {"run mode 03", {}, {{fins("0401FFFF03"), answer("0401110C")}}, {{"MODE", 0, {4}}}},
        {"stop with parameters", {}, {{fins("0402FFFF"), answer("04021001")}}, {{"MODE", 0, {4}}}},
        {"destination unit 1", {}, {{"@00FA000010000" "0101820000000001", "@00FA0040000100" "0101" "0202"}}, {}},
        {"text of odd length", {}, {{fins("010182006400000"), "@00FA14"}}, {}},
        {"text not hexadecimal", {}, {{fins("01018200640000XY"), "@00FA14"}}, {}},
        {"a reply is not answered", {}, {{"@00FA040000000" "0101820000000001", {}}}, {}},
    });
    // An ICF asking for no reply: served, not answered.
    line.run({"no reply wanted", {}, {{"@00FA001000000" "01028200640000010009", {}}}, {{"D", 100, {9}}}});
}

struct FaultCase
{
    const char *name;
    // Holds the fault's name under "mode"; the remaining keys are that fault's parameters.
    QJsonObject fault;
    QList<Step> steps;
};

// Each fault hits one frame; the next one is answered as usual.
void runFaults(HostLinkLine &line, const QList<FaultCase> &cases, const Step &served)
{
    for (const FaultCase &c : cases) {
        // Works on a copy, since take() removes the "mode" key and the case itself is const.
        QJsonObject parameters = c.fault;
        const QString mode = parameters.take(QStringLiteral("mode")).toString();
        // The fault is armed for one frame and before the steps, so a step it is not aimed at must
        // pass without using it up.
        ASSERT_TRUE(line.device().fault(mode, 1, parameters)) << c.name;
        // Sets D 100 and 101 afresh for each case, as the expected answers quote these two words.
        line.run({c.name, {{"D", 100, {0x0102, 0xABCD}}}, c.steps, {}});
        // An undamaged answer here shows that the fault was spent within the case and does not
        // leak into the next.
        line.run({c.name, {}, {served}, {}});
    }
}

TEST(HostLinkFaults, AFaultHitsTheFrameItIsAimedAt)
{
    HostLinkLine line;
    ASSERT_TRUE(line.start()) << line.lastError().toStdString();
    // Both reads fetch the same two words, one by C-mode command and one by FINS, so a case can
    // pick the kind of frame its fault is meant for.
    const Step cRead{"@00RD01000002", "@00RD000102ABCD"};
    const Step finsRead{fins("0101820064000002"), answer("010100000102ABCD")};
    // Nine characters are "@00RD0001": the answer stops in the middle of its first data word, with
    // no FCS or terminator. The number has to match "keep" below.
    const QByteArray cut = frame(cRead.answer).left(9);
    // The altered answers are framed by expect() like all others, so the device must work out the
    // FCS after the change. Some cases send a frame first that the fault does not concern:
    // "end_code" lets the C-mode read pass and hits the FINS read, and a fault aimed at "MS" lets
    // RD through.
    const QList<FaultCase> cases = {
        {"end code 13", {{"mode", "link_end_code"}}, {{cRead.request, "@00RD13"}}},
        {"end code 0B with the data", {{"mode", "link_end_code"}, {"code", "0B"}, {"with_data", true}},
         {{cRead.request, "@00RD0B0102ABCD"}}},
        {"another station", {{"mode", "station"}}, {{cRead.request, "@01RD000102ABCD"}}},
        {"station 10", {{"mode", "station"}, {"unit", 10}}, {{finsRead.request, "@10FA" + finsRead.answer.mid(5)}}},
        {"another header", {{"mode", "header"}, {"text", "RH"}}, {{cRead.request, "@00RH000102ABCD"}}},
        {"response code 1101", {{"mode", "end_code"}, {"code", 0x1101}},
         {cRead, {finsRead.request, answer("01011101")}}},
        {"another command code", {{"mode", "wrong_command"}}, {{finsRead.request, answer("010200000102ABCD")}}},
        {"another SID", {{"mode", "wrong_sid"}, {"sid", 0x22}},
         {{finsRead.request, "@00FA0040000022010100000102ABCD"}}},
        {"silence", {{"mode", "silence"}}, {{cRead.request, {}}}},
        {"silence on MS", {{"mode", "silence"}, {"on", "MS"}}, {cRead, {"@00MS", {}}}},
        {"silence on forced set", {{"mode", "silence"}, {"on", "FA2301"}},
         {finsRead, {fins("230100018001090005" "00"), {}}}},
        {"frames of another unit pass", {{"mode", "silence"}}, {{"@05RD01000002", {}}, {cRead.request, {}}}},
    };
    runFaults(line, cases, cRead);

    // The wrong FCS, and a cut answer.
    ASSERT_TRUE(line.device().fault(QStringLiteral("fcs")));
    // Built by hand because frame() would add the right FCS. That is 51 here, so 52 is expected;
    // the modulo turns FF into 00 rather than a third digit.
    const QByteArray bad = cRead.answer + twoHexDigits((fcsOf(cRead.answer) + 1) % 256) + "*\r";
    EXPECT_EQ(line.line().ask(frame(cRead.request), bad.size()), bad);
    ASSERT_TRUE(line.device().fault(QStringLiteral("cut"), 1, {{"keep", 9}}));
    ASSERT_TRUE(line.line().send(frame(cRead.request)));
    // Draining the line, instead of asking for nine bytes, also shows that the rest of the answer
    // does not follow.
    EXPECT_EQ(line.line().drain(silenceMs), cut);
    line.run({"after the cut", {}, {cRead}, {}});
}

} // namespace
