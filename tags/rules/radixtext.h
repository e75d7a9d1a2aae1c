#ifndef RADIXTEXT_H
#define RADIXTEXT_H

#include <QString>

namespace label {

// n written in the given radix. Dictionary rows may carry a radix that is
// not one (0 from an empty column); those numbers are written in decimal,
// since QString::number() crashes on the radixes 0 and 1.
QString radixText(qint64 n, int radix);

} // namespace label

#endif // RADIXTEXT_H
