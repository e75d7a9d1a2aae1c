/*
 * Maps base systems to radixes; callers use -1 to detect an unknown base.
 */
#include "numerickeypad.h"

namespace NumericKeypad {

int radix(int base)
{
    switch (base) {
    case Decimal:
        return 10;
    case Hexadecimal:
    case Bcd:
        return 16;
    case Octal:
        return 8;
    default:
        return -1;
    }
}

} // namespace NumericKeypad
