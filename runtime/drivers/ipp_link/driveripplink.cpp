/*
 * Turns reads and writes of panel addresses into request frames for an I/O station and checks the
 * replies. An access makes sure the used-bit map is loaded, then runs its attempts: the address
 * prefix picks a handler, the handler packs a frame into m_tx, exchange() sends it and collects
 * the reply in m_rsp, and the handler unpacks that. The two buffers and m_rspLen are shared by all
 * requests, so a reply has to be unpacked before the next exchange. endAccess() comes after the
 * last attempt, because it records the connection's state before closing it. A byte read of inputs
 * or outputs may take several exchanges, one for each run of used bits.
 */
#include "driveripplink.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "drivertools.h"
#include "driversetting.h"
#include "ipplink.h"
#include "projectlookup.h"
#include "recipemacrosource.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>
#include <QThread>
#include <QtEndian>

#include <cstring>

using namespace IPPLink;

namespace {

// The version is the one every part of the runtime reports.
const DriverIdentity ippLinkIdentity = {
    "ZUD-Oviv", "Zevediduv", "1.0.0", DEVICE_TCP,
    "5001",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {3000, 3, 0, 0},
    1000, 1000, 1000,
};
// The shortest pause before a connection attempt.
// Response offsets: the byte count of a DO, DI or curtain read, the one of
// an analogue read (behind a byte that is not interpreted), and its data.
constexpr int BitCountOffset = 4;
constexpr int AICountOffset = 5;
constexpr int AIByteDataOffset = 6;
constexpr int MeterValueCount = 6;

// SQL connection names are global to the process, so each driver object takes a number from here
// to keep its names apart from those of other drivers.
QAtomicInt instanceCounter;

// Keeps the low byte, so station 257 is addressed as 1. recvRsp() compares the reply's station
// with this same value.
unsigned char stationOf(AbstractDeviceInterface *channel)
{
    return static_cast<unsigned char>(channel->getStationId() & 0xFF);
}

// The count field of a request is one byte.
int wireCount(int count)
{
    // 256 becomes 0 and 300 becomes 44. The expected reply sizes are worked out from this value,
    // while result buffers are sized by the full count.
    return count & 0xFF;
}

// Most callers subtract 1 before the number goes into a frame, so address number 1 becomes start
// 0. DIMMER reads, meter items and COM port commands do not.
int numberOf(const QString &address)
{
    return ExtractPLCDeviceAddress(address, 10);
}

bool isBitAccess(const CommunicatorCommand &command)
{
    return command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType;
}

// A range test that depends on the order of the enumerators: whatever is declared between ByteType
// and BlockType counts as byte access.
bool isByteAccess(const CommunicatorCommand &command)
{
    return command.dataType >= CommunicatorCommand::ByteType && command.dataType <= CommunicatorCommand::BlockType;
}

// The pointer is valid only while the array lives and is unchanged, so callers keep the array in a
// local variable until the frame is packed.
const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// `data` zero-padded to at least `size` bytes.
QByteArray padded(const QByteArray &data, int size)
{
    // Longer data comes back uncut; a caller that needs an exact size has to shorten it first, as
    // writeBroadcastEvent() does.
    return data.size() >= size ? data : data + QByteArray(size - data.size(), '\0');
}

// The meter record: each of the six values as integer part * 1000 plus its
// thousandths, a 32-bit little-endian integer, then the last 4 bytes as sent.
QByteArray meterRecord(const unsigned char *meterData)
{
    // Six values of 4 bytes and the 4 trailing bytes take 28 bytes, which MeterDataSize has to
    // cover.
    unsigned char out[MeterDataSize];
    for (int i = 0; i < MeterValueCount; ++i) {
        // Both halves are signed 16-bit big-endian numbers. Bytes 00 0C 01 F4 give 12 and 500,
        // hence 12500, stored as D4 30 00 00. The largest sum, 32767 * 1000 + 32767, still fits in
        // 32 bits.
        const qint32 whole = qFromBigEndian<qint16>(meterData + 4 * i);
        const qint32 thousandths = qFromBigEndian<qint16>(meterData + 4 * i + 2);
        qToLittleEndian<qint32>(whole * 1000 + thousandths, out + 4 * i);
    }
    std::memcpy(out + 4 * MeterValueCount, meterData + 4 * MeterValueCount, 4);
    return QByteArray(reinterpret_cast<const char *>(out), MeterDataSize);
}

} // namespace

// Assumes the panel runtime and does not ask currentHost(); code that may run in the editor has to
// pass the host itself.
DriverIppLink::DriverIppLink(QObject *parent)
    : DriverIppLink(PanelRuntime, parent)
{
}

DriverIppLink::DriverIppLink(Host host, QObject *parent)
    : DriverBase(ippLinkIdentity, parent)
    , m_instanceId(instanceCounter.fetchAndAddRelaxed(1))
{
    std::memset(m_rsp, 0, sizeof m_rsp);
    std::memset(m_tx, 0, sizeof m_tx);
    // The prefix sets stay empty here. They are what readBytes(), writeBits() and writeBytes()
    // consult before they connect.
    if (host == Editor)
        return;
    // These sets only decide whether an access connects; the handler is picked separately in the
    // readAddressed and writeAddressed methods. A new address kind has to be added in both places.
    m_readPrefixes = {"METER_CH", "CURTAIN", "AILOOP", "TOGDO", "AIAVG", "AIRAW", "DI", "DO", "DIMMER"};
    m_writePrefixes = {"BROADCASTEVENT", "DO", "CURTAIN", "TOGDO", "LOOPCTRLOUT", "SLAVERESET",
                       "SLAVERESETTODEFAULT", "COMPORTCMD", "DIMMERVALUE"};
    // Looked up only for prefixes that are also in m_writePrefixes, so a trigger has to be listed
    // in both sets.
    m_triggerPrefixes = {"TOGDO", "SLAVERESET", "SLAVERESETTODEFAULT", "COMPORTCMD"};
}

DriverIppLink::Host DriverIppLink::currentHost()
{
    // The property counts as soon as it is set, whatever its value, even false. Without an
    // application object the answer is Editor, so this has to be asked after the object exists and
    // has been marked.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid() ? PanelRuntime : Editor;
}

DriverIppLink::~DriverIppLink()
{
    // A successful load has already dropped its connection, so names are left here only when a
    // load failed partway.
    for (const QString &name : qAsConst(m_connectionNames))
        QSqlDatabase::removeDatabase(name);
}

QByteArray DriverIppLink::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // A failed load ends the access before the channel is connected. m_validBitsLoaded stays
    // false, so the next access tries the load again.
    if (!m_validBitsLoaded && !readDB(channel))
        return QByteArray();

    QByteArray result;
    // Cleared once for the whole access, not once an attempt: connectDevice() sets it, and
    // endAccess() needs to know whether any attempt went to the device.
    m_accessReachesDevice = false;
    // The body may run more than once, so each branch assigns the result afresh and nothing is
    // kept from an earlier attempt.
    runAttempts(channel, [&] {
        if (isByteAccess(command)) {
            result = readBytes(channel, command.address, command.getDataSize());
        } else if (isBitAccess(command)) {
            result = readBits(channel, command.address, command.length);
        } else {
            // connectDevice() was not called on this path, so endAccess() does not count the
            // failure as a connection lost by the device.
            setCommError(tr("invalid data type"));
            channel->disconnect();
            result.clear();
        }
    });
    endAccess(channel);
    if (hasError())
        appendCmdToReadCommError(stationOf(channel), command);
    return result;
}

// Follows the same steps as read(). The result of the last attempt is returned, and true can also
// mean that nothing had to be sent, as for a trigger written with 0.
bool DriverIppLink::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    if (!m_validBitsLoaded && !readDB(channel))
        return false;

    bool written = false;
    m_accessReachesDevice = false;
    runAttempts(channel, [&] {
        if (isByteAccess(command)) {
            written = writeBytes(channel, command.address, data);
        } else if (isBitAccess(command)) {
            written = writeBits(channel, command.address, data, command.length);
        } else {
            setCommError(tr("invalid data type"));
            channel->disconnect();
            written = false;
        }
    });
    endAccess(channel);
    if (hasError())
        appendCmdToWriteCommError(stationOf(channel), command);
    return written;
}

bool DriverIppLink::isConnected(AbstractDeviceInterface *)
{
    // The answer is what endAccess() last recorded, and true before the first access.
    return m_deviceHeldConnection;
}

bool DriverIppLink::connectDevice(AbstractDeviceInterface *channel)
{
    // Set before connecting, so that a failed connection attempt also counts as an access to the
    // device and endAccess() reports the connection as not held.
    m_accessReachesDevice = true;
    return ensureConnected(channel);
}

void DriverIppLink::endAccess(AbstractDeviceInterface *channel)
{
    // Has to be read before the disconnect below. An access that needed no device counts as held;
    // one whose reply failed in recvRsp() finds the channel closed and counts as lost. An
    // exception reply leaves the channel open and so counts as held.
    m_deviceHeldConnection = !m_accessReachesDevice || channel->isConnected();
    channel->disconnect();
}

// Looks up the link's default stations and gathers their used bits in m_validBits. The map is
// emptied first, so bits from a try that failed halfway do not linger. After a failure the SQL
// connection stays registered, and createDBConnection() picks it up again on the next try from the
// same thread.
bool DriverIppLink::readDB(AbstractDeviceInterface *channel)
{
    if (m_validBitsLoaded)
        return true;
    if (!createDBConnection())
        return false;

    const DeviceSetting *device = channel->getDeviceSetting();
    const int linkId = device ? device->linkId : -1;
    QList<LinkIdStationId> stations;
    if (!GetLinkIdAndDefaultStationId(connectionName(), linkId, stations)) {
        setCommError(tr("failed to get default station id"));
        return false;
    }
    // One map for all default stations: each station adds its bits to it.
    m_validBits.clear();
    for (const LinkIdStationId &station : qAsConst(stations)) {
        if (!m_validBits.load(connectionName(), station.linkId, station.stationId)) {
            setCommError(tr("failed to initialize valid bit addresses table"));
            return false;
        }
    }
    // Needed before the first readValidBits(), which carries its search on from the previous hit
    // and so relies on ascending addresses.
    m_validBits.sort();
    m_validBitsLoaded = true;
    // From here on the map in memory answers all lookups, so the database need not stay open.
    dropDBConnection();
    return true;
}

bool DriverIppLink::createDBConnection()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(GetDatabaseName());
        // Read-only mode also makes SQLite fail on a missing file instead of creating an empty
        // one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_connectionNames.insert(name);
    }
    // The false keeps Qt from opening the connection by itself, so the result of open() can be
    // tested here.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen() || db.open())
        return true;
    setCommError(tr("can not open database"));
    return false;
}

void DriverIppLink::dropDBConnection()
{
    const QString name = connectionName();
    // The handle is a temporary that is gone at the end of this statement. Qt requires that no
    // handle to a connection is left when removeDatabase() is called.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    m_connectionNames.remove(name);
}

QString DriverIppLink::connectionName() const
{
    // Driver 3 on a thread with id 0x1a2c gets "DriverIppLink_3_1a2c".
    return QStringLiteral("DriverIppLink_%1_%2")
        .arg(m_instanceId)
        .arg(quintptr(QThread::currentThreadId()), 0, 16);
}

QByteArray DriverIppLink::readBits(AbstractDeviceInterface *channel, const QString &address, int count)
{
    // An address with neither text in it reads as zeros without connecting: 10 bits give 2 zero
    // bytes. The test is case-sensitive and looks anywhere in the address, so TOGDO passes too.
    if (!address.contains(QLatin1String("DO")) && !address.contains(QLatin1String("DI")))
        return QByteArray((count + 7) / 8, '\0');
    if (!connectDevice(channel))
        return QByteArray();
    // Asks for exactly the given range; the map of used bits plays no part in bit reads.
    return readDIDOs(channel, ExtractPrefixSymbol(address), numberOf(address) - 1, count);
}

QByteArray DriverIppLink::readBytes(AbstractDeviceInterface *channel, const QString &address, int length)
{
    const QByteArray prefix = ExtractPrefixSymbol(address.toUpper());
    // A prefix outside the set goes on unconnected; if no branch of readAddressedBytes() matches
    // it, it reads as zeros with no error.
    const bool connects = m_readPrefixes.contains(prefix);
    if (connects && !connectDevice(channel))
        return QByteArray();
    return readAddressedBytes(channel, prefix, address, length);
}

QByteArray DriverIppLink::readAddressedBytes(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                             const QString &address, int length)
{
    const int number = numberOf(address);
    if (prefix == "CURTAIN")
        return readCurtainControlOutput(channel, number - 1, length);
    // Has to stand before the general AI branch: loop values take one byte each, so the length is
    // passed as the count, while the other AI kinds count 16-bit words.
    if (prefix == "AILOOP")
        return readAI(channel, prefix, number - 1, length);
    if (prefix == "DIMMER")
        return readDimmer(channel, number, length);
    // Toggle addresses read back the state of the outputs, just as DO does. Output starts are
    // narrowed to 8 bits, 0 to 255; input starts keep 16.
    if (prefix == "TOGDO")
        return readBytesFromDO(channel, static_cast<unsigned char>(number - 1), length);
    // Rounds up to whole words: 5 bytes ask for 3 words and yield 6 bytes.
    if (prefix.startsWith("AI"))
        return readAI(channel, prefix, number - 1, (length + 1) / 2);
    if (prefix == "DI")
        return readBytesFromDI(channel, static_cast<unsigned short>(number - 1), length);
    if (prefix == "DO")
        return readBytesFromDO(channel, static_cast<unsigned char>(number - 1), length);
    if (!prefix.startsWith("METER_"))
        return QByteArray(length, '\0');
    return readMeterAddress(channel, address, length);
}

bool DriverIppLink::writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data,
                              int count)
{
    const QByteArray prefix = ExtractPrefixSymbol(address.toUpper());
    const bool connects = m_writePrefixes.contains(prefix);
    // A trigger written with 0 or with no data reports success before connecting, so releasing a
    // button on the panel costs no traffic.
    if (connects) {
        // A trigger fires on 1 only.
        if (m_triggerPrefixes.contains(prefix) && (data.isEmpty() || data.at(0) == 0))
            return true;
        if (!connectDevice(channel))
            return false;
    }
    return writeAddressedBits(channel, prefix, address, data, count);
}

// Of these commands only DO passes the data on. For the others the frame itself is the whole
// order, and writeBits() has already seen that the value is not 0.
bool DriverIppLink::writeAddressedBits(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                       const QString &address, const QByteArray &data, int count)
{
    const int number = numberOf(address);
    if (prefix == "SLAVERESETTODEFAULT")
        return slaveReset(channel, ResetToDefault);
    if (prefix == "SLAVERESET")
        return slaveReset(channel, Reset);
    if (prefix == "COMPORTCMD")
        return writeComPortCmd(channel, number);
    if (prefix == "TOGDO")
        return invertDO(channel, number - 1, count);
    if (prefix == "DO")
        return writeDO(channel, number - 1, data, count);
    setCommError(tr("invalid address"));
    return false;
}

bool DriverIppLink::writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data)
{
    const QByteArray prefix = ExtractPrefixSymbol(address.toUpper());
    const bool connects = m_writePrefixes.contains(prefix);
    if (connects && !connectDevice(channel))
        return false;
    return writeAddressedBytes(channel, prefix, address, data);
}

// Unlike a read, a write to an unknown prefix fails with an error. The broadcast takes no number;
// the other three use a zero-based start.
bool DriverIppLink::writeAddressedBytes(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                        const QString &address, const QByteArray &data)
{
    const int number = numberOf(address);
    if (prefix == "BROADCASTEVENT")
        return writeBroadcastEvent(channel, data);
    if (prefix == "LOOPCTRLOUT")
        return loopControlOutputCmd(channel, number - 1, data);
    if (prefix == "DIMMERVALUE")
        return writeDimmerValue(channel, number - 1, data);
    if (prefix == "CURTAIN")
        return writeCurtainControlOutput(channel, number - 1, data);
    setCommError(tr("invalid address"));
    return false;
}

QByteArray DriverIppLink::readDIDOs(AbstractDeviceInterface *channel, const QByteArray &prefix, int start, int count)
{
    const QByteArray upper = prefix.toUpper();
    const unsigned char code = upper.startsWith("DO") || upper.startsWith("TOGDO") ? ReadDO : ReadDI;
    const int length = PackReadCmd(m_tx, stationOf(channel), code, start, count);
    // For 10 bits the reply must announce 2 data bytes and be 4 + 1 + 2 = 7 bytes long.
    // GetBitsFromRsp() is not told the reply's length, so this check has to come first.
    if (!exchange(channel, length, code) || !expectCountedData(BitCountOffset, (wireCount(count) + 7) / 8))
        return QByteArray();
    QByteArray bits((count + 7) / 8, '\0');
    GetBitsFromRsp(m_rsp, reinterpret_cast<unsigned char *>(bits.data()), count);
    return bits;
}

QByteArray DriverIppLink::readBytesFromDO(AbstractDeviceInterface *channel, unsigned short start, int nbytes)
{
    return readValidBits(channel, false, start, nbytes);
}

QByteArray DriverIppLink::readBytesFromDI(AbstractDeviceInterface *channel, unsigned short start, int nbytes)
{
    return readValidBits(channel, true, start, nbytes);
}

// Splits the range into runs of consecutive used addresses and sends one request for each. With
// start 0, one byte and used addresses 0, 1, 2 and 5, it asks for 3 bits from 0 and 1 bit from 5;
// bits 3, 4, 6 and 7 stay zero. If one request fails, the whole read fails and no partial result
// is returned.
QByteArray DriverIppLink::readValidBits(AbstractDeviceInterface *channel, bool inputs, unsigned short start,
                                        int nbytes)
{
    const unsigned char station = stationOf(channel);
    ModbusBitSet *used = m_validBits.find(station);
    // A station with no entry in the map is an error, whereas a known station with no used bits in
    // the range reads as zeros without a request.
    if (!used) {
        const QString text = inputs ? tr("invalid address %1-DI") : tr("invalid address %1-DO");
        setCommError(text.arg(int(station)));
        return QByteArray();
    }

    const QByteArray prefix = inputs ? QByteArrayLiteral("DI") : QByteArrayLiteral("DO");
    QByteArray result(nbytes, '\0');
    // The pending run of used addresses: its first bit in `result`, its first address, its length.
    int runBit = 0;
    unsigned short runAddress = 0;
    int runLength = 0;
    // Sends the pending run, if there is one, and places its bits at their position in the result.
    // Returns false only when the request failed.
    const auto flushRun = [&]() {
        if (runLength == 0)
            return true;
        QByteArray bits = readDIDOs(channel, prefix, runAddress, runLength);
        // A run has at least one bit and so yields at least one byte; an empty array can only mean
        // failure.
        if (bits.isEmpty())
            return false;
        CopyBits(result, bits, runBit, runLength);
        runLength = 0;
        return true;
    };

    int searchFrom = 0;
    for (int i = 0; i < 8 * nbytes; ++i) {
        const auto address = static_cast<unsigned short>(start + i);
        const int hit = inputs ? used->DISetContains(searchFrom, address) : used->DOSetContains(searchFrom, address);
        if (hit >= 0) {
            // The next address is higher, so its search can start behind this hit. A miss leaves
            // the position as it is.
            searchFrom = hit + 1;
            if (runLength == 0) {
                runBit = i;
                runAddress = address;
            }
            ++runLength;
        } else if (!flushRun()) {
            return QByteArray();
        }
    }
    // A run that reaches the end of the range has no unused address after it to flush it.
    if (!flushRun())
        return QByteArray();
    return result;
}

QByteArray DriverIppLink::readAI(AbstractDeviceInterface *channel, const QByteArray &prefix, int start, int count)
{
    const QByteArray upper = prefix.toUpper();
    // AIRAW and other AI prefixes share the last kind.
    const AIKind kind = upper == "AILOOP" ? LoopInputsAndDimmers : upper == "AIAVG" ? AveragedInputs : OtherInputs;
    const int length = PackReadAICmd(m_tx, stationOf(channel), kind, start, count);
    // Loop values take one byte each, the others two. The reply's count field is a single byte, so
    // the expected count is capped: 10 words give 20, 200 words give 255 instead of 400.
    const int dataSize = kind == LoopInputsAndDimmers ? wireCount(count) : qMin(2 * wireCount(count), 0xFF);
    if (!exchange(channel, length, ReadAI) || !expectCountedData(AICountOffset, dataSize))
        return QByteArray();
    if (kind == LoopInputsAndDimmers)
        return responseBytes(AIByteDataOffset, count);
    // A negative count is treated as 0 and gives an empty array.
    QByteArray words(2 * qMax(count, 0), '\0');
    if (count > 0)
        GetWordsFromReadAIRsp(m_rsp, reinterpret_cast<unsigned char *>(words.data()), count);
    return words;
}

QByteArray DriverIppLink::readDimmer(AbstractDeviceInterface *channel, int start, int count)
{
    // Dimmers are read with the same request as AILOOP, but their number arrives without 1
    // subtracted: DIMMER number 5 asks for the same start as AILOOP number 6.
    return readAI(channel, QByteArrayLiteral("AILOOP"), start, count);
}

QByteArray DriverIppLink::readCurtainControlOutput(AbstractDeviceInterface *channel, int start, int count)
{
    // The reply packs four values into a byte, so 5 values need 2 data bytes. The result holds one
    // byte for each value.
    const int length = PackReadCmd(m_tx, stationOf(channel), ReadCurtainOutput, start, count);
    if (!exchange(channel, length, ReadCurtainOutput)
        || !expectCountedData(BitCountOffset, (wireCount(count) + 3) / 4))
        return QByteArray();
    QByteArray values(qMax(count, 0), '\0');
    GetBytesFromReadCurtainOutputRsp(m_rsp, reinterpret_cast<unsigned char *>(values.data()), count);
    return values;
}

QByteArray DriverIppLink::readMeterAddress(AbstractDeviceInterface *channel, const QString &address, int length)
{
    // "METER_CH<meter>_<item>"
    const QStringList parts = address.split(QLatin1Char('_'));
    // "METER_CH2_5" splits into "METER", "CH2" and "5", giving meter 2 and item 5, neither reduced
    // by 1. A part that is not a number reads as 0.
    if (parts.size() < 3) {
        setCommError(tr("invalid address"));
        return QByteArray();
    }
    return readMeter(channel, parts.at(1).mid(2).toInt(), parts.at(2).toInt(), length);
}

// Fetches the meter's whole record whatever the item, then cuts out the wanted bytes. Items are 4
// bytes wide and count from 0: item 2 with length 4 returns bytes 8 to 11, the third value.
QByteArray DriverIppLink::readMeter(AbstractDeviceInterface *channel, int meter, int item, int length)
{
    const int requestLength = PackReadMeterCmd(m_tx, stationOf(channel), meter);
    if (!exchange(channel, requestLength, ReadMeter) || !expectResponseSize(MeterDataOffset + MeterDataSize))
        return QByteArray();
    const QByteArray record = meterRecord(m_rsp + MeterDataOffset);
    // Bytes past the record read as zero.
    QByteArray result(qMax(length, 0), '\0');
    // Computed in 64 bits so that a large item number cannot overflow. Positions before the record
    // are skipped as well and stay zero.
    const qint64 first = 4 * qint64(item);
    for (int i = 0; i < result.size(); ++i) {
        const qint64 at = first + i;
        if (at >= 0 && at < record.size())
            result[i] = record.at(int(at));
    }
    return result;
}

bool DriverIppLink::writeDO(AbstractDeviceInterface *channel, int start, const QByteArray &data, int count)
{
    // The packer gets a bit count but no data size, so the array must hold all the bytes that
    // count implies: 10 bits need 2. Bits missing from the data go out as 0.
    const QByteArray bits = padded(data, ((count & 0xFF) + 7) / 8);
    const int length = PackWriteDOCmd(m_tx, stationOf(channel), start, count, bytesOf(bits));
    return exchange(channel, length, WriteDO);
}

bool DriverIppLink::invertDO(AbstractDeviceInterface *channel, int start, int count)
{
    const int length = PackInvertDOCmd(m_tx, stationOf(channel), start, count);
    return exchange(channel, length, InvertDO);
}

bool DriverIppLink::writeDimmerValue(AbstractDeviceInterface *channel, int start, const QByteArray &data)
{
    // The count sent is the number of 16-bit values after this conversion, not the number of bytes
    // passed in.
    const QByteArray values = To16bitsData(data);
    const int length = PackWriteDimmerValueCmd(m_tx, stationOf(channel), start, values.size() / 2, bytesOf(values));
    return exchange(channel, length, WriteAnalogOutput);
}

bool DriverIppLink::loopControlOutputCmd(AbstractDeviceInterface *channel, int start, const QByteArray &data)
{
    // Each data byte is one output's value, so the size serves as the count. The reply carries the
    // same function code as a dimmer write.
    const int length = PackLoopControlOutputCmd(m_tx, stationOf(channel), start, data.size(), bytesOf(data));
    return exchange(channel, length, WriteAnalogOutput);
}

bool DriverIppLink::writeCurtainControlOutput(AbstractDeviceInterface *channel, int start, const QByteArray &data)
{
    const int length = PackWriteCurtainControlOutputCmd(m_tx, stationOf(channel), start, data.size(), bytesOf(data));
    return exchange(channel, length, WriteCurtainOutput);
}

bool DriverIppLink::writeBroadcastEvent(AbstractDeviceInterface *channel, const QByteArray &data)
{
    // Extra bytes are cut off and short data is padded before the order is reversed, so the
    // padding ends up in front: with a size of 4, 01 02 would become 00 00 02 01.
    const QByteArray event = reverseArray(padded(data.left(EventSize), EventSize));
    const int length = PackBroadcaseEvent(m_tx, stationOf(channel), bytesOf(event));
    return exchange(channel, length, BroadcastEvent);
}

bool DriverIppLink::slaveReset(AbstractDeviceInterface *channel, int mode)
{
    const int length = PackSlaveResetCmd(m_tx, stationOf(channel), mode);
    return exchange(channel, length, SlaveReset);
}

bool DriverIppLink::writeComPortCmd(AbstractDeviceInterface *channel, int number)
{
    QByteArray command;
    // Success guarantees at least two bytes, so the port byte exists and at least one byte is left
    // to send.
    if (!getComPortCmd(number, command))
        return false;
    // The first byte names the port; the rest goes out on it.
    const int length = PackComPortDirectCmd(m_tx, stationOf(channel), static_cast<unsigned char>(command.at(0)),
                                            command.size() - 1, bytesOf(command) + 1);
    return exchange(channel, length, ComPortDirect);
}

// Builds the command from recipe data on first use and caches it for the life of the driver;
// recipe values changed later are not picked up. Two recipes of three fields give six bytes, the
// first of which is the port. A failure is not cached, so the next call reads the recipes again.
bool DriverIppLink::getComPortCmd(int number, QByteArray &bytes)
{
    const auto cached = m_comPortCommands.constFind(number);
    if (cached != m_comPortCommands.constEnd()) {
        bytes = cached.value();
        return true;
    }

    // Command n is the recipe group n: every recipe's fields, one byte each, in order.
    RecipeMacroSource *recipes = RecipeMacroSource::current();
    const int recipeCount = recipes->getRecipeItemNum(number);
    const int fieldCount = recipes->getRecipeFieldNum(number);
    QByteArray collected;
    for (int recipe = 0; recipe < recipeCount; ++recipe) {
        QList<QByteArray> values;
        recipes->getRecipeValue(number, recipe, 0, values, 1, fieldCount, 1);
        for (const QByteArray &value : qAsConst(values))
            collected += value.left(1);
    }
    // The port byte alone is no command. Empty fields add no byte, so the total can be smaller
    // than recipes times fields.
    if (collected.size() < 2) {
        setCommError(tr("invalid COM port command"));
        return false;
    }
    m_comPortCommands.insert(number, collected);
    bytes = collected;
    return true;
}

bool DriverIppLink::exchange(AbstractDeviceInterface *channel, int requestLength, unsigned char code)
{
    // Frames carry no request number: whatever is still waiting (a reply
    // the device sent twice, say) would pass for the answer to this one.
    channel->configure(IOCTL_FLUSH, 0);
    if (channel->write(reinterpret_cast<char *>(m_tx), requestLength) < requestLength) {
        setCommError(channel->getLastError());
        return false;
    }
    // The code is examined only once a whole frame has arrived. The size of the data behind it is
    // left to the caller, since it depends on the request.
    return recvRsp(channel) && checkException(code);
}

bool DriverIppLink::recvRsp(AbstractDeviceInterface *channel)
{
    // A reply that does not come whole, or whose header is not this
    // station's, leaves the stream in doubt: the connection closes, and the
    // link paces the next one.
    resetRspBuf();
    char *buffer = reinterpret_cast<char *>(m_rsp);
    // The header is read by itself because it tells how many bytes follow.
    if (channel->read(buffer, HeaderSize) != HeaderSize)
        return failAndDisconnect(channel, channel->getLastError());
    m_rspLen = HeaderSize;

    unsigned char station = 0;
    unsigned short length = 0;
    UnpackHeader(m_rsp, station, length);
    // A zero length is refused because checkException() reads the first byte behind the header;
    // the upper limit keeps the next read inside m_rsp.
    if (station != stationOf(channel) || length == 0 || length > BufferSize - HeaderSize)
        return failAndDisconnect(channel, tr("invalid response"));
    const int received = channel->read(buffer + HeaderSize, length);
    // Counted before the check, so that bytes of a broken reply are also wiped by the next
    // resetRspBuf(). An error return below zero adds nothing.
    m_rspLen += qMax(received, 0);
    if (received != length)
        return failAndDisconnect(channel, channel->getLastError());
    return true;
}

bool DriverIppLink::checkException(unsigned char code)
{
    // The frame has been read whole by now, so neither kind of mismatch closes the connection. An
    // exception byte of 0A is reported as "exception code = 0AH".
    const unsigned char answered = m_rsp[HeaderSize];
    if (answered == code)
        return true;
    // An exception, whatever its code, is the device's answer to this
    // request alone.
    if (answered == (code | ExceptionFlag))
        setAddressRefused(tr("exception code = %1H").arg(QString::asprintf("%02X", m_rsp[ExceptionCodeOffset])));
    else
        setCommError(tr("invalid response"));
    return false;
}

bool DriverIppLink::expectResponseSize(int size)
{
    // The match is exact: a longer reply is refused just like a shorter one.
    if (m_rspLen == size)
        return true;
    setCommError(tr("invalid response"));
    return false;
}

bool DriverIppLink::expectCountedData(int countOffset, int count)
{
    // The total size is checked first, so the count byte read below is known to belong to this
    // reply.
    if (!expectResponseSize(countOffset + 1 + count))
        return false;
    if (m_rsp[countOffset] == count)
        return true;
    setCommError(tr("invalid response"));
    return false;
}

QByteArray DriverIppLink::responseBytes(int offset, int count) const
{
    QByteArray bytes(qMax(count, 0), '\0');
    // With 9 bytes received, offset 6 and count 5, 3 bytes are copied and 2 stay zero. An offset
    // past the end copies nothing.
    const int carried = qBound(0, m_rspLen - offset, bytes.size());
    if (carried > 0)
        std::memcpy(bytes.data(), m_rsp + offset, size_t(carried));
    return bytes;
}

void DriverIppLink::appendCmdToReadCommError(unsigned char station, const CommunicatorCommand &command)
{
    // Indexed by the numeric data type, so the order of the texts has to follow the enumerators
    // from BitType to DWordType. The texts are only marked for translation here; prependCommand()
    // translates them.
    static const char *const forms[] = {
        QT_TR_NOOP("read %1 bit(s) from %2-%3> "),
        QT_TR_NOOP("read %1 byte(s) from %2-%3> "),
        QT_TR_NOOP("read %1 word(s) from %2-%3> "),
        QT_TR_NOOP("read %1 dword(s) from %2-%3> "),
    };
    prependCommand(forms, QT_TR_NOOP("read %1-%2> "), station, command);
}

void DriverIppLink::appendCmdToWriteCommError(unsigned char station, const CommunicatorCommand &command)
{
    static const char *const forms[] = {
        QT_TR_NOOP("write %1 bit(s) to %2-%3> "),
        QT_TR_NOOP("write %1 byte(s) to %2-%3> "),
        QT_TR_NOOP("write %1 word(s) to %2-%3> "),
        QT_TR_NOOP("write %1 dword(s) to %2-%3> "),
    };
    prependCommand(forms, QT_TR_NOOP("write %1-%2> "), station, command);
}

void DriverIppLink::prependCommand(const char *const sizedForms[4], const char *shortForm, unsigned char station,
                                   const CommunicatorCommand &command)
{
    // Only once: a text that already names its command keeps it.
    if (getLastError().contains(QLatin1Char('>')))
        return;
    const int type = command.dataType;
    // A failed read might end up as "read 8 bit(s) from 1-DO1> exception code = 02H". The values
    // are filled in by a single arg() call, so a percent sign in the address is not taken for a
    // placeholder.
    const QString prefix = type >= CommunicatorCommand::BitType && type <= CommunicatorCommand::DWordType
        ? tr(sizedForms[type]).arg(QString::number(command.length), QString::number(station), command.address)
        : tr(shortForm).arg(QString::number(station), command.address);
    prependToLastError(prefix);
}

void DriverIppLink::resetRspBuf()
{
    // Wipes just the bytes counted in m_rspLen, so the length may be set to zero only afterwards.
    std::memset(m_rsp, 0, size_t(m_rspLen));
    resetRspLen();
}
