#ifndef DCPSEGMENTBLOCK_H
#define DCPSEGMENTBLOCK_H

#include <QList>
#include <QString>
#include <QStringList>

// A segment of a DCP controller program in its two forms: a row of the
// program file (a label cell "SEG<n>" and 25 setting cells, under a header
// row of 26 titles) and a segment block, the hexadecimal text the file
// commands carry: four upper-case digits a 16-bit word, 30 words for the
// first segment of a program and the first 23 for every other one.
namespace DcpSegmentBlock {

constexpr int FirstSegmentCharacters = 120;
constexpr int OtherSegmentCharacters = 92;
// The setting cells of a row; the last four (P.STA, CYCL, P.LIN, Tag)
// belong to the first segment only.
constexpr int SettingCells = 25;
constexpr int FirstSegmentOnlyCells = 4;
constexpr int TagCharacters = 8;

// The characters of segment `segment`'s block.
constexpr int blockCharacters(int segment)
{
    return segment == 1 ? FirstSegmentCharacters : OtherSegmentCharacters;
}

// The header row of a program file.
QStringList headerRow();

// The row of segment `segment` from its block. Never fails: a word that is
// no hexadecimal number reads as 0, and a block too short for the
// first-segment words gives "----" in their cells.
QStringList row(int segment, const QString &block);

} // namespace DcpSegmentBlock

// What the controller allows: SP1's lower and upper limit and the types of
// events 1 to 3, which choose the ranges of the event cells.
struct DcpRanges
{
    int sp1Lower = 0;
    int sp1Upper = 0;
    int eventTypes[3] = {0, 0, 0};
};

// Turns a row of a program file into the segment block written to the
// controller, checking every cell against its format and range. A row with
// a faulty cell gives no block but a message for each faulty cell.
class DcpRowEncoder
{
public:
    explicit DcpRowEncoder(const DcpRanges &ranges);

    // True, with the block appended to `block`, when every cell passed;
    // else false with the messages appended to `errors`.
    bool encode(int segment, QStringList cells, QString &block, QStringList &errors) const;

    // Whether `value` lies in the range of the cell titled `title`; else
    // false with the operator's message in `error`. Titles without a range
    // pass.
    bool checkValueRange(const QString &title, qint64 value, QString &error) const;

private:
    class Encoding;

    DcpRanges m_ranges;
};

#endif // DCPSEGMENTBLOCK_H
