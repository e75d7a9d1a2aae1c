#ifndef RECORDLIMITS_H
#define RECORDLIMITS_H

#include <QRect>
#include <QVector>

class QPointF;

class KDataStream;

// The limits a control's compiled record keeps. A record outside them comes
// from a damaged file: its reader marks the stream damaged, and the screen
// loader then leaves the control out instead of letting one value size
// memory, a loop or a window.
namespace RecordLimits {

// The longest side of a screen or a control, and how far a control may lie
// off its screen: beyond the largest panel (1280 × 800) with room to spare.
constexpr int MaxExtent = 4096;
// The most digits a number display or a scale label lays out: a 64-bit
// number in octal has 22.
constexpr int MaxDigits = 32;

// True when `holds`; otherwise marks the stream's record damaged.
bool check(KDataStream &stream, bool holds);
bool inRange(KDataStream &stream, qint64 value, qint64 low, qint64 high);
bool isFinite(KDataStream &stream, double value);

// A scale's decimal shift: up to MaxDigits places (none at 0 or below).
bool holdsDecimalShift(KDataStream &stream, int shift);

// The enumerator a record's number names when it lies in [first, last],
// otherwise `fallback`: an enum holding any other number is undefined.
template<typename Enum>
Enum enumValue(int value, Enum first, Enum last, Enum fallback)
{
    return value >= int(first) && value <= int(last) ? Enum(value) : fallback;
}

// A screen's or a control's place and size: sides from 0 to MaxExtent, the
// corner no further than MaxExtent off the screen.
bool holdsGeometry(const QRect &geometry);
bool holdsGeometry(int x, int y, qint64 width, qint64 height);

// Points of a drawing: finite, no further off the screen than a control
// may lie plus its size.
bool holdsPoints(const QVector<QPointF> &points);
// A line's width: from 0 to MaxExtent.
bool holdsLineWidth(double width);

} // namespace RecordLimits

#endif // RECORDLIMITS_H
