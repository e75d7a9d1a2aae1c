#include "finsendcode.h"

bool FinsEndCodeRefusesAddress(unsigned int endCode)
{
    // The main code's top bit tells a relay error on the way; it does not
    // change what the code says.
    switch ((endCode >> 8) & 0x7F) {
    case 0x10: // command format error
    case 0x11: // parameter error (an address out of the area, say)
    case 0x20: // cannot read
    case 0x21: // cannot write
        return true;
    default:
        return false;
    }
}
