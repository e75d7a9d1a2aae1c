#include "pcccstatus.h"

bool PcccStatusIsLinkFault(int sts)
{
    const int local = sts & 0x0F;
    return local != 0 && (sts & 0xF0) == 0;
}
