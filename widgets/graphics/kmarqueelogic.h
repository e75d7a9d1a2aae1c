#ifndef KMARQUEELOGIC_H
#define KMARQUEELOGIC_H

#include <QByteArray>
#include <QList>
#include <QStringList>

// The rules of the marquee text that do not need a widget: which state a
// tag value selects, how far one tick scrolls, and how often it ticks.
namespace KMarqueeLogic {

// A state table holds at most this many states.
constexpr int MaxStates = 256;
// No scroll timer runs faster than this.
constexpr int MinimumIntervalMs = 10;

// The tick interval for a speed in seconds per step.
int timerInterval(double speedSeconds);

// About one average character width (or line height) of a text of
// `characters` characters that is `extent` pixels long; 0 for no text.
int scrollStep(int extent, int characters);

// The offset after one tick: back to 0 once it reaches `period`.
int nextOffset(int offset, int step, int period);

// The low bytes of x that a tag of the command data type holds, least
// significant first: 1 for bit and byte, 2 for word, else 4.
QByteArray commandBuffer(int x, int dataType);

// The first state whose mapping value equals v in the tag's width;
// `statesUsed` when none does.
int numericState(qint64 v, const QStringList &mappingValues, int statesUsed, int dataType);

// The states whose bit number is set in v, lowest bit first and in state
// order within a bit.
QList<int> bitwiseStates(qint64 v, const QStringList &mappingValues, int statesUsed);

// The name of a tag data type and how many states its bits can map; "NULL"
// and 0 for a type that maps none.
struct TagBits
{
    const char *name;
    int bits;
};
TagBits tagBits(int dataType);

// A bitwise table with more states than the tag has bits cannot show them
// all; a bit tag is never reported.
bool tooManyBitwiseStates(int dataType, int statesUsed, bool bitwise);

// Each character on a line of its own.
QString verticalText(const QString &text);

} // namespace KMarqueeLogic

#endif // KMARQUEELOGIC_H
