/*
 * Serves the reads and writes of a link's tags. The first access loads the register table and
 * retries from the project and starts the polling thread, through which register and bit accesses
 * then go, bits as whole 32-bit registers; VVT_ tags go to the exporter, and a few named tags are
 * answered on the spot. The optional `why` tells two kinds of callers apart: with it, a transfer
 * gets its failure text there and may wait or queue; without it, the link's access reports through
 * the driver's error state.
 */
#include "driveryamatakedmc.h"

#include "csvimexporter.h"
#include "dmc50pollingthread.h"
#include "drivertools.h"
#include "projectlookup.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

const DriverIdentity Identity = {
    "YamatakeDmc",
    "Yamatake",
    "1.0.0",
    DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,38400,EVEN,8,1",
    {DEVICE_RS485, "COM2", 38400, 8, 0, 2},
    {9000, 1, 1, 20},
    1024,
    1024,
    1024,
};

// The link's tags that name registers; the driver's own names other than
// LOWLATENCY stay out of the table.
const char AddressQuery[] = "SELECT address FROM custom_tag_table WHERE connector_id = ? "
                            "AND address NOT LIKE '%INITDRV0' AND address NOT LIKE 'WRITE_QUE_SIZE%' "
                            "AND address NOT LIKE 'VVT_%';";

bool isRegisterRoad(int type)
{
    return type == CommunicatorCommand::ByteType || type == CommunicatorCommand::WordType
        || type == CommunicatorCommand::DWordType || type == CommunicatorCommand::BlockType;
}

bool isBitRoad(int type)
{
    return type == CommunicatorCommand::BitType || type == CommunicatorCommand::BitRunType;
}

QString hex8(quint32 value)
{
    // 0x1000 becomes "00001000".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// The project database on a read-only connection of its own, for as long
// as the object lives.
class ProjectConnection
{
public:
    // Connection names are shared by the whole application, and adding one that exists replaces
    // it; the UUID keeps two objects from closing each other's.
    ProjectConnection()
        : m_name(QStringLiteral("yamatake_dmc_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // The handle is local, so none is left when the destructor removes the connection, which
        // Qt requires.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(GetDatabaseName());
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = database.open();
    }
    ~ProjectConnection()
    {
        // `false` keeps database() from trying to open a connection that could not be opened
        // before. The temporary handle is gone by the end of this statement, in time for the
        // removal.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }

private:
    QString m_name;
    bool m_open = false;
};

} // namespace

DriverYamatakeDmc::DriverYamatakeDmc()
    : DriverBase(Identity)
{
}

DriverYamatakeDmc::~DriverYamatakeDmc()
{
    // The exporter was handed this driver, so it goes while the thread and the table still exist.
    endTransfer();
}

void DriverYamatakeDmc::endTransfer()
{
    // The flag is cleared after the exporter is gone, so that reads are let through again whatever
    // its end does.
    m_exporter.reset();
    m_transferBusy = false;
}

CSVImExporter *DriverYamatakeDmc::exporter()
{
    // Made at the first VVT_ access. read and write call ensureInitialized before, so the table
    // whose addresses are handed over here is loaded by then.
    if (!m_exporter) {
        m_exporter = std::make_unique<CSVImExporter>();
        m_exporter->addValidAddresses(m_table.naAddresses());
        m_exporter->attachDriver(this);
    }
    return m_exporter.get();
}

void DriverYamatakeDmc::fail(const QString &text, QString *why)
{
    if (why)
        *why = text;
    else
        setCommError(text);
}

void DriverYamatakeDmc::refuse(const QString &text, QString *why)
{
    // A refusal means that the station did answer, so the link's accesses report it apart from a
    // communication error; with `why` the two differ in their text alone.
    if (why)
        *why = text;
    else
        setAddressRefused(text);
}

bool DriverYamatakeDmc::answered(PollingThread::Answer answer, const QString &reason, quint8 station, quint32 start,
                                 QString *why)
{
    switch (answer) {
    case PollingThread::Answer::Values:
        return true;
    case PollingThread::Answer::Refused:
        refuse(reason, why);
        return false;
    case PollingThread::Answer::StationFailed:
        fail(reason, why);
        return false;
    case PollingThread::Answer::Late:
        fail(QStringLiteral("read station id#%1 start address %2:values did not arrive in time")
                 .arg(station)
                 .arg(hex8(start)),
             why);
        return false;
    }
    return false;
}

bool DriverYamatakeDmc::validation(const QString &)
{
    return false;
}

void DriverYamatakeDmc::releaseChannel(AbstractDeviceInterface *)
{
    // A transfer's jobs use the thread and the channel: they end first.
    endTransfer();
    m_thread.reset();
}

void DriverYamatakeDmc::setSessionCommand(QList<CommunicatorCommand> commands)
{
    // An empty list is ignored and does not clear commands set before.
    if (commands.isEmpty())
        return;
    // Without a thread the commands wait for startPollingThread, and a later call replaces those
    // waiting.
    if (m_thread)
        m_thread->setSessionCommands(commands);
    else
        m_pendingSessionCommands = commands;
}

void DriverYamatakeDmc::clearSessionCommand()
{
    if (m_thread)
        m_thread->raiseFlags(PollingThread::SessionCleared);
}

QByteArray DriverYamatakeDmc::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!ensureInitialized(channel))
        return QByteArray();
    // Needs the table, default station and retries that ensureInitialized loaded, so it cannot
    // come first.
    startPollingThread(channel);
    const QString &address = command.address;
    const quint8 station = quint8(channel->getStationId());
    // The named tags are answered ahead of clearError, so reading one leaves the error of the last
    // register access in place.
    if (Dmc50Address::isNamed(address, "INITDRV") || Dmc50Address::isNamed(address, "LOWLATENCY"))
        return QByteArray(command.getDataSize(), '\0');
    if (Dmc50Address::isNamed(address, "VVT_")) {
        QByteArray bytes(command.getDataSize(), '\0');
        exporter()->readTransferTag(command, bytes);
        return bytes;
    }
    if (Dmc50Address::isNamed(address, "WRITE_QUE_SIZE"))
        return queueSizeValue(station, command);
    // During a transfer the link's register and bit reads come back empty at once, with no error
    // set, while the tags above are still answered.
    if (m_transferBusy)
        return QByteArray();

    clearError();
    if (isBitRoad(command.dataType))
        return readBits(station, address, command.length);
    if (!isRegisterRoad(command.dataType))
        return QByteArray();
    const int size = GetSafeDataLen(command);
    quint32 start = 0;
    if (!Dmc50Address::parseRegister(address, start)) {
        setCommError(QStringLiteral("invalid address %1").arg(address));
        return QByteArray();
    }
    // Rounded up to whole registers and cut afterwards: 6 bytes take 2 registers, and the first 6
    // of their 8 bytes are returned.
    QByteArray bytes = readDwords(station, start, (size + 3) / 4);
    return bytes.isEmpty() ? bytes : bytes.left(size);
}

bool DriverYamatakeDmc::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    if (!ensureInitialized(channel))
        return false;
    startPollingThread(channel);
    const QString &address = command.address;
    // Writes to these names are accepted and have no effect here.
    if (Dmc50Address::isNamed(address, "INITDRV") || Dmc50Address::isNamed(address, "WRITE_QUE_SIZE")
        || Dmc50Address::isNamed(address, "LOWLATENCY"))
        return true;
    const quint8 station = quint8(channel->getStationId());
    // `true` says that the tag was passed to the exporter, not that what it set off went well.
    if (Dmc50Address::isNamed(address, "VVT_")) {
        exporter()->writeTransferTag(command, data, station);
        return true;
    }
    clearError();
    // Nothing is queued for a station that does not answer; the thread's
    // text says why. A write the station leaves unanswered goes out again in
    // the thread's next rounds, within the station's retries.
    if (m_thread->hasError(station)) {
        setCommError(m_thread->lastError(station));
        return false;
    }
    return writeOnce(station, command, data);
}

bool DriverYamatakeDmc::writeOnce(quint8 station, const CommunicatorCommand &command, const QByteArray &data)
{
    if (isBitRoad(command.dataType))
        return writeBits(station, command.address, data, command.length);
    if (!isRegisterRoad(command.dataType))
        return false;
    quint32 address = 0;
    if (!Dmc50Address::parseRegister(command.address, address)) {
        setCommError(QStringLiteral("invalid address %1").arg(command.address));
        return false;
    }
    // writeDwords takes four bytes for each register, so the data is brought to that width first.
    return writeDwords(station, address, To32bitsData(ToSafeData(command, data)));
}

bool DriverYamatakeDmc::ensureInitialized(AbstractDeviceInterface *channel)
{
    // Only success is remembered: after a failed load the next access tries again.
    if (m_initialized)
        return true;
    m_initialized = loadProject(channel);
    return m_initialized;
}

bool DriverYamatakeDmc::loadProject(AbstractDeviceInterface *channel)
{
    // Declared before the query, so that it is destroyed after it; the connection must not be
    // removed while a query still uses it.
    ProjectConnection connection;
    if (!connection.isOpen()) {
        setCommError(QStringLiteral("can not open database"));
        return false;
    }
    const DeviceSetting *setting = channel->getDeviceSetting();
    int linkId = 0;
    unsigned char defaultStation = 0;
    if (!setting
        || !GetLinkIdAndDefaultStationId(connection.name(), DevStrToHmiPort(setting->portName), linkId,
                                         defaultStation)) {
        setCommError(QStringLiteral("failed to get default station id"));
        return false;
    }
    // Station 0 names no controller on the line.
    if (defaultStation == 0) {
        setCommError(QStringLiteral("invalid default station id 0"));
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(connection.name()));
    query.prepare(QLatin1String(AddressQuery));
    query.addBindValue(linkId);
    QStringList rows;
    if (query.exec()) {
        while (query.next())
            rows.append(query.value(0).toString());
    }
    // isActive tells a query that failed from one that found no rows; whether an empty list will
    // do is left to the table's load.
    if (!query.isActive() || !m_table.load(rows, defaultStation)) {
        setCommError(QStringLiteral("failed to initialize valid addresses table"));
        return false;
    }
    // Kept for startPollingThread, which gives this station's retries to stations without their
    // own.
    m_defaultStation = defaultStation;
    m_retries.byStation = GetStationRetries(connection.name(), linkId);
    return true;
}

// Does nothing once a thread exists; after releaseChannel the next access makes a new one. If even
// the default station has no retries of its own, the channel's count, a negative number taken as
// 0.
void DriverYamatakeDmc::startPollingThread(AbstractDeviceInterface *channel)
{
    if (m_thread)
        return;
    // A station without a node of its own has the default station's.
    m_retries.others = m_retries.byStation.value(m_defaultStation, qMax(channel->getRetryTimes(), 0));
    m_thread = std::make_unique<PollingThread>(channel, m_table, m_defaultStation, m_retries);
    // Session commands and low-latency stations are handed over before the start, so that the
    // thread has them from its first round.
    if (!m_pendingSessionCommands.isEmpty()) {
        m_thread->setSessionCommands(m_pendingSessionCommands);
        m_pendingSessionCommands.clear();
    }
    m_thread->setLowLatencyStations(m_table.lowLatencyStations());
    // Without its thread nothing is polled: tried again at the next access.
    if (!startThread(m_thread.get(), QStringLiteral("polling")))
        m_thread.reset();
}

// Has to pass before a buffer is sized or a count narrowed to int: `n` comes in 64 bits, so a huge
// bit count fails here and does not wrap into a small one.
bool DriverYamatakeDmc::checkRun(quint8 station, quint32 start, quint64 n, QString *why)
{
    if (n < 1 || n > MaxRegistersPerAccess) {
        fail(QStringLiteral("%1 registers from %2: outside 1 to %3 per access")
                 .arg(n)
                 .arg(hex8(start))
                 .arg(MaxRegistersPerAccess),
             why);
        return false;
    }
    // A station without any registers is an error, whereas a single undefined register of a known
    // station merely reads as zero in readDwords.
    if (!m_table.hasStation(station)) {
        fail(QStringLiteral("station id#%1 has no registers in the project").arg(station), why);
        return false;
    }
    return true;
}

QByteArray DriverYamatakeDmc::readDwords(quint8 station, quint32 start, int n, QString *why)
{
    // A negative `n` is passed on as 0 and fails the range check, where a plain cast would put a
    // huge number in the message.
    if (!m_thread || !checkRun(station, start, quint64(qMax(n, 0)), why))
        return QByteArray();
    // `indexes` holds the place of each address in the run. From 0x1000 with `n` 4 and 0x1002
    // undefined, the addresses are 0x1000, 0x1001 and 0x1003 and the indexes 0, 1 and 3, so the
    // gap keeps its zeros.
    QVector<quint32> addresses;
    QVector<int> indexes;
    addresses.reserve(CPL_MAX_NUM_OF_ADDRESSES);
    indexes.reserve(CPL_MAX_NUM_OF_ADDRESSES);
    for (int i = 0; i < n; ++i) {
        if (m_table.contains(station, start + quint32(i))) {
            addresses.append(start + quint32(i));
            indexes.append(i);
        }
    }
    // Registers the project does not define for the station read as zero.
    QByteArray bytes(4 * n, '\0');
    // With nothing defined in the run, the zeros are returned without asking the thread.
    if (addresses.isEmpty())
        return bytes;
    // The transfer's own thread may wait for the controller; the link's
    // reads may not.
    QString reason;
    const PollingThread::Answer answer =
        m_thread->readRegisters(station, addresses, indexes, bytes, reason,
                                why ? PollingThread::Patience::WaitForStation : PollingThread::Patience::FailAtOnce);
    // An empty array is the sign of failure. It can't be mistaken for values, because checkRun
    // lets no run of 0 registers through.
    return answered(answer, reason, station, start, why) ? bytes : QByteArray();
}

bool DriverYamatakeDmc::writeDwords(quint8 station, quint32 address, const QByteArray &bytes, QString *why)
{
    const int n = bytes.size() / 4;
    if (!m_thread || !checkRun(station, address, quint64(n), why))
        return false;
    QVector<CplAddrArg> pairs;
    pairs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const quint32 at = address + quint32(i);
        // Unlike a read, a write fails as a whole on one undefined register. The pairs are
        // collected before any is handed on, so nothing of the run is sent.
        if (!m_table.contains(station, at)) {
            fail(QStringLiteral("write station id#%1 address %2 is not in the project").arg(station).arg(hex8(at)), why);
            return false;
        }
        pairs.append({at, quint32(QByteArrayToInt(bytes.mid(4 * i, 4)))});
    }
    // The transfer's writes are queued and counted when lost; the link's
    // are made once the controller took them.
    QString reason;
    switch (why ? m_thread->enqueueWrite(station, pairs) : m_thread->writeAndWait(station, pairs, reason)) {
    // Queued promises no more than a place in the queue; pairs that never reach the controller
    // show up later in lostWrites.
    case PollingThread::WriteResult::Queued:
    case PollingThread::WriteResult::Written:
        return true;
    case PollingThread::WriteResult::Refused:
        refuse(reason, why);
        return false;
    case PollingThread::WriteResult::NotAnswered:
        fail(reason, why);
        return false;
    // Here the text comes from the thread's record of the station, not from `reason`.
    case PollingThread::WriteResult::InError:
        fail(m_thread->lastError(station), why);
        return false;
    case PollingThread::WriteResult::QueueFull:
        fail(QStringLiteral("write station id#%1 address %2:write queue full (%3 pairs waiting, at most %4)")
                 .arg(station)
                 .arg(hex8(address))
                 .arg(m_thread->writeQueueSize(station))
                 .arg(Dmc50WriteQueue::MaxPairsPerStation),
             why);
        return false;
    }
    return false;
}

QByteArray DriverYamatakeDmc::readBits(quint8 station, const QString &address, int count)
{
    quint32 start = 0;
    quint32 bit = 0;
    if (!Dmc50Address::parseBit(address, start, bit) || count < 1) {
        setCommError(QStringLiteral("invalid bit address %1").arg(address));
        return QByteArray();
    }
    // Bit 30 with `count` 4 ends at bit 33: 33 / 32 + 1 = 2 registers. The sum is made in 64 bits
    // so that a large count can't overflow it.
    const quint64 n = (quint64(bit) + quint64(count) - 1) / 32 + 1;
    if (!checkRun(station, start, n))
        return QByteArray();
    QByteArray bytes = readDwords(station, start, int(n));
    if (bytes.isEmpty())
        return bytes;
    // The shift brings the first wanted bit to bit 0. It has to come before the cut to `count`,
    // which would otherwise drop bits still to be moved down.
    RightShiftNBits(bytes, int(bit));
    FitBitArray(bytes, count);
    clearUnnecessaryBits(bytes, count);
    return bytes;
}

// Gets the present values of the registers a bit write touches. An undefined one fails here before
// the controller is asked, since writeDwords would turn the run down anyway.
QByteArray DriverYamatakeDmc::registersToChange(quint8 station, quint32 start, int n)
{
    QVector<quint32> addresses;
    for (int i = 0; i < n; ++i) {
        const quint32 at = start + quint32(i);
        if (!m_table.contains(station, at)) {
            setCommError(QStringLiteral("write station id#%1 address %2 is not in the project").arg(station).arg(hex8(at)));
            return QByteArray();
        }
        addresses.append(at);
    }
    // The run has no gaps at this point, so address i belongs to the four bytes from 4 * i and no
    // indexes are needed.
    QByteArray bytes(4 * n, '\0');
    QString reason;
    const PollingThread::Answer answer = m_thread->readForChange(station, addresses, bytes, reason);
    return answered(answer, reason, station, start, nullptr) ? bytes : QByteArray();
}

bool DriverYamatakeDmc::writeBits(quint8 station, const QString &address, const QByteArray &bits, int count)
{
    quint32 start = 0;
    quint32 bit = 0;
    if (!Dmc50Address::parseBit(address, start, bit) || count < 1) {
        setCommError(QStringLiteral("invalid bit address %1").arg(address));
        return false;
    }
    const quint64 n = (quint64(bit) + quint64(count) - 1) / 32 + 1;
    if (!checkRun(station, start, n))
        return false;
    // The controller takes whole registers, so the bits around the wanted ones have to be read
    // first and written back with them.
    QByteArray registers = registersToChange(station, start, int(n));
    if (registers.isEmpty())
        return false;
    // Bit 30 with `count` 4 sets bits 30 to 33 of the array, the last two of them in the second
    // register.
    for (int i = 0; i < count; ++i)
        setBit(registers, int(bit) + i, getBit(bits, i));
    // Called without `why`, so it waits for the controller's answer to the changed registers.
    return writeDwords(station, start, registers);
}

int DriverYamatakeDmc::writeQueueSize(quint8 station) const
{
    return m_thread ? m_thread->writeQueueSize(station) : 0;
}

quint64 DriverYamatakeDmc::lostWrites(quint8 station) const
{
    // Without a thread no write was queued that could be lost.
    return m_thread ? m_thread->lostWrites(station) : 0;
}

QByteArray DriverYamatakeDmc::queueSizeValue(quint8 station, const CommunicatorCommand &command) const
{
    // At least two bytes, so that both assignments stay inside the array even if the command asks
    // for fewer; the surplus is cut at the end. A size of 768 (0x300) gives the bytes 00 03, and
    // the queue's bound of 4096 fits in the two.
    QByteArray bytes(qMax(command.getDataSize(), 2), '\0');
    const int size = writeQueueSize(station);
    bytes[0] = char(size & 0xFF);
    bytes[1] = char(size >> 8 & 0xFF);
    return bytes.left(command.getDataSize());
}
