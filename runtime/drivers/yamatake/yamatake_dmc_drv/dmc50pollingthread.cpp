#include "dmc50pollingthread.h"

#include "abstractdeviceinterface.h"
#include "clock.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

const QVector<CplAddrArg> LowLatencyBlock = {{0x2012, 1}, {0x2013, 5}, {0x2014, 200}, {0x2015, 5}};

void putSlot(QByteArray &bytes, int index, quint32 value)
{
    const int at = 4 * index;
    if (at < 0 || at + 4 > bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

bool isSkippedInSession(const QString &address)
{
    for (const char *name : {"INITDRV", "WRITE_QUE_SIZE", "LOW", "VVT_"}) {
        if (Dmc50Address::isNamed(address, name))
            return true;
    }
    return false;
}

} // namespace

PollingThread::PollingThread(AbstractDeviceInterface *channel, const Dmc50AddressTable &table, quint8 defaultStation)
    : m_channel(channel)
    , m_table(table)
    , m_defaultStation(defaultStation)
    , m_timeout(qMax(channel->getTimeout(), MinimumTimeoutMs))
    , m_delay(qMax(channel->getDelay(), MinimumDelayMs))
    , m_retry(qMax(channel->getRetryTimes(), 0))
    , m_request(CPL_BUFFER_SIZE, '\0')
{
    Q_ASSERT(defaultStation >= 1);
}

PollingThread::~PollingThread()
{
    requestStop();
    wait();
}

void PollingThread::setSessionCommands(const QList<CommunicatorCommand> &commands)
{
    {
        QMutexLocker lock(&m_sessionLock);
        m_session.clear();
        for (const CommunicatorCommand &command : commands) {
            if (isSkippedInSession(command.address))
                continue;
            Dmc50Address::Parsed parsed;
            if (!Dmc50Address::parse(command.address, parsed))
                continue;
            const quint8 station = parsed.station < 0 ? m_defaultStation : quint8(parsed.station);
            if (!m_table.hasStation(station))
                continue;
            // The length counts registers here, whatever the data type.
            for (int k = 0; k < command.length; ++k) {
                if (m_table.contains(station, parsed.address + quint32(k)))
                    m_session[station].insert(parsed.address + quint32(k));
            }
        }
    }
    raiseFlags(SessionChanged);
}

void PollingThread::raiseFlags(int bits)
{
    QMutexLocker lock(&m_flagsLock);
    m_flags |= bits;
}

void PollingThread::setLowLatencyStations(const std::set<quint8> &stations)
{
    QMutexLocker lock(&m_lowLatencyLock);
    m_lowLatencyStations = stations;
}

void PollingThread::requestStop()
{
    m_stop = true;
}

bool PollingThread::lookupCache(quint8 station, const QVector<quint32> &addresses, const QVector<int> &indexes,
                                QByteArray &bytes, QVector<quint32> &missing, QVector<int> &missingIndexes)
{
    const qint64 start = now();
    while (hasError()) {
        if (waitedOut(start) || m_stop)
            return false;
        sleep(ErrorWaitStepMs);
    }
    QMutexLocker lock(&m_cacheLock);
    const auto cached = m_cache.constFind(station);
    for (int i = 0; i < addresses.size(); ++i) {
        if (cached != m_cache.constEnd() && cached->contains(addresses.at(i))) {
            putSlot(bytes, indexes.at(i), cached->value(addresses.at(i)));
        } else {
            missing.append(addresses.at(i));
            missingIndexes.append(indexes.at(i));
        }
    }
    return true;
}

bool PollingThread::readForChange(quint8 station, const QVector<quint32> &addresses, QByteArray &bytes)
{
    // The thread sends writes in the order they came and serves reads
    // between them: a register no write waits for is read after the last
    // one sent, never from a cache that predates it.
    QVector<quint32> missing;
    QVector<int> missingIndexes;
    for (int i = 0; i < addresses.size(); ++i) {
        quint32 value = 0;
        if (m_writeQueue.pendingValue(station, addresses.at(i), value)) {
            putSlot(bytes, i, value);
        } else {
            missing.append(addresses.at(i));
            missingIndexes.append(i);
        }
    }
    return readMissing(station, bytes, missing, missingIndexes);
}

bool PollingThread::readMissing(quint8 station, QByteArray &bytes, const QVector<quint32> &missing,
                                const QVector<int> &missingIndexes)
{
    if (missing.isEmpty())
        return true;
    const qint64 start = now();
    {
        // A value fetched for a caller that gave up waiting is old by now.
        QMutexLocker lock(&m_freshLock);
        Values &fresh = m_fresh[station];
        for (quint32 address : missing)
            fresh.remove(address);
    }
    {
        QMutexLocker lock(&m_readRequestLock);
        QQueue<quint32> &requests = m_readRequests[station];
        for (quint32 address : missing)
            requests.enqueue(address);
    }
    while (!isFresh(station, missing.last())) {
        if (waitedOut(start) || m_stop)
            return false;
        sleep(FreshValueWaitStepMs);
    }
    QMutexLocker lock(&m_freshLock);
    Values &fresh = m_fresh[station];
    for (int i = 0; i < missing.size(); ++i) {
        const auto value = fresh.constFind(missing.at(i));
        if (value == fresh.constEnd())
            return false;
        putSlot(bytes, missingIndexes.at(i), *value);
    }
    // Fresh values are delivered once: a later read fetches them again.
    for (quint32 address : missing)
        fresh.remove(address);
    return true;
}

PollingThread::WriteResult PollingThread::enqueueWrite(quint8 station, const QVector<CplAddrArg> &pairs)
{
    if (hasError())
        return WriteResult::InError;
    return m_writeQueue.enqueue(station, pairs) ? WriteResult::Queued : WriteResult::QueueFull;
}

bool PollingThread::hasError() const
{
    QMutexLocker lock(&m_errorLock);
    return m_error;
}

QString PollingThread::lastError() const
{
    QMutexLocker lock(&m_errorLock);
    return m_errorText;
}

void PollingThread::run()
{
    startLowLatency();
    while (!m_stop) {
        if (flags() & SessionChanged) {
            clearFlags(SessionChanged | SessionCleared);
            rebuildPollList();
            clearCache();
        }
        if (!m_writeQueue.isEmpty())
            flushWriteQueue();
        runLowLatencyCheck();
        const bool polled = poll();
        if (hasReadRequests()) {
            serveReadRequests();
            renewLowLatency();
            continue;
        }
        renewLowLatency();
        if (!polled) {
            clearError();
            sleep(IdlePassMs);
        }
    }
}

void PollingThread::setError(const QString &text)
{
    QMutexLocker lock(&m_errorLock);
    m_error = true;
    m_errorText = text;
}

void PollingThread::clearError()
{
    QMutexLocker lock(&m_errorLock);
    m_error = false;
}

int PollingThread::flags() const
{
    QMutexLocker lock(&m_flagsLock);
    return m_flags;
}

void PollingThread::clearFlags(int bits)
{
    QMutexLocker lock(&m_flagsLock);
    m_flags &= ~bits;
}

void PollingThread::rebuildPollList()
{
    QMutexLocker lock(&m_sessionLock);
    m_pollMap.clear();
    for (auto it = m_session.constBegin(); it != m_session.constEnd(); ++it)
        m_pollMap.insert(it.key(), QVector<quint32>(it->begin(), it->end()));
}

void PollingThread::clearCache()
{
    QMutexLocker lock(&m_cacheLock);
    m_cache.clear();
}

bool PollingThread::poll()
{
    bool polled = false;
    for (auto it = m_pollMap.constBegin(); it != m_pollMap.constEnd(); ++it) {
        const QVector<quint32> &addresses = it.value();
        for (int first = 0; first < addresses.size(); first += CPL_MAX_NUM_OF_ADDRESSES) {
            const int count = qMin(CPL_MAX_NUM_OF_ADDRESSES, addresses.size() - first);
            polled = true;
            if (!m_writeQueue.isEmpty())
                flushWriteQueue();
            bool endPoll = false;
            bool read = false;
            for (int attempt = 0; attempt <= m_retry && !read; ++attempt) {
                read = exchange(CplPackRNCmd(m_request.data(), m_request.size(), it.key(), 0,
                                             addresses.constData() + first, count))
                       && checkReadReply(it.key(), addresses.at(first), count);
                if (read) {
                    storeValues(m_cache, m_cacheLock, it.key(), addresses.constData() + first, count);
                    clearError();
                    if (flags() || hasReadRequests())
                        return polled;
                } else {
                    endPoll = endPoll || flags() || hasReadRequests() || m_stop;
                    if (attempt < m_retry && !m_writeQueue.isEmpty())
                        flushWriteQueue();
                }
            }
            if (m_stop || endPoll)
                return polled;
        }
    }
    return polled;
}

void PollingThread::storeValues(QMap<quint8, Values> &values, QMutex &mutex, quint8 station,
                                const quint32 *addresses, int count)
{
    const char *reply = m_line.reply();
    QMutexLocker lock(&mutex);
    Values &stationValues = values[station];
    for (int i = 0; i < count; ++i)
        stationValues.insert(addresses[i], Dmc50Reply::value(reply, i));
}

bool PollingThread::hasReadRequests() const
{
    QMutexLocker lock(&m_readRequestLock);
    for (const QQueue<quint32> &requests : m_readRequests) {
        if (!requests.isEmpty())
            return true;
    }
    return false;
}

void PollingThread::serveReadRequests()
{
    QMutexLocker lock(&m_readRequestLock);
    for (auto it = m_readRequests.begin(); it != m_readRequests.end() && !m_stop; ++it) {
        const quint8 station = it.key();
        QVector<quint32> toFetch;
        while (!it->isEmpty()) {
            const quint32 address = it->dequeue();
            bool cached = false;
            quint32 value = 0;
            {
                QMutexLocker cacheLock(&m_cacheLock);
                const auto stationCache = m_cache.constFind(station);
                cached = stationCache != m_cache.constEnd() && stationCache->contains(address);
                if (cached)
                    value = stationCache->value(address);
            }
            if (cached) {
                QMutexLocker freshLock(&m_freshLock);
                m_fresh[station].insert(address, value);
            } else {
                toFetch.append(address);
            }
        }
        for (int first = 0; first < toFetch.size() && !m_stop; first += CPL_MAX_NUM_OF_ADDRESSES) {
            const int count = qMin(CPL_MAX_NUM_OF_ADDRESSES, toFetch.size() - first);
            for (int attempt = 0; attempt <= m_retry; ++attempt) {
                if (exchange(CplPackRNCmd(m_request.data(), m_request.size(), station, 0,
                                          toFetch.constData() + first, count))
                    && checkReadReply(station, toFetch.at(first), count)) {
                    storeValues(m_fresh, m_freshLock, station, toFetch.constData() + first, count);
                    clearError();
                    break;
                }
            }
        }
    }
}

bool PollingThread::isFresh(quint8 station, quint32 address) const
{
    QMutexLocker lock(&m_freshLock);
    const auto fresh = m_fresh.constFind(station);
    return fresh != m_fresh.constEnd() && fresh->contains(address);
}

bool PollingThread::flushWriteQueue()
{
    quint8 station = 0;
    QVector<CplAddrArg> batch;
    while (!hasError() && m_writeQueue.takeBatch(CPL_WN_MAX_NUM_OF_ARGS, station, batch)) {
        if (!writeBatch(station, batch))
            return false;
    }
    return !hasError();
}

bool PollingThread::writeBatch(quint8 station, const QVector<CplAddrArg> &batch)
{
    for (int attempt = 0; attempt <= m_retry; ++attempt) {
        clearError();
        if (exchange(CplPackWNCmd(m_request.data(), m_request.size(), station, 0, batch.constData(), batch.size()))
            && checkWriteReply(station, batch.first().address))
            return true;
    }
    m_writeQueue.countLost(station, batch.size());
    return false;
}

void PollingThread::startLowLatency()
{
    {
        QMutexLocker lock(&m_lowLatencyLock);
        if (m_lowLatencyStations.empty())
            return;
    }
    sendLowLatencyConfig();
    m_llCheckPending = true;
    m_llConfigTime = m_llCheckTime = now();
}

void PollingThread::sendLowLatencyConfig()
{
    QMutexLocker lock(&m_lowLatencyLock);
    for (quint8 station : m_lowLatencyStations)
        enqueueWrite(station, LowLatencyBlock);
}

bool PollingThread::checkLowLatency()
{
    QMutexLocker lock(&m_lowLatencyLock);
    const quint32 address = LowLatencyCheckAddress;
    for (quint8 station : m_lowLatencyStations) {
        if (!exchange(CplPackRNCmd(m_request.data(), m_request.size(), station, 0, &address, 1))
            || !checkReadReply(station, address, 1))
            return false;
        clearError();
        if (Dmc50Reply::value(m_line.reply(), 0) != LowLatencyCheckValue)
            return false;
    }
    return true;
}

void PollingThread::runLowLatencyCheck()
{
    if (!m_llCheckPending || now() - m_llCheckTime <= LowLatencyCheckMs)
        return;
    if (checkLowLatency()) {
        m_llCheckPending = false;
    } else {
        sendLowLatencyConfig();
        m_llCheckTime = now();
    }
}

void PollingThread::renewLowLatency()
{
    {
        QMutexLocker lock(&m_lowLatencyLock);
        if (m_lowLatencyStations.empty())
            return;
    }
    if (now() - m_llConfigTime <= LowLatencyRenewalMs)
        return;
    sendLowLatencyConfig();
    m_llCheckPending = true;
    m_llConfigTime = m_llCheckTime = now();
}

bool PollingThread::exchange(int size)
{
    sleep(m_delay);
    if (!m_lateReplies.beginExchange(m_channel)) {
        setError(LateReplyGuard::notQuietText());
        return false;
    }
    m_line.exchange(m_channel, QByteArray::fromRawData(m_request.constData(), size));
    return true;
}

bool PollingThread::checkReadReply(quint8 station, quint32 startAddress, int values)
{
    const QString fault = Dmc50Reply::fault(m_line.reply(), m_line.size(), station, values);
    if (m_lateReplies.finishExchange(fault.isEmpty()))
        return true;
    setError(Dmc50Reply::readPrefix(station, startAddress) + fault);
    return false;
}

bool PollingThread::checkWriteReply(quint8 station, quint32 address)
{
    const QString fault = Dmc50Reply::fault(m_line.reply(), m_line.size(), station, -1);
    if (m_lateReplies.finishExchange(fault.isEmpty()))
        return true;
    setError(Dmc50Reply::writePrefix(station, address) + fault);
    return false;
}

qint64 PollingThread::now() const
{
    return Clock::instance()->monotonicMs();
}

void PollingThread::sleep(int ms) const
{
    Clock::instance()->sleepMs(ms);
}

bool PollingThread::waitedOut(qint64 since) const
{
    return now() - since >= budgetMs();
}
