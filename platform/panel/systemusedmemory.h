#ifndef SYSTEMUSEDMEMORY_H
#define SYSTEMUSEDMEMORY_H

#include <QMap>

// Readings of the memory in use, one object per id. This runtime takes no
// readings: the total is 0, and so is every difference.
class SystemUsedMemory
{
public:
    // The object of the id, made and registered when there is none. The
    // registry owns nothing.
    static SystemUsedMemory *getInstance(int id);

    int total() const;
    // The total less the one at the previous call.
    int diff();
    // Drops this object's id from the registry; the object stays the
    // caller's.
    void close();

private:
    SystemUsedMemory() = default;

    static QMap<int, SystemUsedMemory *> m_map;
    int m_lastTotal = 0;
    int m_id = 0;
};

#endif // SYSTEMUSEDMEMORY_H
