/*
 * Builds, for each station, the sets of bit offsets that a link's tags name, and uses them to
 * split a byte read into requests for defined bits only. A load opens the calling thread's
 * connection, finds the link and its default station, fills and sorts m_table, then marks it
 * loaded and closes the connection. The byte reads and index lookups work from m_table alone, so a
 * load has to come first. Failures found here are put into the shared error state, while a failed
 * request is reported only by an empty result.
 */
#include "validbitaddresses.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "modbuserrorstate.h"
#include "modbusmaster.h"
#include "projectlookup.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// Atomic because objects may be created in several threads. Relaxed order is enough, since the
// number only has to be unique.
QAtomicInt instanceCounter;

QString nextConnectionBase()
{
    return QStringLiteral("modbus_valid_bits_%1").arg(instanceCounter.fetchAndAddRelaxed(1));
}

// Tag numbers count from 1 and protocol offsets from 0: DI11 is offset 10.
unsigned short offsetOf(int number)
{
    return static_cast<unsigned short>(number - 1);
}

} // namespace

// The pattern takes addresses with a station in front: group 1 is the station, group 2 the area,
// group 3 the number. FN5 is allowed before DO only. The end is not anchored, so text after the
// number is ignored.
ValidBitAddresses::ValidBitAddresses(ModbusErrorState &errors)
    : m_errors(errors)
    , m_tagAddressPattern(QStringLiteral("^(\\d+)-((?:FN5)?DO|DI)(\\d+)"), Qt::CaseInsensitive)
    , m_connectionBase(nextConnectionBase())
{
}

// Qt keeps connections in a list of the whole process, so those made by any thread through this
// object have to be removed by name here.
ValidBitAddresses::~ValidBitAddresses()
{
    for (const QString &name : qAsConst(m_connections))
        QSqlDatabase::removeDatabase(name);
}

// A failure leaves m_loaded false, so the next call goes through all the steps again. If the
// database was opened by then, it stays open and is used again. Once loaded, further calls return
// at once, whatever port they name.
bool ValidBitAddresses::readDB(const QString &deviceText)
{
    if (m_loaded)
        return true;
    if (!createDBConnection())
        return fail(QStringLiteral("can not open database"));

    int linkId = 0;
    unsigned char defaultStation = 0;
    if (!GetLinkIdAndDefaultStationId(connectionName(), DevStrToHmiPort(deviceText), linkId, defaultStation))
        return fail(QStringLiteral("failed to get default station id"));
    if (!initValidBitAddressesMap(linkId, defaultStation))
        return fail(QStringLiteral("failed to initialize valid bit addresses table"));
    return finishLoading();
}

bool ValidBitAddresses::readDBForLink(int linkId)
{
    if (m_loaded)
        return true;
    if (!createDBConnection())
        return fail(QStringLiteral("can not open database"));

    QList<LinkIdStationId> defaultStations;
    if (!GetLinkIdAndDefaultStationId(connectionName(), linkId, defaultStations))
        return fail(QStringLiteral("failed to get default station id"));
    for (const LinkIdStationId &entry : qAsConst(defaultStations)) {
        if (!initValidBitAddressesMap(entry.linkId, entry.stationId))
            return fail(QStringLiteral("failed to initialize valid bit addresses table"));
    }
    return finishLoading();
}

QByteArray ValidBitAddresses::readBytesFromDI(ModbusMaster &master, AbstractDeviceInterface *channel,
                                              unsigned short offset, int count)
{
    return readBytes(Area::DI, master, channel, offset, count);
}

QByteArray ValidBitAddresses::readBytesFromDO(ModbusMaster &master, AbstractDeviceInterface *channel,
                                              unsigned short offset, int count)
{
    return readBytes(Area::DO, master, channel, offset, count);
}

// The thread id is read on each call, so the steps of one load find the same connection only
// because they all run in one thread.
QString ValidBitAddresses::connectionName() const
{
    return m_connectionBase + QLatin1Char('_')
         + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
}

// contains() is asked first because operator[] of a QMap inserts a missing key, and an empty entry
// would make readBytes() take the station for one with tags.
int ValidBitAddresses::indexOfDI(unsigned char station, unsigned short offset)
{
    return m_table.contains(station) ? m_table[station].DISetContains(offset) : -1;
}

int ValidBitAddresses::indexOfDO(unsigned char station, unsigned short offset)
{
    return m_table.contains(station) ? m_table[station].DOSetContains(offset) : -1;
}

bool ValidBitAddresses::createDBConnection()
{
    const QString name = connectionName();
    // Thread ids are reused: a connection of this name may be left by an
    // ended thread, and Qt lends it to no other. Such a one is replaced.
    if (QSqlDatabase::contains(name) && !QSqlDatabase::database(name, false).isValid())
        QSqlDatabase::removeDatabase(name);
    if (!QSqlDatabase::contains(name)) {
        // The option must be set before open() to take effect. Opened read-only, SQLite does not
        // create a missing file, so an absent project is an error here and not an empty database.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name)
            .setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // Noted for the destructor. A replaced connection has the same name and is held once.
        m_connections.insert(name);
    }
    QSqlDatabase database = QSqlDatabase::database(name, false);
    if (database.isOpen())
        return true;
    // A connection whose opening failed before is opened again, on the
    // path of now: the project may have arrived since.
    database.setDatabaseName(GetDatabaseName());
    return database.open();
}

bool ValidBitAddresses::finishLoading()
{
    m_loaded = true;
    closeDBConnection();
    return true;
}

void ValidBitAddresses::closeDBConnection()
{
    QSqlDatabase::database(connectionName(), false).close();
}

// The old table is cleared only after the query has succeeded. The sets are sorted after the last
// insert, because readBytes() walks them in ascending order. The query is local, so it is gone
// before finishLoading() closes the connection it uses.
bool ValidBitAddresses::initValidBitAddressesMap(int linkId, unsigned char defaultStation)
{
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    query.prepare(QStringLiteral("SELECT address FROM custom_tag_table WHERE connector_id = ?"));
    query.addBindValue(linkId);
    if (!query.exec() || !query.isActive())
        return false;

    m_table.clear();
    while (query.next())
        addTagAddress(query.value(0).toString(), defaultStation);
    for (ModbusBitSet &set : m_table) {
        set.DISetSort();
        set.DOSetSort();
    }
    return true;
}

// Addresses without a station go to the default one, and the pattern is tried only when no plain
// prefix fits. For FN5DO7, mid(3) leaves DO7, which gives offset 6. What matches none of the
// forms, such as HR10, is passed over without an error, since the query returns tags of all kinds.
void ValidBitAddresses::addTagAddress(const QString &address, unsigned char defaultStation)
{
    if (address.startsWith(QLatin1String("FN5DO"), Qt::CaseInsensitive)) {
        validBitAddressesMapInsertDO(defaultStation, offsetOf(ExtractPLCDeviceAddress(address.mid(3), 10)));
    } else if (address.startsWith(QLatin1String("DI"), Qt::CaseInsensitive)) {
        validBitAddressesMapInsertDI(defaultStation, offsetOf(ExtractPLCDeviceAddress(address, 10)));
    } else if (address.startsWith(QLatin1String("DO"), Qt::CaseInsensitive)) {
        validBitAddressesMapInsertDO(defaultStation, offsetOf(ExtractPLCDeviceAddress(address, 10)));
    } else if (m_tagAddressPattern.indexIn(address) == 0) {
        const unsigned char station = static_cast<unsigned char>(m_tagAddressPattern.cap(1).toUInt() & 0xFF);
        const unsigned short offset = offsetOf(m_tagAddressPattern.cap(3).toInt());
        if (m_tagAddressPattern.cap(2).toUpper().startsWith(QLatin1String("DI")))
            validBitAddressesMapInsertDI(station, offset);
        else
            validBitAddressesMapInsertDO(station, offset);
    }
}

void ValidBitAddresses::validBitAddressesMapInsertDI(unsigned char station, unsigned short offset)
{
    // operator[] makes the station's entry on its first tag, of either area; that entry is what
    // readBytes() tests for.
    m_table[station].DISetPush(offset);
}

void ValidBitAddresses::validBitAddressesMapInsertDO(unsigned char station, unsigned short offset)
{
    m_table[station].DOSetPush(offset);
}

// Scans the block bit by bit, collects neighbouring defined addresses into a run and reads each
// run with one request. With offsets 0 to 3 and 10 defined, two bytes from 0 on open a run at bit
// 0, read its 4 bits on reaching bit 4, open another at bit 10 and read that single bit on
// reaching bit 11.
QByteArray ValidBitAddresses::readBytes(Area area, ModbusMaster &master, AbstractDeviceInterface *channel,
                                        unsigned short offset, int count)
{
    const char *areaName = area == Area::DI ? "DI" : "DO";
    const unsigned char station = static_cast<unsigned char>(channel->getStationId() & 0xFF);
    if (!m_table.contains(station)) {
        m_errors.set(QString::asprintf("invalid address %d-%s", station, areaName));
        return QByteArray();
    }
    ModbusBitSet &set = m_table[station];

    // Starts as zeros, which is what undefined bits keep. A negative count gives an empty array.
    QByteArray result(qMax(0, count), '\0');
    // The set is sorted and the addresses rise, so each search can start behind the last hit.
    int searchFrom = 0;
    int runStartBit = -1;
    unsigned short runAddress = 0;
    int runLength = 0;
    int requests = 0;
    // Reads the open run into the result; false when the read failed.
    auto readRun = [&]() {
        // The pause goes between requests only; a block of one run does not wait.
        if (requests > 0)
            master.pause();
        QByteArray bits = master.readDIDOs(areaName, runAddress, runLength);
        if (bits.isEmpty())
            return false;
        // Bit 0 of the reply belongs at runStartBit in the block: for the run at bit 10 that is
        // bit 2 of the second byte.
        CopyBits(result, bits, runStartBit, runLength);
        ++requests;
        // Marks the run as closed; otherwise the next gap would read it again.
        runStartBit = -1;
        return true;
    };

    for (int i = 0; i < 8 * count; ++i) {
        const unsigned short address = static_cast<unsigned short>(offset + i);
        const int index = area == Area::DI ? set.DISetContains(searchFrom, address)
                                           : set.DOSetContains(searchFrom, address);
        if (index >= 0) {
            searchFrom = index + 1;
            if (runStartBit < 0) {
                runStartBit = i;
                runAddress = address;
                runLength = 0;
            }
            ++runLength;
        } else if (runStartBit >= 0 && !readRun()) {
            return QByteArray();
        }
    }
    // A run that reaches the end of the block meets no gap, so it is read here.
    if (runStartBit >= 0 && !readRun())
        return QByteArray();
    return result;
}

// Returns false so that a caller can set the error and leave in one statement.
bool ValidBitAddresses::fail(const QString &text)
{
    m_errors.set(text);
    return false;
}
