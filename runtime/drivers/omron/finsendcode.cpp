#include "finsendcode.h"

bool FinsEndCodeIsNetworkFault(unsigned int endCode)
{
    // The main code's top bit tells a relay error on the way; it does not
    // change what the code says.
    switch ((endCode >> 8) & 0x7F) {
    case 0x01: // local node error
    case 0x02: // destination node error
    case 0x03: // controller error
    case 0x05: // routing table error
        return true;
    default:
        return false;
    }
}
