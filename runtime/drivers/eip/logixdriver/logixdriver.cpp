/*
 * Serves reads and writes for a Logix controller through a worker thread: a read takes the
 * worker's cached value where it can and otherwise sends a command line over the command pipe.
 * Each access loads the project's array definitions, makes sure a worker exists and looks at its
 * error state, in that order. The session list tells the worker which tags to poll, and its
 * entries must use the same tag and count keys as the later cache lookups. A list or address that
 * arrives before the worker is kept and handed over when it starts, with m_handover guarding that
 * step.
 */
#include "logixdriver.h"

#include "abstractdeviceinterface.h"
#include "ciphooks.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "lgxpipe.h"
#include "logixprojectrows.h"
#include "projectlookup.h"

#include <QAtomicInt>
#include <QDebug>

namespace {

constexpr unsigned long defaultTimeoutMs = 3000;
// Lines of earlier, timed-out commands a reply may have to pass.
constexpr int staleLinesSkipped = 4;
// The worker's thread, as a refusal names it.
const QString SessionThread = QStringLiteral("session");

// Unique per driver object in the process: each plug-in library has a
// counter of its own, so its name is part of the connection's.
QString nextConnectionName(const char *driverName)
{
    // The atomic step gives two drivers built at the same time different numbers. It returns the
    // old value, so 1 is added and the first name ends in 1.
    static QAtomicInt counter;
    return QStringLiteral("%1 %2").arg(QLatin1String(driverName)).arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Whether one of the lines is a reply carrying `tid`.
bool holdsReplyFor(const QByteArray &text, quint16 tid)
{
    for (const QByteArray &line : text.split('\n')) {
        bool ok = false;
        // The ok test matters for TID 0000, which comes after FFFF: a missing or unreadable field
        // also converts to 0 and would otherwise match. The command code is not compared here; the
        // decoders do that.
        if (line.split('\t').value(1).toUShort(&ok, 16) == tid && ok)
            return true;
    }
    return false;
}

} // namespace

// The array pattern must capture, in this order, the prefix, the name with its indices, the array
// name and the index list, because matchArrayElement reads groups 1 to 4.
LogixDriver::LogixDriver(const DriverIdentity &identity, const LogixTypeTable &types, const char *arrayPattern,
                         QObject *parent)
    : DriverBase(identity, parent)
    , m_types(types)
    , m_array(LogixAddress::pattern(arrayPattern))
    , m_connectionName(nextConnectionName(identity.name))
{
}

LogixDriver::~LogixDriver()
{
    if (!m_worker)
        return;
    // The thread must have ended before its objects go. The pipe client holds a reference to the
    // worker's pipes, so it is released before the worker.
    m_worker->stop();
    m_worker->wait();
    m_pipes.reset();
    m_worker.reset();
}

bool LogixDriver::readDB(AbstractDeviceInterface *channel)
{
    // Rows are loaded once per driver. A failed load leaves the flag unset, so the next access
    // tries again.
    if (m_definitionsLoaded)
        return true;
    const DeviceSetting *setting = channel->getDeviceSetting();
    const LogixProjectRows rows =
        LogixProjectRows::load(GetDatabaseName(), m_connectionName, setting ? setting->linkId : -1);
    switch (rows.status) {
    case LogixProjectRows::CannotOpen: setCommError(QStringLiteral("can not open database")); return false;
    case LogixProjectRows::QueryFailed:
        setCommError(QStringLiteral("failed to initialize array definition table"));
        return false;
    case LogixProjectRows::Loaded: break;
    }
    for (const QString &row : rows.addresses) {
        QString name;
        LgxArrayDef def;
        // A row that is not an array definition is skipped and does not fail the load.
        if (parseArrayDefinition(row, name, def))
            m_arrayDefs.insert(name, def);
    }
    rowsLoaded(rows.cpuSlot());
    m_definitionsLoaded = true;
    return true;
}

bool LogixDriver::initWorker(AbstractDeviceInterface *channel)
{
    if (m_worker)
        return true;
    // Within a second of a refusal no worker is made: its pipes would
    // only be opened and closed again at every access.
    if (threadRecentlyRefused(SessionThread))
        return false;
    const DeviceSetting *device = channel->getDeviceSetting();
    const DriverSetting *station = channel->getDriverSetting();
    // A missing station or a time-out of zero or less falls back to the default of 3000.
    const unsigned long timeoutMs = station && station->timeout > 0 ? unsigned(station->timeout) : defaultTimeoutMs;
    // setSessionCommand and deviceSettingChanged take the same lock, so a list or address is
    // either stored in time to be picked up below or finds the worker already there.
    std::lock_guard<std::mutex> lock(m_handover);
    m_worker = createWorker(device ? device->socketIP(-1) : QString(), device ? device->port(-1) : 0, timeoutMs);
    m_pipes = std::make_unique<LgxPipeClient>(*m_worker->pipes());
    // Refused, an access a second later tries again.
    if (!startThread(m_worker.get(), SessionThread)) {
        // Same order as in the destructor. With m_worker empty again, a later access gets past the
        // check at the top and makes a new worker.
        m_pipes.reset();
        m_worker.reset();
        return false;
    }
    // An address change that came before the worker goes first, so that the
    // session list is read from the address link control chose last.
    if (!m_pendingIp.isEmpty() && m_pendingPort != 0)
        notifyWorkerDeviceSettingChanged(m_pendingIp, m_pendingPort);
    m_pendingIp.clear();
    m_pendingPort = 0;
    if (m_pendingSession.isEmpty())
        return true;
    // A list the worker does not accept stays pending and makes this access fail.
    if (!sendSetSessionCmd(m_pendingSession))
        return false;
    m_pendingSession.clear();
    return true;
}

// Decides whether an access may go on and whether it may use the cache. On false an access ends
// without sending its command.
bool LogixDriver::prepareAccess(AbstractDeviceInterface *channel)
{
    if (!initWorker(channel)) {
        // Without a worker the thread failure says why.
        if (m_worker)
            setCommError(m_worker->errStr());
        return false;
    }
    // Removes the error of an earlier access. read() judges its result by hasError(), so an old
    // error left here would turn a good value into a failure.
    clearError();
    // Taken once per access: while the worker has an error, cached values are passed over for the
    // whole access.
    m_bypassCache = m_worker->hasErr();
    if (!m_bypassCache) {
        m_staleValuesDropped = false;
        return true;
    }
    // Before any session list has been accepted the access goes on in spite of the error, and its
    // command goes straight to the worker.
    if (!m_sessionPolled)
        return true;
    // A polling worker clears its error itself once it is connected again.
    dropStaleValues();
    setCommError(m_worker->errStr());
    return false;
}

// Sends the list in force again once per error period. The flag is reset when an access finds the
// worker without an error, and a send that fails leaves it unset, so the next access tries again.
void LogixDriver::dropStaleValues()
{
    if (m_staleValuesDropped)
        return;
    // setSessionCommand can replace the list in force, so it is read under the lock.
    std::lock_guard<std::mutex> lock(m_handover);
    m_staleValuesDropped = sendSetSessionCmd(m_sessionInForce);
}

bool LogixDriver::isConnected(AbstractDeviceInterface *)
{
    // A driver that has no worker yet counts as connected, so it is not reported as down before
    // its first access.
    return !m_worker || m_worker->isConnected();
}

QByteArray LogixDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!readDB(channel))
        return QByteArray();
    if (!prepareAccess(channel)) {
        appendCmdToReadCommError(command);
        return QByteArray();
    }
    // Such a type gives an empty value without recording an error, since prepareAccess has just
    // cleared the last one.
    if (command.dataType > CommunicatorCommand::BitRunType)
        return QByteArray();
    QByteArray value;
    runAttempts(channel, [&] {
        value = readData(command);
        // An empty value is a failed read and must stay empty. Padding it would turn the failure
        // into zeros that look like data.
        if (!value.isEmpty())
            value = LogixAddress::fitted(value, command.getDataSize());
    });
    if (!hasError())
        return value;
    appendCmdToReadCommError(command);
    return QByteArray();
}

// The order of the two checks is the same as in read(): array definitions exist only after readDB,
// and the pipe client only after prepareAccess.
bool LogixDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    if (!readDB(channel))
        return false;
    if (!prepareAccess(channel)) {
        appendCmdToWriteCommError(command);
        return false;
    }
    return writeData(command, data);
}

void LogixDriver::setSessionCommand(QList<CommunicatorCommand> list)
{
    // An empty list changes nothing: the worker keeps polling what it has, and a pending list
    // stays.
    if (list.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_handover);
    if (m_worker && m_worker->isRunning())
        sendSetSessionCmd(list); // a refused list leaves the worker's old one
    else
        m_pendingSession = list;
}

// Without a worker, true means the address was stored for its start; with one, true means the
// worker confirmed the change.
bool LogixDriver::deviceSettingChanged(const DeviceSetting *setting)
{
    if (!setting)
        return false;
    {
        // The check for a worker and the storing are one step under the lock. Otherwise initWorker
        // could take the pending address in between and miss this one.
        std::lock_guard<std::mutex> lock(m_handover);
        if (!m_worker) {
            m_pendingIp = setting->socketIP(-1);
            m_pendingPort = setting->port(-1);
            return true;
        }
    }
    return notifyWorkerDeviceSettingChanged(setting->socketIP(-1), setting->port(-1));
}

QList<LgxReadCmd> LogixDriver::sessionReadList(const QList<CommunicatorCommand> &list) const
{
    // One key set serves both branches, so a tag and count wanted by several commands is polled
    // once. Two elements of the same defined array, for example, add one entry for the whole
    // array.
    QSet<QString> keys;
    QList<LgxReadCmd> entries;
    for (const CommunicatorCommand &command : list) {
        LogixArrayElement element;
        if (matchArrayElement(command.address, element))
            addArrayEntry(element, command, keys, entries);
        else
            addSessionEntries(command, keys, entries);
    }
    return entries;
}

// The caller must hold m_handover, as all three callers here do. The mutex is not recursive, so it
// must not be locked again in here.
bool LogixDriver::sendSetSessionCmd(const QList<CommunicatorCommand> &list)
{
    const QList<LgxReadCmd> entries = sessionReadList(list);
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        // A list without entries makes the packer fail, which exchange reports as TooLong: nothing
        // is sent and the result is false, though a TID is used up.
        return entries.isEmpty() ? -1 : LgxDriverPackSetSessionCmd(buffer, size, tid, entries);
    };
    const bool accepted = m_pipes->exchange(LgxPipe::SessionPipe, pack, reply) == LgxPipeClient::Replied
                          && LgxDriverCheckSetSessionRsp(reply, m_pipes->tid(LgxPipe::SessionPipe));
    // Only an accepted list becomes the one in force, so dropStaleValues never sends again a list
    // the worker refused.
    if (accepted) {
        m_sessionPolled = true;
        m_sessionInForce = list;
    }
    return accepted;
}

bool LogixDriver::matchArrayElement(const QString &address, LogixArrayElement &element) const
{
    const QRegularExpressionMatch match = m_array.match(address);
    if (!match.hasMatch())
        return false;
    // Names are upper-cased so that spellings differing only in case share one cache key. The
    // prefix stays as written, and since the type lookup is case-sensitive, "dint0" can match the
    // pattern and still have no type.
    element = {match.captured(1), match.captured(2).toUpper(), match.captured(3).toUpper(), match.captured(4)};
    return true;
}

void LogixDriver::addWholeValueEntry(const CommunicatorCommand &command, QSet<QString> &keys,
                                     QList<LgxReadCmd> &list)
{
    const int pos = LogixAddress::findNamePos(command.address);
    // At least three characters must stand before the 0: "INT0:A" has position 3 and passes,
    // "AB0:A" has 2 and fails, as does -1 for no "0:" at all. No access is under way while a list
    // is built, so the entry is logged and left out.
    if (pos < 3) {
        qDebug().noquote() << "invalid address:" << command.address;
        return;
    }
    addEntry(LogixAddress::varNameFrom(command.address, pos), 1, keys, list);
}

bool LogixDriver::wholeValueTarget(const QString &address, QString &tag, int &type)
{
    const int pos = LogixAddress::findNamePos(address);
    if (pos < 3) {
        setAddressRefused(QStringLiteral("invalid address"));
        return false;
    }
    tag = LogixAddress::varNameFrom(address, pos);
    // An unknown prefix still returns true, with type 0, so the caller has to check the type
    // before using it.
    type = m_types.typeOf(LogixAddress::prefixSymbolFrom(address, pos));
    return true;
}

// Replaces the value by one of whole elements. With 4-byte elements, 5 bytes become (5 + 3) / 4 =
// 2 elements or 8 bytes, and an empty value becomes one element of zeros.
bool LogixDriver::elementWriteTarget(const LogixArrayElement &element, QByteArray &value, QString &tag, int &type)
{
    tag = element.element;
    type = m_types.typeOf(element.prefix);
    const int size = LogixTypeTable::elementSize(type);
    if (size <= 0) {
        setAddressRefused(QStringLiteral("invalid address"));
        return false;
    }
    // Whole elements from the addressed one on, the last padded.
    value = LogixAddress::fitted(value, qMax(1, (value.size() + size - 1) / size) * size);
    return true;
}

void LogixDriver::addEntry(const QString &tag, int count, QSet<QString> &keys, QList<LgxReadCmd> &list)
{
    // The count is part of the key, so the same tag wanted with two different counts is polled as
    // two entries.
    const QString key = LgxDataCache::keyFrom(tag, count);
    if (keys.contains(key))
        return;
    keys.insert(key);
    list.append(LgxReadCmd(tag, count));
}

void LogixDriver::addArrayEntry(const LogixArrayElement &element, const CommunicatorCommand &command,
                                QSet<QString> &keys, QList<LgxReadCmd> &list) const
{
    // A defined array is polled whole, however few bytes the command needs. readArray looks it up
    // under this same name and size and takes its element by offset, so the two must stay in step.
    if (arrayDefined(element.array)) {
        addEntry(element.array, arrayDefinition(element.array).size(), keys, list);
        return;
    }
    // A prefix without an element size spans no elements: nothing to poll.
    const int count = LogixAddress::numberFrom(command.getDataSize(), m_types.typeOf(element.prefix));
    if (count > 0)
        addEntry(element.element, count, keys, list);
}

bool LogixDriver::cacheValue(const QString &tag, int count, QByteArray &value) const
{
    // The tag and count must be those given to addEntry, or the lookup misses even though the tag
    // is polled. It needs the worker that prepareAccess provides.
    return !m_bypassCache && m_worker->cacheValue(LgxDataCache::keyFrom(tag, count), value);
}

// A tag that is not in the cache, or any tag while the cache is bypassed, costs one exchange with
// the worker.
QByteArray LogixDriver::cachedOrDirect(const QString &tag, int count)
{
    QByteArray value;
    if (cacheValue(tag, count, value))
        return value;
    return directRead(tag, count);
}

QByteArray LogixDriver::readArray(const LogixArrayElement &element, int byteCount)
{
    const int type = m_types.typeOf(element.prefix);
    const int size = LogixTypeTable::elementSize(type);
    // Without an element size neither a count nor an offset can be worked out, so the address is
    // refused before anything is sent.
    if (size <= 0) {
        setAddressRefused(QStringLiteral("invalid address"));
        return QByteArray();
    }
    const int count = LogixAddress::numberFrom(byteCount, type);
    if (arrayDefined(element.array)) {
        const LgxArrayDef def = arrayDefinition(element.array);
        const int whole = def.size();
        const int offset = LogixAddress::strToValueOffset(element.indices, def, size);
        // Negative covers an index below the array's start, more indices than dimensions and an
        // index that is not a number.
        if (offset < 0) {
            setAddressRefused(QStringLiteral("out of range"));
            return QByteArray();
        }
        QByteArray value(byteCount, '\0');
        if (!m_bypassCache && m_worker->cacheValue(LgxDataCache::keyFrom(element.array, whole), value, offset))
            return value;
        // The element goes out both as its bracketed index text and as a byte offset into the
        // whole array, along with the array's full element count.
        return directReadArrayElements(element.array, QLatin1Char('[') + element.indices + QLatin1Char(']'), type,
                                       count, whole, offset);
    }
    QByteArray value;
    // A cached value shorter than the request is not used, because read() would fill the rest with
    // zeros as if they had been read.
    if (cacheValue(element.element, count, value) && value.size() >= byteCount)
        return value;
    return directRead(element.element, count);
}

// Sends one command on the command pipe and finds its reply. True means that some whole line
// arrived, not that it is the right one or a success; the caller's decoder settles that.
bool LogixDriver::exchangeCommand(const LgxPipeClient::Packer &pack, QByteArray &reply)
{
    switch (m_pipes->exchange(LgxPipe::CommandPipe, pack, reply)) {
    case LgxPipeClient::Replied: break;
    case LgxPipeClient::TooLong:
        // Nothing was sent, so this is recorded against the address and not the connection. The
        // same request would be too long again, so no further attempt is made.
        setAddressRefused(QStringLiteral("request too long"));
        stopAttempts();
        return false;
    case LgxPipeClient::NotSent:
    case LgxPipeClient::NoReply:
        setCommError(QStringLiteral("worker no response"));
        stopAttempts();
        return false;
    }
    // The late reply of a command that timed out may come first.
    const quint16 tid = m_pipes->tid(LgxPipe::CommandPipe);
    // If command 0005 timed out and its answer comes late, command 0006 receives that line first,
    // skips it and reads the next. At most four further lines are read, so a pipe full of old
    // replies can not hold the access for long.
    for (int skipped = 0; !holdsReplyFor(reply, tid) && skipped < staleLinesSkipped; ++skipped) {
        QByteArray line(LgxPipe::BufferSize - 1, '\0');
        bool complete = false;
        const int count = m_worker->pipes()->recvClientPipeUntilLF(LgxPipe::CommandPipe, line.data(), line.size(),
                                                                   &complete);
        // No further line came. The reply is still the old one, and the decoder rejects it because
        // its TID does not match.
        if (!complete)
            break;
        reply = line.left(count);
    }
    return true;
}

QByteArray LogixDriver::directRead(const QString &tag, int count)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackReadCmd(buffer, size, tid, tag, count);
    };
    if (!exchangeCommand(pack, reply))
        return QByteArray();
    QString error;
    const QByteArray value = LgxDriverReadRspToByteArray(reply, m_pipes->tid(LgxPipe::CommandPipe), error);
    // The decoder never returns an empty value for a success, so empty alone marks the failure and
    // the error text is set.
    if (value.isEmpty())
        failedReply(error);
    return value;
}

QByteArray LogixDriver::directReadArrayElements(const QString &arrayName, const QString &suffix, int type, int count,
                                                int wholeCount, int offset)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackMicro800ReadArrayElementsCmd(buffer, size, tid, arrayName, suffix, _LGX_Data_Type(type),
                                                         count, wholeCount, offset);
    };
    if (!exchangeCommand(pack, reply))
        return QByteArray();
    QString error;
    // The decoder accepts the array element code only, so a plain read's reply does not pass for
    // this one.
    const QByteArray value =
        LgxDriverReadArrayElementRspToByteArray(reply, m_pipes->tid(LgxPipe::CommandPipe), error);
    if (value.isEmpty())
        failedReply(error);
    return value;
}

// The caller supplies the packer because the write forms have different fields; sending and
// checking the reply are the same for both.
bool LogixDriver::directWrite(const LgxPipeClient::Packer &pack)
{
    QByteArray reply;
    if (!exchangeCommand(pack, reply))
        return false;
    QString error;
    if (LgxDriverCheckWriteRsp(reply, m_pipes->tid(LgxPipe::CommandPipe), error))
        return true;
    failedReply(error);
    return false;
}

// initWorker calls this with m_handover held, so it must not take that lock itself.
bool LogixDriver::notifyWorkerDeviceSettingChanged(const QString &ip, quint16 port)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackIpSettingChangedCmd(buffer, size, tid, ip, port);
    };
    if (!exchangeCommand(pack, reply))
        return false;
    QString error;
    if (LgxDriverCheckIpSettingChangedRsp(reply, m_pipes->tid(LgxPipe::CommandPipe), error))
        return true;
    // No tag is involved here, so a refusal is recorded as a communication error and does not go
    // through failedReply.
    setCommError(error);
    return false;
}

void LogixDriver::failedReply(const QString &error)
{
    // The worker raises its error state before it replies to a command that
    // failed on the connection; without it, the controller refused the tag,
    // or left it alone unanswered. That one is not asked again at once: it
    // would cost another time-out, and the poll asks it again.
    const bool unanswered = error == QLatin1String(LgxPipe::NoAnswer);
    // The case is told by its text alone, so the worker has to send NoAnswer word for word.
    if (unanswered)
        stopAttempts();
    if (m_worker->hasErr() || unanswered)
        setCommError(error);
    else
        setAddressRefused(error);
}

void LogixDriver::appendCmdToReadCommError(const CommunicatorCommand &command)
{
    // Works on the error recorded last, so it has to be called after the failure has been set.
    prefixLastError("read", command.address);
}

void LogixDriver::appendCmdToWriteCommError(const CommunicatorCommand &command)
{
    prefixLastError("write", command.address);
}
