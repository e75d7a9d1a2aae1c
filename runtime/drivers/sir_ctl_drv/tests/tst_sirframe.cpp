// SIR frames against bytes written out by hand: every command's frame, the
// queries with their doubled sum, the acknowledgements and which answers
// give their data.
#include "sirframe.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(SirFrame, FramesCarryTheLengthCommandDataAndSumLowByteFirst)
{
    const struct
    {
        QByteArray frame;
        const char *bytes;
    } cases[] = {
        {SirFrame::frame(SirFrame::Start), "ffee0003f001"},
        {SirFrame::frame(SirFrame::Stop), "ffee0004f101"},
        {SirFrame::query(SirFrame::ReadParameters), "ffee0002ef01df02"},
        {SirFrame::query(SirFrame::ReadCountdown), "ffee0005f201e502"},
        {SirFrame::acknowledgement(SirFrame::SetParameters), "ffee010101f001"},
        {SirFrame::acknowledgement(SirFrame::Start), "ffee010301f201"},
        {SirFrame::acknowledgement(SirFrame::Stop), "ffee010401f301"},
        // 0xFF + 0xEE + 0x0A + 0x01 + 1 + 2 + 0xFF * 8 = 0x09F3
        {SirFrame::setParameters(hex("0102ffffffffffffffff")), "ffee0a010102fffffffffffffffff309"},
        // Never more than the 10 bytes its length announces.
        {SirFrame::setParameters(hex("0102000000000000000033")), "ffee0a0101020000000000000000fb01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame.toHex(), QByteArray(c.bytes));
    EXPECT_EQ(SirFrame::checkSum(hex("ff")).toHex(), QByteArray("ff00"));
    // The total is kept to 16 bits.
    EXPECT_EQ(SirFrame::checkSum(QByteArray(258, '\xFF')).toHex(), QByteArray("fe00"));
}

TEST(SirFrame, AnAnswerGivesItsDataOnlyWhenWholeOfItsCommandAndWithItsSum)
{
    const QByteArray parameters = hex("00112233445566778899");
    const QByteArray good = SirFrame::frame(SirFrame::ReadParameters, parameters);
    ASSERT_EQ(good.size(), SirFrame::answerSize(SirFrame::ReadParameters));
    EXPECT_EQ(SirFrame::answerData(good, SirFrame::ReadParameters, 10), parameters);

    QByteArray badSum = good;
    badSum[15] = char(badSum.at(15) ^ 1);
    const QByteArray countdown = SirFrame::frame(SirFrame::ReadCountdown, hex("1234"));
    const struct
    {
        const char *name;
        QByteArray answer;
        SirFrame::Command command;
        int dataBytes;
    } refused[] = {
        {"wrong sum", badSum, SirFrame::ReadParameters, 10},
        {"short", good.left(15), SirFrame::ReadParameters, 10},
        {"another command", countdown, SirFrame::ReadParameters, 2},
        {"another length", countdown, SirFrame::ReadCountdown, 10},
        {"another header", hex("ffef0205123449") + hex("03"), SirFrame::ReadCountdown, 2},
        {"empty", QByteArray(), SirFrame::ReadCountdown, 2},
    };
    for (const auto &c : refused)
        EXPECT_TRUE(SirFrame::answerData(c.answer, c.command, c.dataBytes).isEmpty()) << c.name;
    EXPECT_EQ(SirFrame::answerData(countdown, SirFrame::ReadCountdown, 2), hex("1234"));
    EXPECT_EQ(SirFrame::answerSize(SirFrame::ReadCountdown), 8);
    EXPECT_EQ(SirFrame::answerSize(SirFrame::Start), 7);
}
