/*
 * Collects the DI and DO bits that a link's tags use, grouped by station. load reads the tag
 * addresses and files them as zero-based bits, sort orders the sets once loading is done, and find
 * looks a station up. Repeated loads add to what is already there.
 */
#include "validbitaddressmap.h"

#include "drivertools.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

unsigned short bitOf(int number)
{
    // Tag numbers count from 1: DO1 is bit 0, and number 0 wraps to 65535.
    return static_cast<unsigned short>(number - 1);
}

} // namespace

bool ValidBitAddressMap::load(const QString &connection, int linkId, unsigned char station)
{
    // The false keeps this call from opening the connection, so it must be open already. A link
    // without tags still counts as success.
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral("SELECT address FROM custom_tag_table WHERE connector_id = ?"));
    query.addBindValue(linkId);
    if (!query.exec() || !query.isActive())
        return false;
    while (query.next())
        insertAddress(query.value(0).toString(), station);
    return true;
}

void ValidBitAddressMap::sort()
{
    for (ModbusBitSet &set : m_stations) {
        set.DISetSort();
        set.DOSetSort();
    }
}

ModbusBitSet *ValidBitAddressMap::find(unsigned char station)
{
    const auto found = m_stations.find(station);
    // Null means no tag was filed for the station; the lookup itself adds no entry.
    return found == m_stations.end() ? nullptr : &found.value();
}

void ValidBitAddressMap::insertAddress(const QString &address, unsigned char station)
{
    static const QRegularExpression stationPattern(QStringLiteral("^(\\d+)-((?:TOG)?DO|DI)(\\d+)"));

    const unsigned short bit = bitOf(ExtractPLCDeviceAddress(address, 10));
    // "DIMMER..." begins with "DI" too and is filed as an input.
    if (address.startsWith(QLatin1String("TOGDO"), Qt::CaseInsensitive)) {
        insertDO(station, bit);
    } else if (address.startsWith(QLatin1String("DI"), Qt::CaseInsensitive)) {
        insertDI(station, bit);
    } else if (address.startsWith(QLatin1String("DO"), Qt::CaseInsensitive)) {
        insertDO(station, bit);
    } else {
        const QRegularExpressionMatch match = stationPattern.match(address);
        if (!match.hasMatch())
            return;
        // A station named in the address replaces the one passed in: 3-TOGDO5 gives station 3,
        // output bit 4. Only the low 8 bits count, so 258 becomes 2.
        const auto named = static_cast<unsigned char>(match.captured(1).toUInt() & 0xFF);
        const unsigned short namedBit = bitOf(match.captured(3).toInt());
        if (match.captured(2).toUpper().startsWith(QLatin1String("DI")))
            insertDI(named, namedBit);
        else
            insertDO(named, namedBit);
    }
}
