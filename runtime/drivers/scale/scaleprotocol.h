#ifndef SCALEPROTOCOL_H
#define SCALEPROTOCOL_H

#include <QByteArray>
#include <QString>

// The text protocol of the weighing-scale board: commands "$…#", answers
// that end in CR LF, and the blocks the driver keeps of what the board says.
namespace ScaleProtocol {

// Block sizes, and where the numbers sit in them (little-endian).
constexpr int BoardInfoBytes = 150;
constexpr int BoardInfoSlotBytes = 30;
constexpr int BoardInfoSlots = 5;
constexpr int BoardControlBytes = 9;
constexpr int CurrentWeightBytes = 19;
constexpr int CaprateTimeBytes = 2;
constexpr int LimitBytes = 8;
constexpr int CapacityBytes = 8;
constexpr int SetValueBytes = 20;
constexpr int SetPointTextBytes = 10;
constexpr int SetAnswerOffset = 10;
constexpr int ReadbufBytes = 2010;
constexpr int MaxSamples = 1000;
constexpr int SampleCountOffset = 2000;
constexpr int SampleSumOffset = 2002;

constexpr int UpperLimitOffset = 0;
constexpr int LowerLimitOffset = 2;
constexpr int UpperLimitStatusOffset = 4;
constexpr int LowerLimitStatusOffset = 6;
constexpr int CapacityStatusOffset = 4;

// The longest answer collected: a full capture buffer with room to spare.
constexpr int MaxAnswerBytes = 16384;

extern const char OkAnswer[];      // "$Command OK!#\r\n"
extern const char OverRangeAnswer[]; // "$Over range!#\r\n"
extern const char ErrorAnswer[];   // "$Command error!#\r\n"
extern const char ZeroAnswer[];    // "  0g \r\n"
extern const char LineEnd[];       // "\r\n"
extern const char CaptureRateLabel[]; // "Capture rate : "

// The control commands whose numbers the driver holds, with the limits the
// board takes.
QByteArray caprateCommand(int milliseconds);
QByteArray upperLimitCommand(int grams);
QByteArray lowerLimitCommand(int grams);
QByteArray capacityCommand(quint32 grams);
// The set-point text; a "g" is added when it has none.
QByteArray setPointCommand(const QByteArray &text);

// Whether `answer` begins with a weight line: the grams (blanks before
// them, a minus for a negative weight), "g", blanks, CR LF. Noise or a
// reply to another command is no weight.
bool startsWithWeightLine(const QByteArray &answer);

// Whether the board information answer collected so far is complete: its
// last CR LF lies at or after the start of the capture rate line.
bool boardInfoComplete(const QByteArray &answer);

// What the board information answer says: its first five lines and the
// settings read from them (those it names).
struct BoardInformation
{
    QByteArray block; // BoardInfoBytes
    bool hasCapacity = false;
    quint32 capacityGrams = 0;
    bool hasUpperLimit = false;
    qint16 upperLimit = 0;
    bool hasLowerLimit = false;
    qint16 lowerLimit = 0;
    bool hasCaprate = false;
    quint16 caprateMs = 0;
};
// False when the answer holds no line.
bool parseBoardInfo(const QByteArray &answer, BoardInformation &info);

// Lays a capture answer ("$count#$samples#$SUM:sum#step=…") over the
// readbuf block: the samples and their count only when the count matches
// the samples given (and fits the block), the sum whenever it is there.
void applyCapture(const QByteArray &answer, QByteArray &readbuf);

// The set-point answer as the setValue block keeps it: without "$", "!#",
// CR and LF.
QByteArray setPointAnswerText(const QByteArray &answer);

} // namespace ScaleProtocol

#endif // SCALEPROTOCOL_H
