#ifndef TAGNUMBERTEXT_H
#define TAGNUMBERTEXT_H

#include <QString>
#include <QVariant>

// Numbers of a tag as operators enter and read them: integer texts in base
// 2, 8, 10 or 16 at the width of the tag's data type, and integers shown as
// fixed-point numbers. Pure functions: any thread may call them.
namespace TagNumberText {

// The longest number text the panel takes: its work buffer holds 50 bytes
// with the closing zero. Only 64-bit tags take longer texts.
constexpr int MaxTextLength = 49;

// Reads `text` in `base` for a tag of data type `type`. `notNumber` tells
// that the text is no number in that base (0 is returned and `ok` is left
// alone); otherwise `ok` tells whether it fits the tag. Outside base 10 the
// 8-, 16- and 32-bit signed types take the unsigned bit pattern, so "FF" in
// base 16 is -1 for an INT(8) tag.
qlonglong parse(int type, const QString &text, bool &ok, int base, bool &notNumber);

// Writes `value` in `base` at the width of `type` (8, 16 or 64 bits for the
// 8-, 16- and 64-bit types, 32 bits for all others); base 10 is signed for
// the signed types, every other base shows the unsigned bit pattern.
QString format(int type, qlonglong value, int base);

// An integer value shown with `decimals` places, cut to its last `digits`
// digits or padded with zeros.
QString withShiftedDecimalPoint(const QVariant &value, int digits, int decimals, bool leadingZeros);

} // namespace TagNumberText

#endif // TAGNUMBERTEXT_H
