#include "modbusslotchoice.h"

#include <QHash>

namespace ModbusSlotChoice {

int giveWay(const QList<Held> &held, quint32 address, quint64 minIdleMs)
{
    QHash<quint32, int> slots;
    int most = 0;
    for (const Held &connection : held)
        most = qMax(most, ++slots[connection.address]);
    const int newcomers = slots.value(address);
    // A peer over its share gives way first; else whoever idles longest.
    const bool overShare = most > 1 && newcomers < most;
    const Held *chosen = nullptr;
    for (const Held &connection : held) {
        if (overShare && slots.value(connection.address) != most)
            continue;
        if (!overShare && newcomers == most && connection.address != address)
            continue;
        if (!chosen || connection.idleMs > chosen->idleMs)
            chosen = &connection;
    }
    if (!chosen || (!overShare && chosen->idleMs < minIdleMs))
        return -1;
    return chosen->socket;
}

} // namespace ModbusSlotChoice
