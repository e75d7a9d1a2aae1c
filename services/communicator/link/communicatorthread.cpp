#include "communicatorthread.h"

#include "communicator.h"
#include "connectobserverinterface.h"
#include "drivertools.h"
#include "monotonicclock.h"
#include "threadstart.h"
#include "writequeuecommand.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QMutexLocker>

#include <utility>

namespace {

constexpr qint64 idlePauseFactor = 4;
constexpr qint64 nsPerMs = 1000000;

bool isReadable(const CommunicatorCommand &command)
{
    return !command.address.isEmpty() && command.address != QLatin1String("S>NULL");
}

bool lowestBit(const QByteArray &bytes)
{
    return !bytes.isEmpty() && (bytes.at(0) & 1);
}

} // namespace

CommunicatorThread::CommunicatorThread(Communicator *link)
    : m_link(link)
{
}

CommunicatorThread::~CommunicatorThread()
{
    if (isRunning()) {
        setAbort(true);
        wait();
    }
}

void CommunicatorThread::setAbort(bool abort)
{
    m_abort = abort;
    if (abort)
        wakePause();
}

void CommunicatorThread::setSuspended(bool suspended)
{
    m_suspended = suspended;
    if (suspended)
        wakePause();
}

void CommunicatorThread::addCommand(const CommunicatorCommand &command, bool global)
{
    pool(global).addCommunicatorCommand(CommunicatorCommandHashSupport(command));
}

void CommunicatorThread::removeCommand(const CommunicatorCommand &command, bool global)
{
    pool(global).removeCommunicatorCommand(CommunicatorCommandHashSupport(command));
}

void CommunicatorThread::attach(ConnectObserverInterface *observer, bool global)
{
    for (int index = 0; index < observer->numberOfCommunicateCommand(); ++index) {
        if (const CommunicatorCommand *command = observer->commandAt(index))
            addCommand(*command, global);
    }
}

void CommunicatorThread::detach(ConnectObserverInterface *observer, bool global)
{
    for (int index = 0; index < observer->numberOfCommunicateCommand(); ++index) {
        if (const CommunicatorCommand *command = observer->commandAt(index))
            removeCommand(*command, global);
    }
}

void CommunicatorThread::clearCommand(bool global)
{
    m_resetRoundRobin = true;
    pool(global).clear();
}

void CommunicatorThread::detachAll(bool global)
{
    pool(global).clear();
    m_clearErrorsWhenIdle = true;
}

QList<CommunicatorCommand> CommunicatorThread::allCommands() const
{
    return m_screenPool.commands() + m_globalPool.commands();
}

QStringList CommunicatorThread::polledKeys() const
{
    QStringList keys = m_screenPool.stringKeys();
    QMutexLocker locker(&m_mutex);
    return keys + m_priorityCommands.stringKeys();
}

void CommunicatorThread::addPriorityCommand(const QMap<int, QList<CommunicatorCommand> > &groups)
{
    QMutexLocker locker(&m_mutex);
    m_priorityCommands.setPriorityCommands(groups);
    m_hasPriorityGroups = !m_priorityCommands.isEmpty();
}

void CommunicatorThread::initPriorityIntervalTimer()
{
    QMutexLocker locker(&m_mutex);
    m_priorityCommands.initPTGIntervalTimer();
}

bool CommunicatorThread::startPolling(QString *cause)
{
    {
        QMutexLocker locker(&m_mutex);
        // A running cycle sees the caller's fresh flags at its next check.
        if (isRunning() && !m_cycleEnded)
            return true;
        m_cycleEnded = false;
    }
    wait();
    return ThreadStart::start(this, QThread::InheritPriority, cause);
}

void CommunicatorThread::run()
{
    plcLoop();
}

void CommunicatorThread::plcLoop()
{
    initPriorityIntervalTimer();
    int next = 0;
    // The round's reads that went to the device, those of a gone device and
    // those refused unsent.
    int roundReads = 0;
    int roundGone = 0;
    int roundRefused = 0;
    int lastStation = -1;
    forever {
        // Taken here, before a round's end can clear the flag it sets.
        const bool forcedRound = m_forcedRoundDue.exchange(false);
        if (m_resetRoundRobin.exchange(false) || forcedRound) {
            next = 0;
            m_deferred.clear();
        }
        if (forcedRound) {
            m_forceUpdate = true;
            // Also what a read of the old session left after the new began.
            m_link->clearUnpolledValues();
        }
        m_link->pollRequests();
        drainWriteQueue();
        if (endRequested())
            return;
        if (processEmptyReadingSleep())
            continue;
        readDueGroups();

        const int count = m_screenPool.count();
        if (next >= count && next > 0) {
            roundReads += readDeferredCommands();
            m_forceUpdate = false;
            updateObservers();
            next = 0;
            m_link->nextPollRound();
            if (roundGone > 0 && roundReads == 0)
                waitForHeldStations();
            else if (roundRefused > 0 && roundReads == 0)
                pause(m_sleepTime);  // a round of refusals alone never spins
            roundReads = 0;
            roundGone = 0;
            roundRefused = 0;
        }
        if (count == 0) {
            // Only global observers: nothing to read, but never spin. Each
            // cycle is a round of the priority groups.
            m_link->nextPollRound();
            pause(m_sleepTime);
            continue;
        }
        const KeyedCommand command = m_screenPool.keyedCommandAt(next);
        ++next;
        // A station's values go out before the poll turns to another one,
        // which may be silent and cost its time-out.
        const int station = m_link->stationOf(command.command);
        if (station != lastStation)
            updateObservers();
        lastStation = station;
        if (!isReadable(command.command)) {
            pause(m_sleepTime);
            continue;
        }
        // Nothing that reached no device owes a pause.
        switch (readCommand(command)) {
        case Read::WentOut:
            ++roundReads;
            pause(m_sleepTime);
            break;
        case Read::Gone:
            ++roundGone;
            break;
        case Read::RefusedUnsent:
            ++roundRefused;
            break;
        }
    }
}

bool CommunicatorThread::endRequested()
{
    QMutexLocker locker(&m_mutex);
    if (m_suspended) {
        m_forceUpdate = false;
    } else if (m_abort) {
        m_screenPool.clear();
        m_forceUpdate = false;
    } else {
        return false;
    }
    m_cycleEnded = true;
    return true;
}

void CommunicatorThread::drainWriteQueue()
{
    WriteQueueCommand entry;
    while (m_link->hadWriteCommand()) {
        // endGlobalSession may empty the queue between the test and the take.
        if (!m_link->pullWriteCommand(entry))
            continue;
        if (entry.isWriteCommand())
            writeProcess(entry);
        m_link->writeEnded();
    }
}

bool CommunicatorThread::processEmptyReadingSleep()
{
    if (!m_screenPool.isEmpty() || !m_globalPool.isEmpty())
        return false;
    if (m_clearErrorsWhenIdle)
        m_link->clearAllStationError();
    m_link->nextPollRound();
    // In 64 bits: four times a long interval does not fit an int.
    sleepUnlessStopped(idlePauseFactor * m_sleepTime * nsPerMs);
    m_forceUpdate = false;
    return true;
}

void CommunicatorThread::readDueGroups()
{
    // Asked every cycle: most links have no groups, and take no lock for it.
    if (!m_hasPriorityGroups.load(std::memory_order_relaxed))
        return;
    const qint64 now = MonotonicClock::now();
    QList<int> due;
    {
        QMutexLocker locker(&m_mutex);
        if (m_priorityCommands.isEmpty())
            return;
        due = m_priorityCommands.groupOverTime(now);
    }
    bool readAny = false;
    for (int interval : qAsConst(due)) {
        QVector<KeyedCommand> commands;
        {
            QMutexLocker locker(&m_mutex);
            commands = m_priorityCommands.keyedCommands(interval);
        }
        for (const KeyedCommand &command : qAsConst(commands)) {
            readCommand(command);
            readAny = true;
        }
        QMutexLocker locker(&m_mutex);
        m_priorityCommands.setGroupReaded(interval, now);
    }
    if (readAny)
        updateObservers();
}

CommunicatorThread::Read CommunicatorThread::readCommand(const CommunicatorCommand &command)
{
    return readCommand(KeyedCommand(command));
}

int CommunicatorThread::readDeferredCommands()
{
    if (m_deferred.isEmpty())
        return 0;
    QVector<KeyedCommand> deferred = std::exchange(m_deferred, {});
    // The one that failed longest ago first: a command failing every round
    // leaves the others their turn.
    std::stable_sort(deferred.begin(), deferred.end(), [this](const KeyedCommand &a, const KeyedCommand &b) {
        return m_link->lastFailure(a.key) < m_link->lastFailure(b.key);
    });
    m_link->setRoundEndReads(true);
    int reached = 0;
    for (const KeyedCommand &command : deferred) {
        if (stopRequested())
            break;
        if (readCommand(command) == Read::WentOut) {
            ++reached;
            pause(m_sleepTime);
        }
    }
    m_link->setRoundEndReads(false);
    return reached;
}

CommunicatorThread::Read CommunicatorThread::readCommand(const KeyedCommand &keyed)
{
    m_link->takeRefusedUnsentOnly();
    const quint64 goneBefore = m_link->goneDeviceReads();
    const quint64 deferredBefore = m_link->deferredReads();
    const CommunicatorCommand &command = keyed.command;
    // A failed read still goes through the cache update: it decides what
    // the failure means for the cached value.
    if (command.dataType != CommunicatorCommand::BitType)
        m_link->readdataUpdateCachedValue(command, keyed.key, m_forceUpdate, m_link->readdata(command, keyed.key));
    else
        m_link->readbitUpdateCachedValue(command, keyed.key, m_forceUpdate, m_link->readbit(command));
    if (m_link->deferredReads() != deferredBefore)
        m_deferred.append(keyed);
    const bool refusedOnly = m_link->takeRefusedUnsentOnly();
    if (m_link->goneDeviceReads() != goneBefore)
        return Read::Gone;
    return refusedOnly ? Read::RefusedUnsent : Read::WentOut;
}

void CommunicatorThread::writeProcess(const WriteQueueCommand &entry)
{
    const CommunicatorCommand command = entry.writeCommand();
    const QByteArray data = entry.writeData();
    const bool written = m_link->writeToDriver(command, data);
    if (written && m_offline)
        m_link->writeUpdateCachedValue(command, data);
    // Also after a failed write: observers learn what the device holds.
    writeBackProcess(entry);
    m_link->updateObservers();
    emit writeDone(command.stringKey());
    emit writeFinished(command.stringKey(), written);
}

void CommunicatorThread::writeBackProcess(const WriteQueueCommand &entry)
{
    if (entry.isWriteOnlyCommand())
        return;
    const CommunicatorCommand command = entry.isPairCommand() ? entry.writebackCommand() : entry.writeCommand();
    const QByteArray bytes = m_link->readdata(command);
    if (bytes.isEmpty())
        return;
    const bool isBit = command.dataType == CommunicatorCommand::BitType;
    if (m_link->doseBufferHaveData(command)) {
        if (isBit) {
            m_link->updateBlockBuffer(command, lowestBit(bytes));
            m_link->readbitUpdateCachedValue(command, m_forceUpdate, bytes);
        } else {
            m_link->updateBlockBuffer(command, bytes);
            m_link->readdataUpdateCachedValue(command, m_forceUpdate, bytes);
        }
    } else if (isBit) {
        m_link->pushBitToUpdateQueue(command.stringKey(), bytes);
    } else {
        m_link->pushToUpdateQueue(command.stringKey(), bytes, command.dataType);
    }
}

bool CommunicatorThread::syncWriteProcess(const WriteQueueCommand &entry, bool writeBack)
{
    const CommunicatorCommand command = entry.writeCommand();
    const QByteArray data = entry.writeData();
    if (!m_link->writeToDriver(command, data))
        return false;
    if (m_offline)
        m_link->writeUpdateCachedValue(command, data);
    // Nobody would see a value read back for a command that is neither
    // cached nor watched.
    if (writeBack
        && (m_link->doseBufferHaveData(command) || m_link->updateTable().contains(command.stringKey()))) {
        writeBackProcess(entry);
        m_link->updateObservers();
    }
    return true;
}

bool CommunicatorThread::syncWriteProcess(const QList<WriteQueueCommand> &entries, bool writeBack)
{
    for (const WriteQueueCommand &entry : entries) {
        if (!syncWriteProcess(entry, writeBack))
            return false;
    }
    return true;
}

void CommunicatorThread::updateObservers()
{
    if (m_link->haveUpdateItem())
        m_link->updateObservers();
}

QString CommunicatorThread::screenCommandDumpString() const
{
    QMutexLocker locker(&m_mutex);
    return m_screenPool.dumpString();
}

QString CommunicatorThread::globalCommandDumpString() const
{
    QMutexLocker locker(&m_mutex);
    return m_globalPool.dumpString();
}

// The kernel wakes a sleeper late, under load by a good part of a
// millisecond. The lateness is owed to the pace of pause + read time and
// paid back by the next pauses, each shortened by at most a tenth, so that
// reads never follow closer than nine tenths of the pause. What is owed
// beyond a whole pause (a stalled machine) is dropped, not made up.
void CommunicatorThread::pause(int ms)
{
    const qint64 wanted = qint64(qMax(ms, 0)) * nsPerMs;
    const qint64 repaid = qMin(m_pauseDebtNs, wanted / 10);
    const qint64 request = wanted - repaid;
    QElapsedTimer slept;
    slept.start();
    sleepUnlessStopped(request);
    if (stopRequested())
        return;
    const qint64 lateness = qMax<qint64>(0, slept.nsecsElapsed() - request);
    m_pauseDebtNs = qMin(m_pauseDebtNs - repaid + lateness, wanted);
}

void CommunicatorThread::waitForHeldStations()
{
    qint64 ms = qMax<qint64>(m_sleepTime, m_link->readHoldRemainingMs());
    {
        // Priority groups keep their own times: they are not waited past.
        QMutexLocker locker(&m_mutex);
        if (!m_priorityCommands.isEmpty())
            ms = qMin(ms, m_priorityCommands.msUntilNextDue(MonotonicClock::now()));
    }
    m_pauseSleep.sleepFor(ms * nsPerMs, [this] {
        return stopRequested() || m_resetRoundRobin || m_link->hadWriteCommand() || m_link->readHoldRemainingMs() == 0;
    });
}

void CommunicatorThread::sleepUnlessStopped(qint64 ns)
{
    m_pauseSleep.sleepFor(ns, [this] { return stopRequested(); });
}

void CommunicatorThread::wakePause()
{
    m_pauseSleep.wake();
}

void CommunicatorThread::HRSleep_Comm(int ms)
{
    HRSleep(ms < 0 ? 0 : ms);
}
