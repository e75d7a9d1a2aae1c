/*
 * Checks fx2ndevice.py, a scripted FX controller, by sending it raw programming-port frames and
 * comparing the replies byte for byte. The Fx2n tests run the device as it starts by default;
 * OlderFx and Fx3u start it with another --line, whose commands and address map differ, and share
 * the expect helpers. Memory is set and inspected through device(), beside the protocol, so that
 * an address error cannot cancel itself out between a write and a read. EveryLine repeats the
 * reply faults on all three lines.
 */
#include "serialdevice.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const char stx = '\x02';
const char etx = '\x03';
const QByteArray enq("\x05");
const QByteArray ack("\x06");
const QByteArray nak("\x15");

// STX, the text, ETX and the two sum digits of the text and ETX.
QByteArray frame(const QByteArray &text)
{
    // The ETX is added before the sum is taken and the STX after it, so the sum covers the first
    // and not the second. "E00400002" and ETX add up to 462, or 0x1CE, which gives "CE".
    QByteArray summed = text + etx;
    unsigned sum = 0;
    for (char c : summed)
        sum += quint8(c);
    return stx + summed + QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

struct Fx2n : ::testing::Test
{
    // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on a
    // started device.
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    SerialDevice line{QStringLiteral("melsec_fx/fx2ndevice.py")};
};

TEST_F(Fx2n, TheFramesOfTheProtocolAreAcceptedAsTheyStand)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    EXPECT_EQ(line.ask(enq, 1), ack);
    // The request is E0, the five-digit address 04000 and a count of 02 bytes. D0 comes back low
    // byte first, so 0x2A5C reads "5C2A". The frame is written out, sum included, to check the
    // device without the help of frame().
    EXPECT_EQ(line.ask(QByteArray("\x02" "E00400002\x03" "CE"), 8), QByteArray("\x02" "5C2A\x03" "EE"));
    ASSERT_TRUE(device().set("D", 0, {0}));
    EXPECT_EQ(line.ask(QByteArray("\x02" "E104000025C2A\x03" "BA"), 1), ack);
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0x2A5C});
    // A force names its bit with the low byte first: "050C" is 0x0C05, the sixth bit from 0x0C00,
    // where Y starts.
    EXPECT_EQ(line.ask(QByteArray("\x02" "E7050C\x03" "57"), 1), ack);
    EXPECT_EQ(device().get("Y", 5, 1), QList<int>{1});
    EXPECT_EQ(line.ask(frame("E8050C"), 1), ack);
    EXPECT_EQ(device().get("Y", 5, 1), QList<int>{0});
    ASSERT_TRUE(device().set("D", 100, {0x1234, 0x5678}));
    EXPECT_EQ(line.ask(QByteArray("\x02" "E0040C804\x03" "EB"), 12), frame("34127856"));
}

TEST_F(Fx2n, EveryAreaIsReadAtItsByteAddresses)
{
    struct Case { const char *area; int start; QList<int> values; const char *request; const char *data; };
    // A word area has two bytes a word and a bit area eight points a byte, lowest point in bit 0.
    // D7999 lies at 0x4000 + 2 * 7999 = 0x7E7E, S999 in byte 124 from 0x0280, which is 0x02FC, as
    // bit 7. From C200 on a counter takes four bytes, so C255 is at 0x0C00 + 4 * 55 = 0x0CDC.
    // D8000 does not follow D7999 but starts again at 0x0E00.
    const Case cases[] = {
        {"M", 8000, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "E0001C002", "0102"},
        {"X", 15, {1}, "E00024101", "80"},
        {"Y", 0, {1, 0, 1}, "E00018001", "05"},
        {"M", 3064, {0, 1}, "E00017F01", "02"},
        {"S", 999, {1}, "E0002FC01", "80"},
        {"TS", 9, {1}, "E00020101", "02"},
        {"TR", 5, {1}, "E00070001", "20"},
        {"CS", 255, {1}, "E0001FF01", "80"},
        {"CR", 8, {1}, "E0006E101", "01"},
        {"T", 255, {0xBEEF}, "E0011FE02", "EFBE"},
        {"C", 198, {0x1111, 0x2222}, "E000B8C04", "11112222"},
        {"C", 200, {0x12345678}, "E000C0004", "78563412"},
        {"C", 255, {0x1F2E3D4C}, "E000CDC04", "4C3D2E1F"},
        {"D", 7999, {0xABCD}, "E007E7E02", "CDAB"},
        {"D", 8000, {0x0102, 0x0304}, "E000E0004", "02010403"},
        {"D", 8255, {0x7FFF}, "E000FFE02", "FF7F"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(c.area, c.start, c.values)) << c.area;
        const QByteArray data(c.data);
        // The 4 characters beside the data are STX, ETX and the two sum digits.
        EXPECT_EQ(line.ask(frame(c.request), data.size() + 4), frame(data)) << c.request;
    }
}

TEST_F(Fx2n, ALongReadAnswersTwoDigitsForEveryByte)
{
    QList<int> words;
    for (int i = 0; i < 31; ++i)
        words << 0x0101 * i;
    // The 31 words end exactly at D7999, the last one before the gap, and make 62 or 0x3E bytes,
    // so the reply has 124 digits and 4 characters around them.
    ASSERT_TRUE(device().set("D", 7969, words));
    const QByteArray reply = line.ask(frame("E007E423E"), 128);
    ASSERT_EQ(reply.size(), 128);
    EXPECT_EQ(reply.mid(1, 8), QByteArray("00000101"));
    // The last word is 30 times 0x0101, and its four digits start at 1 + 30 * 4 = 121.
    EXPECT_EQ(reply.mid(121, 4), QByteArray("1E1E"));
    EXPECT_EQ(reply, frame(reply.mid(1, 124)));

    ASSERT_TRUE(device().set("D", 7990, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(line.ask(frame("E007E6C14"), 44), frame("0100020003000400050006000700080009000A00"));
}

TEST_F(Fx2n, WritesLandInTheirAreas)
{
    struct Case { const char *request; const char *area; int start; QList<int> values; };
    // The count is in bytes and may be odd: three bytes from D100 fill it and the low half of
    // D101. The same four bytes make two words at D8000 but one 32-bit value at C200. The last
    // case starts in the final byte of M, at 0x017F, and runs on into the first of Y, since the
    // two areas adjoin.
    const Case cases[] = {
        {"E1040C8031122FF", "D", 100, {0x2211, 0xFF}},
        {"E100E000478563412", "D", 8000, {0x5678, 0x1234}},
        {"E100C000478563412", "C", 200, {0x12345678}},
        {"E100A00020700", "C", 0, {7}},
        {"E101000020A00", "T", 0, {10}},
        {"E10018001A5", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"E1001C10180", "M", 8015, {1}},
        {"E1000000181", "M", 0, {1, 0, 0, 0, 0, 0, 0, 1}},
        {"E100280010F", "S", 0, {1, 1, 1, 1, 0}},
        {"E10070001FF", "TR", 0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"E1006FF0180", "CR", 255, {1}},
        {"E10017F02FF01", "Y", 0, {1, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line.ask(frame(c.request), 1), ack) << c.request;
        EXPECT_EQ(device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
}

TEST_F(Fx2n, ForcesSetAndResetOneBitOfTheForceTable)
{
    struct Case { const char *number; const char *area; int element; };
    // With the bytes swapped, the numbers are offsets in one table: "E717" is 0x17E7, which is
    // S999 counted from 0x1400, and "020E" is 0x0E02, or M8002 counted from 0x0E00.
    const Case cases[] = {
        {"050C", "Y", 5}, {"FF0C", "Y", 255}, {"020E", "M", 8002}, {"FF0B", "M", 3071},
        {"0510", "TR", 5}, {"050F", "CR", 5}, {"0014", "S", 0}, {"E717", "S", 999},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line.ask(frame(QByteArray("E7") + c.number), 1), ack) << c.number;
        EXPECT_EQ(device().get(c.area, c.element, 1), QList<int>{1}) << c.number;
        // Setting the bit first makes the reset visible; on a bit that was already 0 it would
        // prove nothing.
        EXPECT_EQ(line.ask(frame(QByteArray("E8") + c.number), 1), ack) << c.number;
        EXPECT_EQ(device().get(c.area, c.element, 1), QList<int>{0}) << c.number;
    }
}

TEST_F(Fx2n, RequestsTheControllerCannotServeAreRefusedWithNak)
{
    ASSERT_TRUE(device().set("D", 0, {0x0102}));
    // The refusals cover a wrong sum, an unknown command, missing digits, a count of zero,
    // addresses between areas, a read that runs over the end of C199, writes to the read-only X
    // and TS bits, force numbers outside the table, and characters that are not hex digits.
    const QByteArray refused[] = {
        QByteArray("\x02" "E00400002\x03" "CF"),
        frame("E9"),
        frame("E00400"),
        frame("E0040000"),
        frame("E00400000"),
        frame("E00300002"),
        frame("E0001A002"),
        frame("E000B8E04"),
        frame("E1007E7E0411223344"),
        frame("E1040000300000"),
        frame("E104000000"),
        frame("E10024001FF"),
        frame("E10020001FF"),
        frame("E7000D"),
        frame("E70012"),
        frame("E7Z00C"),
        frame("E0+040002"),
    };
    for (const QByteArray &request : refused)
        EXPECT_EQ(line.ask(request, 1), nak) << request.toStdString();
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0x0102});
    EXPECT_EQ(device().get("D", 7999, 1), QList<int>{0});
    // An accepted write of FF to 0x0240 would have set these eight inputs.
    EXPECT_EQ(device().get("X", 0, 8), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Fx2n, NoiseAndCutFramesAreDroppedBeforeTheNextRequest)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    EXPECT_EQ(line.ask(QByteArray("\x06\x15zz") + frame("E00400002"), 8), frame("5C2A"));
    // The second STX drops the read cut off before it, so the device answers once and the drain
    // below finds nothing more.
    EXPECT_EQ(line.ask(QByteArray("\x02" "E0040") + frame("E00400002"), 8), frame("5C2A"));
    EXPECT_EQ(line.drain(), QByteArray());
    // Stray bytes and the cut frame are not logged as requests.
    EXPECT_EQ(device().requests().size(), 2);
}

TEST_F(Fx2n, FamilyFaultsHitTheNextRepliesOnly)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    const QByteArray read = frame("E00400002");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // The right sum of this reply is "EE"; bad_sum makes it "EF" and lower_sum "ee". wrong_length
    // takes a byte away unless delta says otherwise, and the sum is made to fit, so the length is
    // the sole error. The ACK of a force has no sum, so bad_sum leaves it as it is.
    const Case cases[] = {
        {"nak", {}, read, nak},
        {"nak", {}, frame("E7050C"), nak},
        {"nak", {}, enq, nak},
        {"bad_sum", {}, read, QByteArray("\x02" "5C2A\x03" "EF")},
        {"lower_sum", {}, read, QByteArray("\x02" "5C2A\x03" "ee")},
        {"wrong_length", {}, read, frame("5C")},
        {"wrong_length", {{"delta", 1}}, read, frame("5C2A00")},
        {"bad_sum", {}, frame("E7050C"), ack},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters));
        EXPECT_EQ(line.ask(c.request, c.reply.size()), c.reply) << c.mode;
        EXPECT_EQ(line.drain(), QByteArray()) << c.mode;
        // A clean read after each case shows that the fault lasted for one reply, also where it
        // had nothing to alter.
        EXPECT_EQ(line.ask(read, 8), frame("5C2A")) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("Y", 5, 1), QList<int>{1}) << "a force whose reply no fault changes is carried out";
}

TEST_F(Fx2n, ANakedForceChangesNothing)
{
    // One order covers both requests below, the force and the write.
    ASSERT_TRUE(device().fault("nak", 2));
    EXPECT_EQ(line.ask(frame("E7050C"), 1), nak);
    EXPECT_EQ(line.ask(frame("E104000025C2A"), 1), nak);
    EXPECT_EQ(device().get("Y", 5, 1), QList<int>{0});
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0});
}

TEST_F(Fx2n, TheKitsSilenceAndSlowWorkOnTheInquiryToo)
{
    ASSERT_TRUE(device().fault("silence"));
    EXPECT_EQ(line.ask(enq, 1, 300), QByteArray());
    EXPECT_EQ(line.ask(enq, 1), ack);
    // The reply is held for 400 ms while the first call waits 200, so that call must come back
    // empty.
    ASSERT_TRUE(device().fault("slow", 1, {{"ms", 400}}));
    EXPECT_EQ(line.ask(enq, 1, 200), QByteArray());
    // Fetching the late ACK shows that it was delayed and not lost, and no second inquiry is sent
    // for it.
    EXPECT_EQ(line.receive(1), ack);
}

// The older FX line and the FX3U line, on the same device with --line.
struct FxLine : ::testing::Test
{
    explicit FxLine(const char *name) : line(QStringLiteral("melsec_fx/fx2ndevice.py"), {"--line", name}) {}
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    SerialDevice line;
};

// GoogleTest creates a fixture without arguments, so each line needs a type of its own whose
// constructor passes the name.
struct OlderFx : FxLine
{
    OlderFx() : FxLine("fx") {}
};

struct Fx3u : FxLine
{
    Fx3u() : FxLine("fx3u") {}
};

struct ReadCase { const char *area; int start; QList<int> values; const char *request; const char *data; };

// Returns void because ASSERT_TRUE needs that. A failed set() ends this helper and its remaining
// cases but not the calling test.
void expectReads(SerialDevice &line, const QList<ReadCase> &cases)
{
    for (const ReadCase &c : cases) {
        ASSERT_TRUE(line.device().set(c.area, c.start, c.values)) << c.area << c.start;
        const QByteArray data(c.data);
        EXPECT_EQ(line.ask(frame(c.request), data.size() + 4), frame(data)) << c.request;
    }
}

struct WriteCase { const char *request; const char *area; int start; QList<int> values; };

void expectWrites(SerialDevice &line, const QList<WriteCase> &cases)
{
    for (const WriteCase &c : cases) {
        EXPECT_EQ(line.ask(frame(c.request), 1), ack) << c.request;
        // Reads back as many elements as the table lists, so a 0 at the end of the values also
        // checks that the write did not reach too far.
        EXPECT_EQ(line.device().get(c.area, c.start, c.values.size()), c.values) << c.request;
    }
}

struct ForceCase { const char *on; const char *off; const char *area; int element; };

// Each case carries both frames whole because the commands differ between the lines: 7 and 8 on
// the older one, E7 and E8 on the FX3U.
void expectForces(SerialDevice &line, const QList<ForceCase> &cases)
{
    for (const ForceCase &c : cases) {
        EXPECT_EQ(line.ask(frame(c.on), 1), ack) << c.on;
        EXPECT_EQ(line.device().get(c.area, c.element, 1), QList<int>{1}) << c.on;
        EXPECT_EQ(line.ask(frame(c.off), 1), ack) << c.off;
        EXPECT_EQ(line.device().get(c.area, c.element, 1), QList<int>{0}) << c.off;
    }
}

void expectRefused(SerialDevice &line, const QList<QByteArray> &requests)
{
    for (const QByteArray &request : requests)
        EXPECT_EQ(line.ask(request, 1), nak) << request.toStdString();
}

TEST_F(OlderFx, OneCharacterCommandsWithFourDigitAddresses)
{
    ASSERT_TRUE(device().set("D", 100, {0x2A5C}));
    // The request is command 0, the four-digit address 10C8 and the count 02. D starts at 0x1000
    // on this line, and D100 lies 200 or 0xC8 bytes further on.
    EXPECT_EQ(line.ask(QByteArray("\x02" "010C802\x03" "71"), 8), frame("5C2A"));
    EXPECT_EQ(line.ask(frame("110C8021234"), 1), ack);
    EXPECT_EQ(device().get("D", 100, 1), QList<int>{0x3412});
    // "000F" is 0x0F00 with its bytes swapped, the place of M8000 in this line's force table.
    EXPECT_EQ(line.ask(QByteArray("\x02" "7000F\x03" "10"), 1), ack);
    EXPECT_EQ(device().get("M", 8000, 1), QList<int>{1});
    EXPECT_EQ(line.ask(enq, 1), ack);
}

TEST_F(OlderFx, EveryAreaIsReadAtItsByteAddresses)
{
    // The bit areas lie elsewhere than on the default line: S starts at 0x0000, X at 0x0080, Y at
    // 0x00A0 and M at 0x0100, so M1520 is in byte 0x0100 + 190 = 0x01BE. Y7 and Y8 fall into two
    // bytes and read "8001".
    expectReads(line, {
        {"X", 8, {1}, "0008101", "01"},
        {"M", 5, {1, 0, 1}, "0010001", "A0"},
        {"M", 1520, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "001BE02", "0102"},
        {"M", 8000, {1}, "001E004", "01000000"},
        {"Y", 7, {1, 1}, "000A002", "8001"},
        {"S", 999, {1}, "0007C01", "80"},
        {"TS", 9, {1}, "000C101", "02"},
        {"TR", 5, {1}, "004C001", "20"},
        {"CS", 255, {1}, "001DF01", "80"},
        {"CR", 8, {1}, "005C101", "01"},
        {"T", 255, {0xBEEF}, "009FE02", "EFBE"},
        {"D", 7998, {0x1111, 0x2222}, "04E7C04", "11112222"},
        {"C", 198, {0x0102}, "00B8C02", "0201"},
        {"C", 200, {0x12345678, 0x0A0B0C0D}, "00C0008", "785634120D0C0B0A"},
        {"D", 8000, {0x0102}, "00E0002", "0201"},
    });
}

TEST_F(OlderFx, WritesAndForcesLandInTheirAreas)
{
    // The data is again low byte first, and 0F written to the first byte of S sets S0 to S3 and
    // clears S4, the fifth value checked.
    expectWrites(line, {
        {"1100004CDAB3412", "D", 0, {0xABCD, 0x1234}},
        {"10C000478563412", "C", 200, {0x12345678}},
        {"10800020A00", "T", 0, {10}},
        {"100A001A5", "Y", 0, {1, 0, 1, 0, 0, 1, 0, 1}},
        {"10000010F", "S", 0, {1, 1, 1, 1, 0}},
        {"104C001FF", "TR", 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    });
    // Y7 and Y8 sit side by side, 0x0507 and 0x0508, although they lie in different bytes of the
    // read map. "FF0D" is 0x0DFF, or M1535 counted from 0x0800.
    expectForces(line, {
        {"70705", "80705", "Y", 7}, {"70805", "80805", "Y", 8}, {"70506", "80506", "TR", 5},
        {"7000F", "8000F", "M", 8000}, {"7050E", "8050E", "CR", 5}, {"7FF0D", "8FF0D", "M", 1535},
        {"7E703", "8E703", "S", 999},
    });
}

TEST_F(OlderFx, RequestsOutsideTheOlderLineAreRefused)
{
    // The first two are commands of the extended kind, which this line does not know. Among the
    // others, byte 0x007D comes right after the one that holds S999, "E803" is S1000, and four
    // bytes from 0x4E7E would run past D7999.
    expectRefused(line, {
        frame("E00400002"), frame("E7050C"), frame("010C8"), frame("010C80"), frame("0020001"),
        frame("0007D01"), frame("04E7E04"), frame("1008001FF"), frame("100C001FF"), frame("70010"),
        frame("7E803"), frame("70007"), QByteArray("\x02" "010C802\x03" "72"),
    });
    EXPECT_EQ(device().get("X", 0, 1), QList<int>{0});
}

TEST_F(Fx3u, TheExtendedCommandsReachTheFx3uMap)
{
    ASSERT_TRUE(device().set("D", 100, {0x2A5C}));
    // The fifth address digit, 0 here, is what lets this line reach R from 0x60000 on.
    EXPECT_EQ(line.ask(QByteArray("\x02" "E0040C802\x03" "E9"), 8), frame("5C2A"));
    EXPECT_EQ(line.ask(QByteArray("\x02" "E70060\x03" "45"), 1), ack);
    EXPECT_EQ(device().get("M", 8000, 1), QList<int>{1});
    EXPECT_EQ(line.ask(enq, 1), ack);
}

TEST_F(Fx3u, EveryAreaIsReadAtItsByteAddresses)
{
    // R100 is at 0x60000 + 200 = 0x600C8, and R32766 with its neighbour fills the last four bytes
    // of that area. D8000 starts at 0x08000, so D8511 is at 0x08000 + 2 * 511 = 0x083FE. M8000 has
    // its own block at 0x08C00, apart from the M block at 0x08800.
    expectReads(line, {
        {"R", 100, {0x1234, 0x5678}, "E0600C804", "34127856"},
        {"R", 32766, {0xAAAA, 0xBBBB}, "E06FFFC04", "AAAABBBB"},
        {"X", 8, {1}, "E008CA101", "01"},
        {"M", 5, {1, 1, 1}, "E00880001", "E0"},
        {"M", 7664, {1, 0, 0, 0, 0, 0, 0, 0, 1}, "E008BBE02", "0101"},
        {"M", 8000, {1}, "E008C0004", "01000000"},
        {"M", 8511, {1}, "E008C3F01", "80"},
        {"D", 7998, {0x0102, 0x0304}, "E007E7C04", "02010403"},
        {"D", 8511, {0x7FFF}, "E0083FE02", "FF7F"},
        {"Y", 255, {1}, "E008BDF01", "80"},
        {"S", 4095, {1}, "E008EDF01", "80"},
        {"TS", 511, {1}, "E008C9F01", "80"},
        {"TR", 5, {1}, "E00930001", "20"},
        {"CS", 0, {1}, "E008C4001", "01"},
        {"CR", 255, {1}, "E0092FF01", "80"},
        {"T", 511, {0xBEEF}, "E0013FE02", "EFBE"},
        {"C", 199, {0x0102}, "E000B8E02", "0201"},
        {"C", 255, {0x1F2E3D4C}, "E000CDC04", "4C3D2E1F"},
    });
}

TEST_F(Fx3u, WritesAndForcesLandInTheirAreas)
{
    // R32767 is the last word of its area, so its two bytes must be accepted although a longer
    // write could not be.
    expectWrites(line, {
        {"E1600C8043412CDAB", "R", 100, {0x1234, 0xABCD}},
        {"E16FFFE02FFFF", "R", 32767, {0xFFFF}},
        {"E1080000478563412", "D", 8000, {0x5678, 0x1234}},
        {"E108CE001FF", "S", 0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"E1013FE020100", "T", 511, {1}},
    });
    // The bits at the ends of the areas pin down where each starts: "FF5D" is 0x5DFF and M7679 is
    // 0x1DFF, so M begins at 0x4000; "FF76" is 0x76FF and S4095 is 0xFFF, so S begins at 0x6700.
    expectForces(line, {
        {"E7075E", "E8075E", "Y", 7}, {"E7085E", "E8085E", "Y", 8}, {"E7095E", "E8095E", "Y", 9},
        {"E70060", "E80060", "M", 8000}, {"E70597", "E80597", "CR", 5}, {"E70598", "E80598", "TR", 5},
        {"E7FF5D", "E8FF5D", "M", 7679}, {"E7FF76", "E8FF76", "S", 4095}, {"E7FF99", "E8FF99", "TR", 511},
    });
}

TEST_F(Fx3u, RequestsOutsideTheFx3uMapAreRefused)
{
    // The first two use the older one-character commands. The four forces at the end each aim one
    // place past an area: 0x6200 follows M8511, 0x5F00 follows Y255, 0x7700 follows S4095 and
    // 0x9A00 follows TR511.
    expectRefused(line, {
        frame("0400002"), frame("70705"), frame("E06FFFE04"), frame("E0700000"), frame("E008CA1"),
        frame("E008BC0FF"), frame("E108CA001FF"), frame("E108C6001FF"), frame("E70062"), frame("E7005F"),
        frame("E70077"), frame("E7009A"),
    });
    EXPECT_EQ(device().get("X", 0, 8), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
}

// The family faults behave alike on every line.
struct EveryLine : ::testing::TestWithParam<const char *>
{
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    SerialDevice line{QStringLiteral("melsec_fx/fx2ndevice.py"), {"--line", GetParam()}};
};

TEST_P(EveryLine, FamilyFaultsHitTheNextRepliesOnly)
{
    const bool older = QByteArray(GetParam()) == "fx";
    // Both frames read D100, in the command form and at the address that the line under test uses.
    const QByteArray read = frame(older ? "010C802" : "E0040C802");
    const QByteArray force = frame(older ? "70705" : "E7075E");
    ASSERT_TRUE(line.device().set("D", 100, {0x2A5C}));
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    const Case cases[] = {
        {"nak", {}, read, nak},
        {"nak", {}, force, nak},
        {"nak", {}, enq, nak},
        {"bad_sum", {}, read, QByteArray("\x02" "5C2A\x03" "EF")},
        {"lower_sum", {}, read, QByteArray("\x02" "5C2A\x03" "ee")},
        {"wrong_length", {}, read, frame("5C")},
        {"wrong_length", {{"delta", 1}}, read, frame("5C2A00")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(line.device().fault(c.mode, 1, c.parameters));
        EXPECT_EQ(line.ask(c.request, c.reply.size()), c.reply) << c.mode;
        EXPECT_EQ(line.drain(), QByteArray()) << c.mode;
        // The correct read proves that the fault is spent before the next case sets another.
        EXPECT_EQ(line.ask(read, 8), frame("5C2A")) << "after " << c.mode;
    }
    EXPECT_EQ(line.device().get("Y", 7, 1), QList<int>{0}) << "a naked force changes nothing";
    // Silence holds for one request: the read below gets nothing within 300 ms, and the same read
    // after it is answered.
    ASSERT_TRUE(line.device().fault("silence"));
    EXPECT_EQ(line.ask(read, 8, 300), QByteArray());
    EXPECT_EQ(line.ask(read, 8), frame("5C2A"));
}

// Each test of EveryLine runs once for each of these names, which GetParam() passes on as the
// value of --line.
INSTANTIATE_TEST_SUITE_P(Lines, EveryLine, ::testing::Values("fx2n", "fx", "fx3u"));

} // namespace
