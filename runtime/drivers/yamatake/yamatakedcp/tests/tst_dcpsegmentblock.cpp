// Segment rows and blocks of a DCP program: the cells a block reads back
// as, the words a row's cells become, and every check a cell must pass
// before it is written, with the operator's messages.
#include "dcpsegmentblock.h"

#include <gtest/gtest.h>

namespace {

// A first-segment row whose cells are all valid and mostly "not used".
QStringList firstRow()
{
    // The 16 unused cells are the six event values and the ten timer times, columns 3 to 18.
    QStringList cells{QStringLiteral("SEG1"), QStringLiteral("0"), QStringLiteral("00:00")};
    for (int i = 0; i < 16; ++i)
        cells << QStringLiteral("----");
    // PID1, G.S, G.S.TO, P.STA, CYCL, P.LIN and the tag, columns 19 to 25. The empty tag becomes
    // the eight spaces, written 20, at the end of firstBlock.
    cells << QStringLiteral("0") << QStringLiteral("----") << QStringLiteral("----") << QStringLiteral("0")
          << QStringLiteral("0") << QStringLiteral("0") << QString();
    return cells;
}

// The block of firstRow().
const QString firstBlock = QStringLiteral("000000000000") + QStringLiteral("7FFF").repeated(16) + "00000000"
    + "7FFF7FFF" + "000000000000" + QStringLiteral("20").repeated(8);

// The title has to match the header exactly, "G.S" and not "G.S."; for an unknown one the result
// is -1, which is no valid index into a row.
int column(const char *title)
{
    return DcpSegmentBlock::headerRow().indexOf(QLatin1String(title));
}

// The row is taken by value, so the caller's stays as it was and calls can be chained to change
// several cells.
QStringList withCell(QStringList cells, const char *title, const QString &value)
{
    cells[column(title)] = value;
    return cells;
}

// The defaults let the 0 of firstRow() pass as SP1 with little room on either side, so that 11 is
// already too much. The event numbers choose, for each of EV1 to EV3, which check and which
// message its two cells get.
DcpRanges ranges(int sp1Lower = -10, int sp1Upper = 10, int event1 = 0, int event2 = 0, int event3 = 0)
{
    return DcpRanges{sp1Lower, sp1Upper, {event1, event2, event3}};
}

} // namespace

TEST(DcpSegmentBlock, TheHeaderHasATitleForTheLabelAndEachSetting)
{
    const QStringList header = DcpSegmentBlock::headerRow();
    // The label and 25 settings; the width check of the encoder counts the settings without the
    // label.
    ASSERT_EQ(header.size(), 26);
    EXPECT_EQ(header.first(), QStringLiteral("-"));
    EXPECT_EQ(header.at(1), QStringLiteral("SP1"));
    EXPECT_EQ(header.at(9), QStringLiteral("T1 1st"));
    EXPECT_EQ(header.last(), QStringLiteral("Tag"));
}

TEST(DcpSegmentBlock, AFirstSegmentBlockReadsBackAsItsCells)
{
    // SP1 -5, TIME 99:59, EV1 1st -2, EV1 2nd not used, T1 0.05 and 1.30,
    // PID1 8, G.S 1000, P.STA 1, CYCL 9999, P.LIN 19, tag "AB".
    QString block = firstBlock;
    // A word takes four characters, so the offset is four times its index. FFFB is -5 and 176F is
    // 5999, shown as 99:59.
    block.replace(0, 8, QStringLiteral("FFFB176F"));
    block.replace(12, 4, QStringLiteral("FFFE"));
    // Word 9 starts the timers: 0005 is shown as 0.05 and 005A, which is 90, as 1.30. Timers use a
    // dot where TIME uses a colon.
    block.replace(36, 8, QStringLiteral("0005005A"));
    block.replace(76, 4, QStringLiteral("0008"));
    // 84 and not 80: the word after PID1 has no cell, just like the one at offset 8 between TIME
    // and EV1 1st.
    block.replace(84, 4, QStringLiteral("03E8"));
    block.replace(92, 12, QStringLiteral("0001270F0013"));
    // Only two of the tag's eight characters change. The six spaces after them stay in the cell,
    // which is why "AB" is expected with its padding.
    block.replace(104, 4, QStringLiteral("4142"));
    const QStringList row = DcpSegmentBlock::row(1, block);
    ASSERT_EQ(row.size(), 26);
    const struct
    {
        const char *title;
        const char *cell;
    } cases[] = {
        {"-", "SEG1"},      {"SP1", "-5"},    {"TIME", "99:59"}, {"EV1 1st", "-2"}, {"EV1 2nd", "----"},
        {"T1 1st", "0.05"}, {"T1 2nd", "1.30"}, {"T2 1st", "----"}, {"PID1", "8"},    {"G.S", "1000"},
        {"G.S.TO", "----"}, {"P.STA", "1"},   {"CYCL", "9999"},  {"P.LIN", "19"},   {"Tag", "AB      "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(row.at(column(c.title)), QLatin1String(c.cell)) << c.title;
}

// 7FFF means "not used" only in columns that know that state. In SP1 and PID1 it is the plain
// number 32767, which the encoder would refuse for PID1, as it allows 0 to 8 there.
TEST(DcpSegmentBlock, NotUsedReadsAsANumberWhereTheColumnHasNoSuchState)
{
    QString block = firstBlock;
    block.replace(0, 4, QStringLiteral("7FFF"));
    block.replace(76, 4, QStringLiteral("7FFF"));
    const QStringList row = DcpSegmentBlock::row(1, block);
    EXPECT_EQ(row.at(column("SP1")), QStringLiteral("32767"));
    EXPECT_EQ(row.at(column("PID1")), QStringLiteral("32767"));
}

TEST(DcpSegmentBlock, ALaterSegmentsBlockHasNoFirstSegmentCells)
{
    // Cut to 92 characters, the block ends before P.STA. The row keeps its 26 cells all the same,
    // with "----" in the last four, so a column has the same index in every segment's row.
    const QStringList row = DcpSegmentBlock::row(2, firstBlock.left(DcpSegmentBlock::OtherSegmentCharacters));
    ASSERT_EQ(row.size(), 26);
    EXPECT_EQ(row.first(), QStringLiteral("SEG2"));
    EXPECT_EQ(row.mid(22), QStringList({"----", "----", "----", "----"}));
}

TEST(DcpSegmentBlock, UnreadableDigitsReadAsZero)
{
    // Four bad digits and 88 good ones keep the block at its full 92 characters, so the digits
    // alone are at fault.
    const QStringList row = DcpSegmentBlock::row(2, QStringLiteral("ZZZZ") + firstBlock.mid(4, 88));
    EXPECT_EQ(row.at(column("SP1")), QStringLiteral("0"));
    // Even an empty block gives a row of full width, so callers may index it by column.
    EXPECT_EQ(DcpSegmentBlock::row(3, QString()).size(), 26);
}

TEST(DcpRowEncoder, CellsBecomeTheirWords)
{
    // The offsets are those of the reading side. A timer cell without a dot is whole minutes, so
    // "2" is 120 or 0078. -1999 becomes 65536 - 1999 = 63537 or F831. A tag is put in capitals,
    // filled with spaces to eight characters, or cut after eight, so "LONGER TAG" ends at its T.
    const struct
    {
        const char *title;
        const char *cell;
        int offset;
        const char *words;
    } cases[] = {
        {"SP1", "-5", 0, "FFFB"},         {"TIME", "01:30", 4, "005A"},     {"TIME", "99:59", 4, "176F"},
        {"EV1 1st", "----", 12, "7FFF"},  {"EV1 1st", "-1999", 12, "F831"}, {"EV3 2nd", "5999", 32, "176F"},
        {"T1 1st", "1.30", 36, "005A"},   {"T1 2nd", "2", 40, "0078"},      {"T5 2nd", "0.05", 72, "0005"},
        {"PID1", "8", 76, "0008"},        {"G.S", "1000", 84, "03E8"},      {"G.S.TO", "5999", 88, "176F"},
        {"P.STA", "1", 92, "0001"},       {"CYCL", "9999", 96, "270F"},     {"P.LIN", "19", 100, "0013"},
        {"Tag", "ab", 104, "4142202020202020"}, {"Tag", "LONGER TAG", 104, "4C4F4E4745522054"},
    };
    const DcpRowEncoder encoder(ranges());
    for (const auto &c : cases) {
        QString block;
        QStringList errors;
        ASSERT_TRUE(encoder.encode(1, withCell(firstRow(), c.title, QLatin1String(c.cell)), block, errors))
            << c.title << " " << c.cell << " " << errors.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(block.size(), DcpSegmentBlock::FirstSegmentCharacters);
        const QString words = QLatin1String(c.words);
        EXPECT_EQ(block.mid(c.offset, words.size()), words) << c.title << " " << c.cell;
        // With the changed word left out, the rest must equal firstBlock, so a cell that spilled
        // into a neighbour or shifted the block would show.
        EXPECT_EQ(block.left(c.offset) + block.mid(c.offset + words.size()),
                  firstBlock.left(c.offset) + firstBlock.mid(c.offset + words.size()))
            << c.title << ": other words changed";
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST(DcpRowEncoder, ABlockReadBackIsWrittenAsItCame)
{
    QString block = firstBlock;
    // The words must pass the encoder's checks as well: -5 lies within the SP1 limits of -10 to
    // 10, and T1 rises from 5 to 90.
    block.replace(0, 8, QStringLiteral("FFFB005A"));
    block.replace(12, 8, QStringLiteral("FFF60064"));
    block.replace(36, 8, QStringLiteral("0005005A"));
    // P.STA 1, CYCL 99, P.LIN 2 and the tag "A_-012", whose last two characters stay the spaces of
    // firstBlock.
    block.replace(92, 24, QStringLiteral("000100630002415F2D303132"));
    QString written;
    QStringList errors;
    ASSERT_TRUE(DcpRowEncoder(ranges()).encode(1, DcpSegmentBlock::row(1, block), written, errors))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(written, block);

    // The four cells that read "----" for a later segment must not be written as words: the
    // encoder leaves them out, and the block is again 92 characters long.
    const QString later = block.left(DcpSegmentBlock::OtherSegmentCharacters);
    written.clear();
    ASSERT_TRUE(DcpRowEncoder(ranges()).encode(2, DcpSegmentBlock::row(2, later), written, errors));
    EXPECT_EQ(written, later);
}

TEST(DcpRowEncoder, FaultyCellsAreRefusedWithTheirMessages)
{
    // Each case spoils one cell of a valid row, so exactly one message is due. The messages quote
    // the converted value: "100:00" is reported as 6000, and so is the timer cell "100". The hour
    // 99999999 gives 5999999940, more than 32 bits hold, and must be reported without wrapping
    // round into the range.
    const struct
    {
        DcpRanges ranges;
        const char *title;
        const char *cell;
        const char *message;
    } cases[] = {
        {ranges(), "SP1", "11", "SP1 [11] is out of range (-10 ~ 10)."},
        {ranges(), "SP1", "x", "The format of SP1 is incorrect.Maybe the negative symbol is not ASCII code or the "
                               "value is not number."},
        {ranges(), "TIME", "100:00", "TIME [6000] is out of range (0 ~ 5999)."},
        {ranges(), "TIME", "0130", "The format of TM is incorrect. There is no \":\" symbol."},
        {ranges(), "TIME", "a:30", "The format of TM's hour is incorrect."},
        {ranges(), "TIME", "1:b", "The format of TM's minute is incorrect."},
        {ranges(), "TIME", "99999999:00", "TIME [5999999940] is out of range (0 ~ 5999)."},
        {ranges(-10, 10, 0), "EV1 1st", "-2000", "In case of PV type event; EV1 1st [-2000] is out of range "
                                                 "(-1999 ~ 9999)."},
        {ranges(-10, 10, 0, 7), "EV2 1st", "7000", " EV2 1st [7000] is out of range (0 ~ 5999)."},
        {ranges(-10, 10, 0, 0, 4), "EV3 1st", "-1", "In case of absolute value deviation event; EV3 1st [-1] is out "
                                                    "of range (0 ~ 9999)."},
        {ranges(-10, 10, 9), "EV1 1st", "1101", "In case of MV/MFB event; EV1 1st [1101] is out of range "
                                                "(-100 ~ 1100)."},
        {ranges(-10, 10, 1), "EV1 2nd", "6000", "In case of PV type event; EV1 2nd [6000] is out of range "
                                                "(0 ~ 5999)."},
        {ranges(), "T3 1st", "100", "T3 1st [6000] is out of range (0 ~ 5999)."},
        {ranges(), "T3 1st", "1.x", "The format of T3 1st is incorrect."},
        {ranges(), "PID1", "9", "PID1 [9] is out of range (0 ~ 8)."},
        {ranges(), "G.S", "1001", "G.S. [1001] is out of range (0 ~ 1000)."},
        {ranges(), "G.S.TO", "-1", "G.S.TO [-1] is out of range (0 ~ 5999)."},
        {ranges(), "P.STA", "2", "P.STA [2] is out of range (0 ~ 1)."},
        {ranges(), "CYCL", "10000", "CYCL [10000] is out of range (0 ~ 9999)."},
        {ranges(), "P.LIN", "20", "P.LIN [20] is out of range (0 ~ 19)."},
        {ranges(), "Tag", "a~", "The each character of Tag can only be Numerics, Capital letters and Symbols."},
    };
    for (const auto &c : cases) {
        // A value to recognise afterwards: a refused row must leave the caller's block untouched,
        // neither cleared nor half filled.
        QString block = QStringLiteral("kept");
        QStringList errors;
        EXPECT_FALSE(DcpRowEncoder(c.ranges).encode(1, withCell(firstRow(), c.title, QLatin1String(c.cell)), block,
                                                   errors))
            << c.title << " " << c.cell;
        EXPECT_EQ(errors, QStringList{QLatin1String(c.message)}) << c.title << " " << c.cell;
        EXPECT_EQ(block, QStringLiteral("kept"));
    }
}

TEST(DcpRowEncoder, EveryFaultyCellOfARowHasItsMessage)
{
    // Three faults far apart in the row, columns 1, 19 and 23. The encoder goes on after a fault
    // and reports in column order, so the operator sees them all in one go.
    QStringList row = withCell(firstRow(), "SP1", QStringLiteral("20"));
    row = withCell(row, "PID1", QStringLiteral("9"));
    row = withCell(row, "CYCL", QStringLiteral("x"));
    QString block;
    QStringList errors;
    EXPECT_FALSE(DcpRowEncoder(ranges()).encode(1, row, block, errors));
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors.at(0).startsWith(QLatin1String("SP1")));
    EXPECT_TRUE(errors.at(1).startsWith(QLatin1String("PID1")));
    EXPECT_TRUE(errors.at(2).startsWith(QLatin1String("The format of CYCL")));
    EXPECT_TRUE(block.isEmpty());
}

TEST(DcpRowEncoder, ATimersSecondTimeMustFollowItsFirst)
{
    const QString order = QStringLiteral("The value of T1 2nd must be bigger than the value of T1 1st.");
    // The second time must be strictly greater: equal times fail, and so does "2" with "1.59", as
    // 120 is followed by 119. "----" is skipped and not compared as 32767, or the last case, an
    // unused first time with 0, would be refused.
    const struct
    {
        const char *first;
        const char *second;
        bool passes;
    } cases[] = {
        {"1.30", "2", true},
        {"1.30", "1.30", false},
        {"2", "1.59", false},
        // A pair with an unused time has no order to keep.
        {"----", "----", true},
        {"1.30", "----", true},
        {"----", "0", true},
    };
    for (const auto &c : cases) {
        QStringList row = withCell(firstRow(), "T1 1st", QLatin1String(c.first));
        row = withCell(row, "T1 2nd", QLatin1String(c.second));
        QString block;
        QStringList errors;
        EXPECT_EQ(DcpRowEncoder(ranges()).encode(1, row, block, errors), c.passes) << c.first << " " << c.second;
        EXPECT_EQ(errors, c.passes ? QStringList() : QStringList{order}) << c.first << " " << c.second;
    }
}

TEST(DcpRowEncoder, ATimeEventsSecondValueMustFollowItsFirst)
{
    const QString unused = QStringLiteral(
        "In case of time event; The value of EV2 2nd must be [----] when the value of EV2 1st is 5999.");
    const QString bigger =
        QStringLiteral("In case of time event;  The value of EV2 2nd must be bigger than the value of EV2 1st.");
    // Unlike a timer, a time event does not take "----" as a way out of the order: it is refused
    // after 20 and after another "----". It is allowed, and demanded, only after 5999. An empty
    // message marks a pair that passes.
    const struct
    {
        const char *first;
        const char *second;
        QString message;
    } cases[] = {
        {"10", "20", QString()}, {"5999", "----", QString()}, {"5999", "6", unused},
        {"20", "10", bigger},    {"20", "----", bigger},     {"----", "----", bigger},
    };
    for (const auto &c : cases) {
        QStringList row = withCell(firstRow(), "EV2 1st", QLatin1String(c.first));
        row = withCell(row, "EV2 2nd", QLatin1String(c.second));
        QString block;
        QStringList errors;
        // The 50 makes EV2 a time event; EV1 keeps type 0, so its unused cells raise nothing.
        EXPECT_EQ(DcpRowEncoder(ranges(-10, 10, 0, 50)).encode(1, row, block, errors), c.message.isEmpty())
            << c.first << " " << c.second;
        EXPECT_EQ(errors, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.first << " " << c.second;
    }
}

TEST(DcpRowEncoder, ARowOfTheWrongWidthIsRefusedAtOnce)
{
    QStringList short1 = firstRow();
    short1.removeLast();
    // The bad SP1 must not be reported. The width is checked first and ends the check, since with
    // a cell missing the others may stand in the wrong column.
    short1[1] = QStringLiteral("not a number");
    QStringList short2 = firstRow();
    short2.removeLast();
    // Both short rows have 25 cells. Segment 1 counts all but the label, 24. A later segment also
    // leaves out the four first-segment cells, which gives 20 of 21, so its row has to be 26 wide
    // too. For an empty row the count stops at 0 and does not go negative.
    const struct
    {
        int segment;
        QStringList row;
        const char *message;
    } cases[] = {
        {1, short1, "Segment 1 has 24 setting cells; it must have 25."},
        {2, short2, "Segment 2 has 20 setting cells; it must have 21."},
        {2, QStringList(), "Segment 2 has 0 setting cells; it must have 21."},
    };
    for (const auto &c : cases) {
        QString block;
        QStringList errors;
        EXPECT_FALSE(DcpRowEncoder(ranges()).encode(c.segment, c.row, block, errors));
        EXPECT_EQ(errors, QStringList{QLatin1String(c.message)});
    }
}
