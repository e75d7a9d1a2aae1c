#ifndef VALIDBITADDRESSMAP_H
#define VALIDBITADDRESSMAP_H

#include "modbusbitset.h"

#include <QMap>
#include <QString>

// The DO and DI bit addresses (0-based) that a project's tags use, per
// station, so that byte-wide reads of inputs and outputs ask the device only
// for bits that exist. Fill, sort once, then search.
class ValidBitAddressMap
{
public:
    void clear() { m_stations.clear(); }

    // Files the DO and DI addresses of every tag of the link: under `station`,
    // or under the station an address names ("2-DO5"). False when the tag
    // table cannot be read.
    bool load(const QString &connection, int linkId, unsigned char station);
    void sort();

    void insertDO(unsigned char station, unsigned short bit) { m_stations[station].DOSetPush(bit); }
    void insertDI(unsigned char station, unsigned short bit) { m_stations[station].DISetPush(bit); }

    // The station's sets, or null when the project uses none of its bits.
    ModbusBitSet *find(unsigned char station);

private:
    void insertAddress(const QString &address, unsigned char station);

    QMap<unsigned char, ModbusBitSet> m_stations;
};

#endif // VALIDBITADDRESSMAP_H
