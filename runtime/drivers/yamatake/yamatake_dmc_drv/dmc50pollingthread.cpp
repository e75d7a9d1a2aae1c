/*
 * Runs the line to the controllers in one thread, which polls the session's registers into a
 * cache, sends queued writes between the poll's frames and fetches registers that callers ask for.
 * Callers do not exchange frames themselves: they leave addresses or writes in shared queues and
 * sleep in short steps until a value, a refusal or an error is there for them. A refused run of
 * registers is halved at once and an unanswered one over several rounds, until the register at
 * fault stands alone. The state shared with callers is guarded by a mutex for each part, while the
 * poll's own lists and positions belong to the thread.
 */
#include "dmc50pollingthread.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "pollthreadstop.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

// Register and value pairs that are queued together for each low-latency station, at the start, at
// each renewal and after a failed check.
const QVector<CplAddrArg> LowLatencyBlock = {{0x2012, 1}, {0x2013, 5}, {0x2014, 200}, {0x2015, 5}};

void putSlot(QByteArray &bytes, int index, quint32 value)
{
    // A slot is four bytes, lowest byte first: 0x12345678 in slot 1 puts 78 56 34 12 into bytes 4
    // to 7. A slot outside the array is ignored.
    const int at = 4 * index;
    if (at < 0 || at + 4 > bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

bool isSkippedInSession(const QString &address)
{
    // Names are compared as beginnings, so "LOW" covers each address that starts with it.
    for (const char *name : {"INITDRV", "WRITE_QUE_SIZE", "LOW", "VVT_"}) {
        if (Dmc50Address::isNamed(address, name))
            return true;
    }
    return false;
}

} // namespace

PollingThread::PollingThread(AbstractDeviceInterface *channel, const Dmc50AddressTable &table, quint8 defaultStation,
                             const Dmc50Retries &retries)
    : m_channel(channel)
    , m_table(table)
    , m_defaultStation(defaultStation)
    , m_timeout(qMax(channel->getTimeout(), MinimumTimeoutMs))
    , m_delay(qMax(channel->getDelay(), MinimumDelayMs))
    , m_retries(retries)
    , m_rounds(retries)
    , m_request(CPL_BUFFER_SIZE, '\0')
{
    Q_ASSERT(defaultStation >= 1);
    m_lateReplies.confirmByAskingAgain();
}

PollingThread::~PollingThread()
{
    // The thread works on this object's members, so they must not go away before run() has
    // returned.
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
                // Each register is tested by itself: a command of length 3 at 0x1000 asks for
                // 0x1000, 0x1001 and 0x1002, and those the table does not define are left out.
                if (m_table.contains(station, parsed.address + quint32(k)))
                    m_session[station].insert(parsed.address + quint32(k));
            }
        }
    }
    // Raised after the new set is complete. Raised earlier, the thread could clear the flag,
    // rebuild from the old set and miss the change.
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
    // Does not wait. The thread looks at the flag between exchanges, so one that is under way is
    // still finished.
    m_stop = true;
}

PollingThread::Answer PollingThread::lookupCache(quint8 station, const QVector<quint32> &addresses,
                                                const QVector<int> &indexes, QByteArray &bytes,
                                                QVector<quint32> &missing, QVector<int> &missingIndexes, QString &why)
{
    // A station that does not answer is asked by the poll, not by every
    // caller: its reads fail at once.
    if (hasError(station)) {
        why = lastError(station);
        return Answer::StationFailed;
    }
    why = refusal(station, addresses);
    if (!why.isEmpty())
        return Answer::Refused;
    why = unansweredAlone(station, addresses);
    if (!why.isEmpty())
        return Answer::StationFailed;
    // Values returned from here means that no known failure stands against the read; registers
    // without a cached value are handed back in the missing lists.
    QMutexLocker lock(&m_cacheLock);
    const auto cached = m_cache.constFind(station);
    for (int i = 0; i < addresses.size(); ++i) {
        if (cached != m_cache.constEnd() && cached->contains(addresses.at(i))) {
            putSlot(bytes, indexes.at(i), cached->value(addresses.at(i)));
        } else {
            // The slot travels with the address. If the second of three registers in slots 0 to 2
            // is cached, the lists hold the first and third with the slots 0 and 2.
            missing.append(addresses.at(i));
            missingIndexes.append(indexes.at(i));
        }
    }
    return Answer::Values;
}

PollingThread::Answer PollingThread::readRegisters(quint8 station, const QVector<quint32> &addresses,
                                                  const QVector<int> &indexes, QByteArray &bytes, QString &why,
                                                  Patience patience)
{
    // Taken once, so that all attempts of the loop share one time budget.
    const qint64 start = now();
    for (;;) {
        QVector<quint32> missing;
        QVector<int> missingIndexes;
        Answer answer = lookupCache(station, addresses, indexes, bytes, missing, missingIndexes, why);
        if (answer == Answer::Values)
            answer = readMissing(station, bytes, missing, missingIndexes, why, start);
        // Only a station failure is worth another attempt here; a refusal, a late answer or
        // complete values go straight back to the caller.
        if (answer != Answer::StationFailed || patience == Patience::FailAtOnce || waitedOut(station, start)
            || stopping())
            return answer;
        sleep(ErrorWaitStepMs);
    }
}

PollingThread::Answer PollingThread::readForChange(quint8 station, const QVector<quint32> &addresses,
                                                   QByteArray &bytes, QString &why)
{
    // The thread sends writes in the order they came and serves reads
    // between them: a register no write waits for is read after the last
    // one sent, never from a cache that predates it.
    QVector<quint32> missing;
    QVector<int> missingIndexes;
    for (int i = 0; i < addresses.size(); ++i) {
        quint32 value = 0;
        // A queued value takes the place of the controller's. If the register holds 1 and a write
        // of 5 is waiting, the change must start from 5, while the line might still give 1.
        if (m_writeQueue.pendingValue(station, addresses.at(i), value)) {
            putSlot(bytes, i, value);
        } else {
            missing.append(addresses.at(i));
            missingIndexes.append(i);
        }
    }
    return readMissing(station, bytes, missing, missingIndexes, why, now());
}

PollingThread::Answer PollingThread::readMissing(quint8 station, QByteArray &bytes, const QVector<quint32> &missing,
                                                 const QVector<int> &missingIndexes, QString &why, qint64 start)
{
    if (missing.isEmpty())
        return Answer::Values;
    {
        // A value fetched for a caller that gave up waiting is old by now.
        QMutexLocker lock(&m_freshLock);
        // Values and failure reasons share m_freshLock, so a waiting caller sees both in a
        // consistent state.
        Values &fresh = m_fresh[station];
        QHash<quint32, QString> &unfetched = m_unfetched[station];
        for (quint32 address : missing) {
            fresh.remove(address);
            unfetched.remove(address);
        }
    }
    {
        // Queued only after the old answers are gone. In the other order the thread could answer
        // first and have its answer erased, and the caller would wait out its budget.
        QMutexLocker lock(&m_readRequestLock);
        QQueue<quint32> &requests = m_readRequests[station];
        for (quint32 address : missing)
            requests.enqueue(address);
    }
    // An answer is a value, a reason for not having one, or a mark against the register; the
    // checks below sort out which.
    while (!isAnswered(station, missing)) {
        if (waitedOut(station, start) || stopping()) {
            // A failed exchange tells more than the time.
            why = lastError(station);
            return why.isEmpty() ? Answer::Late : Answer::StationFailed;
        }
        sleep(FreshValueWaitStepMs);
    }
    why = refusal(station, missing);
    if (!why.isEmpty())
        return Answer::Refused;
    why = unansweredAlone(station, missing);
    if (!why.isEmpty())
        return Answer::StationFailed;
    QMutexLocker lock(&m_freshLock);
    Values &fresh = m_fresh[station];
    // Slots are filled as the loop goes, so bytes may be partly written when a later register
    // fails. The caller must use them only with Answer::Values.
    for (int i = 0; i < missing.size(); ++i) {
        const auto value = fresh.constFind(missing.at(i));
        if (value == fresh.constEnd()) {
            why = m_unfetched.value(station).value(missing.at(i));
            return Answer::StationFailed;
        }
        putSlot(bytes, missingIndexes.at(i), *value);
    }
    // Fresh values are delivered once: a later read fetches them again.
    for (quint32 address : missing)
        fresh.remove(address);
    return Answer::Values;
}

PollingThread::WriteResult PollingThread::enqueueWrite(quint8 station, const QVector<CplAddrArg> &pairs)
{
    // Queued says nothing about the controller's answer. Callers that need the outcome use
    // writeAndWait().
    if (hasError(station))
        return WriteResult::InError;
    return m_writeQueue.enqueue(station, pairs) ? WriteResult::Queued : WriteResult::QueueFull;
}

PollingThread::WriteResult PollingThread::writeAndWait(quint8 station, const QVector<CplAddrArg> &pairs,
                                                       QString &why)
{
    // Must not be called on the polling thread: that thread sends the queue, so it would wait for
    // itself. The pairs must not be empty, because the text for a stopped line names the first
    // address.
    if (hasError(station))
        return WriteResult::InError;
    // Identifies this write in the queue, so that its outcome can be asked for below.
    quint64 write = 0;
    if (!m_writeQueue.enqueue(station, pairs, &write))
        return WriteResult::QueueFull;
    // The thread tells every write an outcome: its frames answered, or
    // the station in error; only a stop ends the wait before.
    for (;;) {
        switch (m_writeQueue.outcome(write, why)) {
        case Dmc50WriteQueue::Outcome::Pending:
            break;
        case Dmc50WriteQueue::Outcome::Written:
            return WriteResult::Written;
        case Dmc50WriteQueue::Outcome::Refused:
            return WriteResult::Refused;
        case Dmc50WriteQueue::Outcome::NotAnswered:
            return WriteResult::NotAnswered;
        }
        if (stopping()) {
            // No one will ask for this outcome any more once the caller has left.
            m_writeQueue.forget(write);
            why = Dmc50Reply::writePrefix(station, pairs.first().address) + QStringLiteral("DMC50 line stopped");
            return WriteResult::NotAnswered;
        }
        sleep(WriteWaitStepMs);
    }
}

bool PollingThread::hasError(quint8 station) const
{
    QMutexLocker lock(&m_errorLock);
    return m_errors.contains(station);
}

QString PollingThread::lastError(quint8 station) const
{
    QMutexLocker lock(&m_errorLock);
    return m_errors.value(station);
}

void PollingThread::run()
{
    // Queues the low-latency block before the first poll, so the first pass of the loop sends it
    // ahead of the poll's reads.
    startLowLatency();
    while (!m_stop) {
        // ask() counts each request it sends. An unchanged count at the end of the pass means the
        // line was not used, and the loop must sleep instead of spinning.
        const quint64 sentBefore = m_sent;
        if (flags() & SessionChanged) {
            // Cleared before the rebuild, so a session set meanwhile raises the flag again and
            // gets a rebuild of its own.
            clearFlags(SessionChanged | SessionCleared);
            rebuildPollList();
            clearCache();
        }
        if (!m_writeQueue.isEmpty())
            flushWriteQueue();
        runLowLatencyCheck();
        const bool polled = poll();
        // poll() breaks off when a caller asks for registers. They are served here and the next
        // pass starts without an idle sleep, so the poll resumes quickly.
        if (hasReadRequests()) {
            serveReadRequests();
            renewLowLatency();
            continue;
        }
        renewLowLatency();
        if (!polled) {
            // With no registers to poll, nothing would ask a station in error again, and its
            // callers would be turned away for good. Clearing the errors lets their next request
            // reach the line.
            clearAllErrors();
            sleep(IdlePassMs);
        } else if (m_sent == sentBefore) {
            // Every station polled rests.
            sleep(IdlePassMs);
        }
    }
}

void PollingThread::setError(quint8 station, const QString &text)
{
    {
        // Released before the cache lock is taken, so the two locks are not nested here.
        QMutexLocker lock(&m_errorLock);
        m_errors.insert(station, text);
    }
    // Nothing is read from the cache while the station is in error, and
    // what it held is old once the station answers again: the error is
    // cleared as the answer comes, before its values are stored.
    QMutexLocker lock(&m_cacheLock);
    m_cache.remove(station);
}

void PollingThread::clearError(quint8 station)
{
    QMutexLocker lock(&m_errorLock);
    m_errors.remove(station);
}

void PollingThread::clearAllErrors()
{
    QMutexLocker lock(&m_errorLock);
    m_errors.clear();
}

QString PollingThread::refusal(quint8 station, const QVector<quint32> &addresses) const
{
    QMutexLocker lock(&m_errorLock);
    const auto refused = m_refused.constFind(station);
    if (refused == m_refused.constEnd() || refused->isEmpty())
        return QString();
    // The first refused register in the caller's order supplies the text; an empty result means
    // that none is refused.
    for (quint32 address : addresses) {
        const auto text = refused->constFind(address);
        if (text != refused->constEnd())
            return *text;
    }
    return QString();
}

void PollingThread::setRefused(quint8 station, quint32 address, const QString &text)
{
    QMutexLocker lock(&m_errorLock);
    // An empty text takes the mark away, which is how a register that answers again gets back into
    // the normal poll.
    if (text.isEmpty())
        m_refused[station].remove(address);
    else
        m_refused[station].insert(address, text);
}

QString PollingThread::unansweredAlone(quint8 station, const QVector<quint32> &addresses) const
{
    QMutexLocker lock(&m_errorLock);
    // Works on a copy, so looking up a station without marks does not create an entry.
    const QMap<quint32, QString> unanswered = m_unansweredAlone.value(station);
    for (quint32 address : addresses) {
        const auto text = unanswered.constFind(address);
        if (text != unanswered.constEnd())
            return *text;
    }
    return QString();
}

void PollingThread::setUnansweredAlone(quint8 station, quint32 address, const QString &text)
{
    QMutexLocker lock(&m_errorLock);
    if (text.isEmpty())
        m_unansweredAlone[station].remove(address);
    else
        m_unansweredAlone[station].insert(address, text);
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
    {
        QMutexLocker lock(&m_sessionLock);
        m_pollMap.clear();
        // The thread polls from its own copy, so callers can replace the session while frames are
        // on the line.
        for (auto it = m_session.constBegin(); it != m_session.constEnd(); ++it)
            m_pollMap.insert(it.key(), QVector<quint32>(it->begin(), it->end()));
    }
    // The resume position counts into the old list and means nothing in the new one.
    m_resumeStation = 0;
    m_resumeOffset = 0;
    m_rounds.nextRound();
    m_unansweredRuns.clear();
    // A new session asks every register again.
    QMutexLocker lock(&m_errorLock);
    m_refused.clear();
    m_unansweredAlone.clear();
}

void PollingThread::clearCache()
{
    QMutexLocker lock(&m_cacheLock);
    m_cache.clear();
}

bool PollingThread::poll()
{
    // False is returned only for an empty poll list, which run() takes as idle. A poll that was
    // cut short returns true.
    if (std::all_of(m_pollMap.cbegin(), m_pollMap.cend(), [](const QVector<quint32> &a) { return a.isEmpty(); })) {
        // Each pass is a round then: a caller's station is asked again.
        m_rounds.nextRound();
        return false;
    }
    // A poll that a read request or a flag ended goes on where it was, so
    // that the stations after a failing one are polled too.
    for (auto it = m_pollMap.lowerBound(m_resumeStation); it != m_pollMap.constEnd(); ++it) {
        const quint8 station = it.key();
        // The saved offset belongs to the station where the last poll broke off; the stations
        // after it start at 0.
        int offset = station == m_resumeStation ? m_resumeOffset : 0;
        if (!sitsOut(station) && pollStation(station, it.value(), offset)) {
            m_resumeStation = station;
            m_resumeOffset = offset;
            return true;
        }
        if (m_stop)
            return true;
    }
    // The pass has reached the last station: the next one starts at the beginning, as a new round
    // in which failed stations may be asked again.
    m_resumeStation = 0;
    m_resumeOffset = 0;
    m_rounds.nextRound();
    return true;
}

bool PollingThread::pollStation(quint8 station, const QVector<quint32> &addresses, int &offset)
{
    // Registers of runs that went unanswered are kept out of the normal frames, where they would
    // cost the others their answer. pollUnanswered() asks them separately.
    QSet<quint32> asideRegisters;
    for (const QVector<quint32> &run : m_unansweredRuns.value(station)) {
        for (quint32 address : run)
            asideRegisters.insert(address);
    }
    QVector<quint32> polled;
    polled.reserve(addresses.size());
    {
        QMutexLocker lock(&m_errorLock);
        const QMap<quint32, QString> refused = m_refused.value(station);
        for (quint32 address : addresses) {
            if (!refused.contains(address) && !asideRegisters.contains(address))
                polled.append(address);
        }
    }
    while (offset < polled.size()) {
        // 120 registers go out as frames of 50, 50 and 20.
        const int count = qMin(CPL_MAX_NUM_OF_ADDRESSES, polled.size() - offset);
        // Looked at before each frame, so that a write does not wait for the whole round.
        if (!m_writeQueue.isEmpty())
            flushWriteQueue();
        const Outcome outcome = readRun(station, polled.constData() + offset, count, m_cache, m_cacheLock);
        // Moved on before the outcome is judged, so a resumed poll does not repeat a run that
        // failed.
        offset += count;
        // Asked again in the next round: one time-out a round.
        if (outcome == Outcome::Failed) {
            setAside(station);
            // True tells poll() to break off and remember the position; false lets it go on to the
            // next station.
            return flags() || hasReadRequests() || m_stop;
        }
        if (flags() || hasReadRequests() || m_stop)
            return true;
    }
    pollRefused(station);
    // These runs are likely to time out again, so they are left alone when the station has already
    // failed in this round.
    if (!m_rounds.failedThisRound(station))
        pollUnanswered(station);
    return false;
}

void PollingThread::pollUnanswered(quint8 station)
{
    QList<QVector<quint32>> &runs = m_unansweredRuns[station];
    // The number of runs is taken before the loop. Runs appended meanwhile are therefore left for
    // a later round.
    for (int left = runs.size(); left > 0 && !m_stop; --left) {
        if (!m_writeQueue.isEmpty())
            flushWriteQueue();
        // Taken out before it is asked. If it fails, setAside() puts back what is still in
        // question.
        const QVector<quint32> run = runs.takeFirst();
        // What of the run is not set aside again is polled with the others.
        if (readRun(station, run.constData(), run.size(), m_cache, m_cacheLock) == Outcome::Failed) {
            setAside(station);
            return;
        }
        // The station answered for this run, so callers may ask for its registers again.
        for (quint32 address : run)
            setUnansweredAlone(station, address, QString());
    }
}

void PollingThread::setAside(quint8 station)
{
    // This is the part that failed, which can be shorter than the run asked for when a refusal had
    // it halved.
    const QVector<quint32> run = m_lastFailedRun;
    QList<QVector<quint32>> &runs = m_unansweredRuns[station];
    // One halving for each failure narrows a run of 50 over 25, 13, 7, 4 and 2 down to 1, in at
    // most six steps. An odd run of 25 splits into 12 and 13.
    if (run.size() > 1) {
        const int half = run.size() / 2;
        runs.append(run.mid(0, half));
        runs.append(run.mid(half));
        return;
    }
    // A single register stays in the list as a run of its own and is tried again in later rounds.
    runs.append(run);
    // A register the controller leaves unanswered while it answers others.
    if (m_rounds.answeredThisRound(station) && !run.isEmpty())
        setUnansweredAlone(station, run.first(), m_rounds.failure(station));
}

void PollingThread::pollRefused(quint8 station)
{
    QList<quint32> refused;
    {
        QMutexLocker lock(&m_errorLock);
        // Copied because readRun() changes the marks and takes the same lock while the loop runs.
        refused = m_refused.value(station).keys();
    }
    for (quint32 address : qAsConst(refused)) {
        // A register refused earlier in this round has just been asked alone; asking it again now
        // would bring nothing new.
        if (m_rounds.refusedThisRound(station, address))
            continue;
        if (m_stop || readRun(station, &address, 1, m_cache, m_cacheLock) == Outcome::Failed)
            return;
    }
}

PollingThread::Outcome PollingThread::readRun(quint8 station, const quint32 *addresses, int count,
                                              QMap<quint8, Values> &values, QMutex &mutex)
{
    // A stop ends the halving of a refused run too.
    if (m_stop)
        return Outcome::Failed;
    QString text;
    // The request is packed into the shared buffer as the call is made, so each halved run below
    // builds its own and overwrites the one before.
    switch (ask(station, CplPackRNCmd(m_request.data(), m_request.size(), station, 0, addresses, count), count,
                Dmc50Reply::readPrefix(station, addresses[0]), text)) {
    case Outcome::Read:
        storeValues(values, mutex, station, addresses, count);
        setRefused(station, addresses[0], QString());
        return Outcome::Read;
    case Outcome::Refused:
        // Only a register refused alone is marked. In a longer run the refusal does not tell which
        // register caused it.
        if (count == 1) {
            setRefused(station, addresses[0], text);
            m_rounds.refused(station, addresses[0]);
            return Outcome::Refused;
        }
        {
            // One refused register among 8 takes 7 requests: 8, then 4 and 4, 2 and 2, 1 and 1.
            // The halves without it deliver their values on the way. A half that fails ends the
            // search, so a silent station is not asked for the rest.
            const int half = count / 2;
            if (readRun(station, addresses, half, values, mutex) == Outcome::Failed
                || readRun(station, addresses + half, count - half, values, mutex) == Outcome::Failed)
                return Outcome::Failed;
        }
        // Says that the station answered, even if each half could then be read. Callers of
        // readRun() compare the result with Failed alone.
        return Outcome::Refused;
    case Outcome::Failed:
        break;
    }
    // Kept for setAside(), which splits exactly this part.
    m_lastFailedRun = QVector<quint32>(addresses, addresses + count);
    stationFailed(station, text);
    return Outcome::Failed;
}

void PollingThread::stationFailed(quint8 station, const QString &text)
{
    // A failure becomes the station's error, visible to callers, only when m_rounds says so; until
    // then it is just noted there.
    if (m_rounds.failed(station, text))
        setError(station, text);
}

QString PollingThread::failureText(quint8 station) const
{
    const QString error = lastError(station);
    // Before the station is declared in error there is no error text, so the failure noted for the
    // round has to explain it.
    return error.isEmpty() ? m_rounds.failure(station) : error;
}

void PollingThread::storeValues(QMap<quint8, Values> &values, QMutex &mutex, quint8 station,
                                const quint32 *addresses, int count)
{
    // The line still holds the reply of the last exchange, so this must run before anything else
    // is asked.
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
    QMap<quint8, QQueue<quint32>> requests;
    {
        QMutexLocker lock(&m_readRequestLock);
        // Takes all requests at once, so callers can queue new ones while the line is busy with
        // these.
        requests.swap(m_readRequests);
    }
    for (auto it = requests.begin(); it != requests.end() && !m_stop; ++it) {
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
            } else if (unansweredAlone(station, {address}).isEmpty()) {
                // One left unanswered alone is the poll's to ask.
                toFetch.append(address);
            }
        }
        // A station in error is asked by the poll alone, on its back-off, and
        // one that failed in this round is asked in the next.
        bool failed = hasError(station) || m_rounds.failedThisRound(station);
        for (int first = 0; first < toFetch.size() && !m_stop; first += CPL_MAX_NUM_OF_ADDRESSES) {
            const int count = qMin(CPL_MAX_NUM_OF_ADDRESSES, toFetch.size() - first);
            // After one failure the remaining frames are not sent, but the loop still goes through
            // them: each register needs a reason in m_unfetched, or its caller would wait until
            // its time is up.
            failed = failed
                || readRun(station, toFetch.constData() + first, count, m_fresh, m_freshLock) == Outcome::Failed;
            if (failed) {
                // Fetched before m_freshLock is taken, so the error lock is not needed inside it.
                const QString why = failureText(station);
                QMutexLocker freshLock(&m_freshLock);
                QHash<quint32, QString> &unfetched = m_unfetched[station];
                for (int i = first; i < first + count; ++i)
                    unfetched.insert(toFetch.at(i), why);
            }
        }
    }
}

bool PollingThread::isAnswered(quint8 station, const QVector<quint32> &addresses) const
{
    // refusal() and unansweredAlone() take the error lock while this one is held. Code that holds
    // m_errorLock must therefore not take m_freshLock, or the two threads could block each other.
    QMutexLocker lock(&m_freshLock);
    const Values fresh = m_fresh.value(station);
    const QHash<quint32, QString> unfetched = m_unfetched.value(station);
    for (quint32 address : addresses) {
        // One register with neither a value, a reason nor a mark keeps the caller waiting for all
        // of them.
        if (!fresh.contains(address) && !unfetched.contains(address) && refusal(station, {address}).isEmpty()
            && unansweredAlone(station, {address}).isEmpty())
            return false;
    }
    return true;
}

void PollingThread::flushWriteQueue()
{
    // Writes for a station in error get their outcome at once instead of waiting for it to
    // recover, which releases callers in writeAndWait().
    for (quint8 station : m_writeQueue.stations()) {
        if (hasError(station))
            m_writeQueue.failStation(station, lastError(station));
    }
    // Those of a station that failed in this round, or rests, wait.
    const auto waits = [this](quint8 s) { return hasError(s) || sitsOut(s); };
    Dmc50WriteQueue::Batch batch;
    // Goes on until no station that may be asked has a write left. A batch holds at most 25 pairs,
    // the limit of one WN frame.
    while (!m_stop && m_writeQueue.takeBatch(CPL_WN_MAX_NUM_OF_ARGS, waits, batch))
        writeBatch(batch);
}

void PollingThread::writeBatch(const Dmc50WriteQueue::Batch &batch)
{
    const quint8 station = batch.station;
    QString text;
    switch (ask(station,
                CplPackWNCmd(m_request.data(), m_request.size(), station, 0, batch.pairs.constData(),
                             batch.pairs.size()),
                Dmc50Reply::WriteReply, Dmc50Reply::writePrefix(station, batch.pairs.first().address), text)) {
    case Outcome::Read:
        m_writeQueue.landed(batch);
        return;
    case Outcome::Refused:
        // Sending it again changes nothing.
        m_writeQueue.failed(batch, Dmc50WriteQueue::Outcome::Refused, text);
        return;
    case Outcome::Failed:
        break;
    }
    stationFailed(station, text);
    // This failure may have been the one that put the station in error. Then the batch and
    // everything else queued for the station fail together.
    if (hasError(station)) {
        m_writeQueue.failed(batch, Dmc50WriteQueue::Outcome::NotAnswered, text);
        m_writeQueue.failStation(station, text);
        return;
    }
    // A station that answers its reads may still leave the write
    // unanswered: the write has the station's attempts of its own.
    Dmc50WriteQueue::Batch again = batch;
    // With 2 retries the first and second silence put the batch back and the third fails it, which
    // makes three attempts in all.
    if (++again.unanswered > m_retries.of(station)) {
        m_writeQueue.failed(again, Dmc50WriteQueue::Outcome::NotAnswered, text);
        return;
    }
    // Its next attempt is the next round's, before the writes after it.
    m_writeQueue.putBack(again);
}

void PollingThread::startLowLatency()
{
    {
        // The lock must be released before sendLowLatencyConfig() takes it again, or the thread
        // would block itself.
        QMutexLocker lock(&m_lowLatencyLock);
        if (m_lowLatencyStations.empty())
            return;
    }
    sendLowLatencyConfig();
    m_llCheckPending = true;
    // Both periods start here: the check falls due LowLatencyCheckMs from now, the renewal
    // LowLatencyRenewalMs from now.
    m_llConfigTime = m_llCheckTime = now();
}

void PollingThread::sendLowLatencyConfig()
{
    QMutexLocker lock(&m_lowLatencyLock);
    // The result is not looked at. A block that was not queued, because the station is in error or
    // the queue is full, gets another chance after a failed check or at the renewal.
    for (quint8 station : m_lowLatencyStations)
        enqueueWrite(station, LowLatencyBlock);
}

bool PollingThread::checkLowLatency()
{
    // Held through the exchanges, so setLowLatencyStations() waits until the check is over.
    QMutexLocker lock(&m_lowLatencyLock);
    const quint32 address = LowLatencyCheckAddress;
    for (quint8 station : m_lowLatencyStations) {
        QString text;
        const Outcome outcome = ask(station, CplPackRNCmd(m_request.data(), m_request.size(), station, 0, &address, 1),
                                    1, Dmc50Reply::readPrefix(station, address), text);
        if (outcome == Outcome::Failed)
            stationFailed(station, text);
        // The first station without the expected value ends the check, and the block is then
        // queued again for all of them.
        if (outcome != Outcome::Read || Dmc50Reply::value(m_line.reply(), 0) != LowLatencyCheckValue)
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
        // Only the check's time moves. The renewal keeps its own period, however often the check
        // fails.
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
    // A renewed block has to be confirmed by a check of its own.
    m_llCheckPending = true;
    m_llConfigTime = m_llCheckTime = now();
}

PollingThread::Outcome PollingThread::ask(quint8 station, int size, int values, const QString &prefix,
                                          QString &text)
{
    // Asked outside the poll (a caller's registers, the low-latency check)
    // while it rests, a station waits its rest out: its first answer is
    // then confirmed by asking again, not by a silence as long as its
    // failures have lasted. Asked last, it waits for a quiet line as long.
    while (station != m_lastAsked && m_lateReplies.restMs(m_channel, station) > 0 && !m_stop)
        sleep(RestStepMs);
    // Set after the rest has been waited out; sitsOut() uses it to decide whether this station may
    // be asked again directly.
    m_lastAsked = station;
    for (;;) {
        // The pause applies to each request, also to one that is repeated to confirm an answer.
        sleep(m_delay);
        // A reply counts only from the station asked.
        if (!m_lateReplies.beginExchangeWith(m_channel, station))
            break;
        ++m_sent;
        // fromRawData() wraps the buffer without copying it, so m_request must stay unchanged
        // until the exchange returns.
        if (m_line.exchange(m_channel, QByteArray::fromRawData(m_request.constData(), size)).followed)
            m_lateReplies.answerFollowed();
        const QString fault = Dmc50Reply::fault(m_line.reply(), m_line.size(), station, values);
        // A refusal is a whole answer: the line is in order and so is the
        // station.
        const bool refused = Dmc50Reply::isRefusal(fault);
        const bool answered = fault.isEmpty() || refused;
        const bool inStep = m_lateReplies.finishExchange(answered);
        // A failed exchange ends here at once and an answer counts when it is in step. An answer
        // that is not yet in step falls through, and the same request goes out again. The text is
        // set only for results other than Read.
        if (inStep || !answered) {
            if (answered) {
                clearError(station);
                m_rounds.answered(station);
            }
            if (fault.isEmpty())
                return Outcome::Read;
            text = prefix + fault;
            return refused ? Outcome::Refused : Outcome::Failed;
        }
        // The first answer after a failure counts once the request, asked
        // again at once (more than once after a confirmation that failed),
        // is answered too: a late reply of another request to the station
        // names neither its registers nor its request.
        if (!m_lateReplies.wantsTheRequestAgain())
            break;
    }
    // Reached without an answer that counts, so the caller treats it like any other failure of the
    // station.
    text = prefix + LateReplyGuard::notQuietText();
    return Outcome::Failed;
}

bool PollingThread::sitsOut(quint8 station) const
{
    // Applies to polling and to writes alike: flushWriteQueue() holds back the batches of a
    // station that sits out.
    if (m_rounds.failedThisRound(station) || m_rounds.backedOff(station))
        return true;
    const qint64 rest = m_lateReplies.restMs(m_channel, station);
    if (rest <= 0)
        return false;
    if (station != m_lastAsked)
        return true;
    // Asked last, it is asked at once unless another station's rest ends
    // no later: the quiet wait before its request sees its own rest out,
    // but holds the line.
    for (auto other = m_pollMap.cbegin(); other != m_pollMap.cend(); ++other) {
        // With 300 ms of its own rest left, the station gives way to another whose rest ends in
        // 200 ms, but not to one that needs 500 ms. Stations without registers to poll do not
        // count.
        if (other.key() != station && !other->isEmpty() && m_lateReplies.restMs(m_channel, other.key()) <= rest)
            return true;
    }
    return false;
}

qint64 PollingThread::now() const
{
    // Monotonic time, so setting the system clock neither shortens nor stretches the waits and
    // periods.
    return Clock::instance()->monotonicMs();
}

void PollingThread::sleep(int ms) const
{
    Clock::instance()->sleepMs(ms);
}

bool PollingThread::stopping() const
{
    // The link's poll thread waits here; its link's stop must not wait out
    // the budget.
    return m_stop || PollThreadStop::currentThreadStopping();
}

bool PollingThread::waitedOut(quint8 station, qint64 since) const
{
    // Reaching the budget exactly already counts as waited out.
    return now() - since >= budgetMs(station);
}
