#ifndef INTERNALADDRESSFORMS_H
#define INTERNALADDRESSFORMS_H

#include <QString>

// The address texts the internal-memory driver takes, whole: "@n" (n of up
// to 6 digits) and "$n" (up to 4) words, and their bits "@n.b" and "$n.b",
// b one hexadecimal digit, 0-9 or a-f. Kept apart from the driver so that
// the fixture builder checks a project's addresses without making one.
namespace InternalAddressForms {

enum class Form { None, SegmentWord, SegmentBit, FramWord, FramBit };

Form of(const QString &text);
inline bool isAddress(const QString &text) { return of(text) != Form::None; }

} // namespace InternalAddressForms

#endif // INTERNALADDRESSFORMS_H
