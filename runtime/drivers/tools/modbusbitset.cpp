#include "modbusbitset.h"

#include <algorithm>

int ModbusBitSet::setContains(UShortVector &set, int from, unsigned short address)
{
    int lo = qMax(0, from);
    int hi = set.size() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (address < set.at(mid))
            hi = mid - 1;
        else if (address > set.at(mid))
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

void ModbusBitSet::sortUnique(UShortVector &set)
{
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
}
