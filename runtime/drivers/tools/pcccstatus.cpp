#include "pcccstatus.h"

bool PcccStatusRefusesAddress(int sts, int extSts)
{
    switch (sts & 0xFF) {
    case 0x50: // addressing problem or memory protect rungs
    case 0x80: // compatibility mode file missing
        return true;
    case PcccExtendedStatus: break;
    default: return false;
    }
    switch (extSts & 0xFF) {
    case 0x01: // a field has an illegal value
    case 0x02: // fewer address levels than any address has
    case 0x03: // more address levels than the system takes
    case 0x04: // symbol not found
    case 0x05: // symbol of improper format
    case 0x06: // the address points to nothing usable
    case 0x07: // file is the wrong size
    case 0x09: // data or file too large
    case 0x0A: // transaction size plus word address too large
    case 0x11: // illegal data type
    case 0x13: // address reference to a deleted area
    case 0x17: // type mismatch
    case 0x1E: // data table element protection violation
        return true;
    default: return false;
    }
}
