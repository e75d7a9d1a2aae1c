#ifndef MODBUSBITSET_H
#define MODBUSBITSET_H

#include <QVector>

using UShortVector = QVector<unsigned short>;

// The valid discrete-output (DO) and discrete-input (DI) bit addresses of a
// device. Push in any order, sort once, then search.
class ModbusBitSet
{
public:
    void DOSetPush(unsigned short address) { m_doSet.append(address); }
    void DISetPush(unsigned short address) { m_diSet.append(address); }
    // Sorts ascending and drops duplicates.
    void DOSetSort() { sortUnique(m_doSet); }
    void DISetSort() { sortUnique(m_diSet); }
    // The index of `address`, or -1; only meaningful after sorting.
    int DOSetContains(unsigned short address) { return setContains(m_doSet, 0, address); }
    int DISetContains(unsigned short address) { return setContains(m_diSet, 0, address); }
    int DOSetContains(int from, unsigned short address) { return setContains(m_doSet, from, address); }
    int DISetContains(int from, unsigned short address) { return setContains(m_diSet, from, address); }

    // Binary search over the indexes from `from` on.
    static int setContains(UShortVector &set, int from, unsigned short address);

private:
    static void sortUnique(UShortVector &set);

    UShortVector m_doSet;
    UShortVector m_diSet;
};

#endif // MODBUSBITSET_H
