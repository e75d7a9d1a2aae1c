/*
 * Keeps one reading object per id in a shared map; after close() the next request for that id
 * makes a new object.
 */
#include "systemusedmemory.h"

QMap<int, SystemUsedMemory *> SystemUsedMemory::m_map;

SystemUsedMemory *SystemUsedMemory::getInstance(int id)
{
    // An unknown id gets a null entry here, which the reference then fills in place.
    SystemUsedMemory *&entry = m_map[id];
    if (!entry) {
        entry = new SystemUsedMemory;
        entry->m_id = id;
    }
    return entry;
}

int SystemUsedMemory::total() const
{
    return 0;
}

int SystemUsedMemory::diff()
{
    const int now = total();
    const int difference = now - m_lastTotal;
    m_lastTotal = now;
    return difference;
}

void SystemUsedMemory::close()
{
    m_map.remove(m_id);
}
