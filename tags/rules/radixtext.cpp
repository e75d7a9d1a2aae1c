/*
 * Checks the radix against 2 to 36 before writing the number.
 */
#include "radixtext.h"

namespace label {

QString radixText(qint64 n, int radix)
{
    const bool usable = radix >= 2 && radix <= 36;
    return QString::number(n, usable ? radix : 10);
}

} // namespace label
