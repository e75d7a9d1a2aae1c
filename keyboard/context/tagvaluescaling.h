#ifndef TAGVALUESCALING_H
#define TAGVALUESCALING_H

#include <QString>
#include <QVariant>

// Between a tag's raw value and the value an operator sees and types:
// shown = raw × scale + offset. A scale of 0 means no scaling. The number
// type ("numType") chooses the arithmetic: 2 float, 3 double, anything
// else integers. Pure functions.
namespace TagValueScaling {

// Raw to shown: floats and doubles as such, integers as a 64-bit integer
// truncated toward zero.
QVariant doScaleAndOffset(const QVariant &value, double scale, int offset, int numType);

// Shown to raw. For integers the tag's data type decides the rounding:
// 64-bit tags truncate toward zero (with scale 1 exactly, in their own
// arithmetic), every other tag rounds halves upwards.
QVariant revertScaleAndOffset(const QVariant &value, double scale, int offset, int numType, int dataType);

// Whether the raw value that revertScaleAndOffset makes of the entered
// `value` fits the tag's data type. The keypad checks the shown value
// against the range it was given; scale and offset can still carry it out
// of the data type (30000 at scale 0.1 is 300000, no 16-bit value), and an
// unsigned 64-bit tag would wrap. Text tags always fit.
bool fitsDataType(const QVariant &value, double scale, int offset, int numType, int dataType);

// A decimal integer text shown with `decimalPlaces` places: 305 with 2
// places is "3.05", -7 with 2 places "-0.07", 5 with 3 places "0.005".
QString withDecimalPlaces(const QString &integerText, int decimalPlaces);

} // namespace TagValueScaling

#endif // TAGVALUESCALING_H
