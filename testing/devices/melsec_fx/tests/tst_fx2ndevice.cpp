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
    QByteArray summed = text + etx;
    unsigned sum = 0;
    for (char c : summed)
        sum += quint8(c);
    return stx + summed + QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

struct Fx2n : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(line.start()) << line.lastError().toStdString(); }
    ScriptedDevice &device() { return line.device(); }
    SerialDevice line{QStringLiteral("melsec_fx/fx2ndevice.py")};
};

TEST_F(Fx2n, TheFramesOfTheProtocolAreAcceptedAsTheyStand)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    EXPECT_EQ(line.ask(enq, 1), ack);
    EXPECT_EQ(line.ask(QByteArray("\x02" "E00400002\x03" "CE"), 8), QByteArray("\x02" "5C2A\x03" "EE"));
    ASSERT_TRUE(device().set("D", 0, {0}));
    EXPECT_EQ(line.ask(QByteArray("\x02" "E104000025C2A\x03" "BA"), 1), ack);
    EXPECT_EQ(device().get("D", 0, 1), QList<int>{0x2A5C});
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
        EXPECT_EQ(line.ask(frame(c.request), data.size() + 4), frame(data)) << c.request;
    }
}

TEST_F(Fx2n, ALongReadAnswersTwoDigitsForEveryByte)
{
    QList<int> words;
    for (int i = 0; i < 31; ++i)
        words << 0x0101 * i;
    ASSERT_TRUE(device().set("D", 7969, words));
    const QByteArray reply = line.ask(frame("E007E423E"), 128);
    ASSERT_EQ(reply.size(), 128);
    EXPECT_EQ(reply.mid(1, 8), QByteArray("00000101"));
    EXPECT_EQ(reply.mid(121, 4), QByteArray("1E1E"));
    EXPECT_EQ(reply, frame(reply.mid(1, 124)));

    ASSERT_TRUE(device().set("D", 7990, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(line.ask(frame("E007E6C14"), 44), frame("0100020003000400050006000700080009000A00"));
}

TEST_F(Fx2n, WritesLandInTheirAreas)
{
    struct Case { const char *request; const char *area; int start; QList<int> values; };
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
    const Case cases[] = {
        {"050C", "Y", 5}, {"FF0C", "Y", 255}, {"020E", "M", 8002}, {"FF0B", "M", 3071},
        {"0510", "TR", 5}, {"050F", "CR", 5}, {"0014", "S", 0}, {"E717", "S", 999},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line.ask(frame(QByteArray("E7") + c.number), 1), ack) << c.number;
        EXPECT_EQ(device().get(c.area, c.element, 1), QList<int>{1}) << c.number;
        EXPECT_EQ(line.ask(frame(QByteArray("E8") + c.number), 1), ack) << c.number;
        EXPECT_EQ(device().get(c.area, c.element, 1), QList<int>{0}) << c.number;
    }
}

TEST_F(Fx2n, RequestsTheControllerCannotServeAreRefusedWithNak)
{
    ASSERT_TRUE(device().set("D", 0, {0x0102}));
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
    EXPECT_EQ(device().get("X", 0, 8), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Fx2n, NoiseAndCutFramesAreDroppedBeforeTheNextRequest)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    EXPECT_EQ(line.ask(QByteArray("\x06\x15zz") + frame("E00400002"), 8), frame("5C2A"));
    EXPECT_EQ(line.ask(QByteArray("\x02" "E0040") + frame("E00400002"), 8), frame("5C2A"));
    EXPECT_EQ(line.drain(), QByteArray());
    EXPECT_EQ(device().requests().size(), 2);
}

TEST_F(Fx2n, FamilyFaultsHitTheNextRepliesOnly)
{
    ASSERT_TRUE(device().set("D", 0, {0x2A5C}));
    const QByteArray read = frame("E00400002");
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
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
        EXPECT_EQ(line.ask(read, 8), frame("5C2A")) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("Y", 5, 1), QList<int>{1}) << "a force whose reply no fault changes is carried out";
}

TEST_F(Fx2n, ANakedForceChangesNothing)
{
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
    ASSERT_TRUE(device().fault("slow", 1, {{"ms", 400}}));
    EXPECT_EQ(line.ask(enq, 1, 200), QByteArray());
    EXPECT_EQ(line.receive(1), ack);
}

} // namespace
