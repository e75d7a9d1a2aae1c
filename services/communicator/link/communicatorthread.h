#ifndef COMMUNICATORTHREAD_H
#define COMMUNICATORTHREAD_H

#include "commandreferencepool.h"
#include "interruptiblesleep.h"
#include "keyedcommand.h"
#include "pollthreadstop.h"
#include "prioritycommands.h"

#include <QMutex>
#include <QVector>
#include <QThread>

#include <atomic>

class Communicator;
class ConnectObserverInterface;
class WriteQueueCommand;

// The poll thread of one link. Each cycle serves the line-protocol
// requests, carries out every queued write, reads the priority groups that
// are due, then reads one command of the screen pool in round-robin order
// and pauses. The global pool is never read; it keeps the thread busy
// (not idle) and gives the driver its session commands. A driver call that
// waits for something else asks it whether the link stops.
class CommunicatorThread : public QThread, public PollThreadStop
{
    Q_OBJECT
    Q_INTERFACES(PollThreadStop)

public:
    explicit CommunicatorThread(Communicator *link);
    ~CommunicatorThread() override;

    void addCommand(const CommunicatorCommand &command, bool global);
    void removeCommand(const CommunicatorCommand &command, bool global);
    void attach(ConnectObserverInterface *observer, bool global);
    void detach(ConnectObserverInterface *observer, bool global);
    // Restarts the round robin at the first command.
    void clearCommand(bool global);
    // Also makes every later idle cycle clear the link's station errors.
    void detachAll(bool global);
    QList<CommunicatorCommand> allCommands() const;
    // The keys of what the cycle reads: the screen pool and the priority groups.
    QStringList polledKeys() const;

    void addPriorityCommand(const QMap<int, QList<CommunicatorCommand> > &groups);
    void initPriorityIntervalTimer();

    // Setting either flag also cuts a pause short, so that a stop never
    // waits for the rest of a long poll interval.
    void setAbort(bool abort);
    bool readingAbort() const { return m_abort; }
    void setForceUpdate(bool force) { m_forceUpdate = force; }
    bool forceUpdate() const { return m_forceUpdate; }
    void clearForceUpdateFlag() { m_forceUpdate = false; }
    bool isCacheReady() const { return !m_forceUpdate && !m_forcedRoundDue; }
    // A new screen's session: the next round starts from the pool's first
    // command and publishes every value it reads, changed or not, so that
    // the screen gets each one without the cache being emptied.
    void startForcedRound() { m_forcedRoundDue = true; }
    void setOffline(bool offline) { m_offline = offline; }
    bool isOffline() const { return m_offline; }
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }
    bool stopRequested() const override { return m_abort || m_suspended; }
    int sleepTime() const { return m_sleepTime; }
    void setSleepTime(int ms) { m_sleepTime = ms; }

    // Starts the cycle unless it runs; a thread that is just leaving its
    // cycle is waited for first, so that a start is never lost. False, with
    // the cause in `cause`, when the system gives no thread for it.
    bool startPolling(QString *cause);
    // Work came for the cycle (a write, a reconnect): a wait for a gone
    // device's turn ends at once.
    void wakeForWork() { m_pauseSleep.wake(); }

    // What a read came to for the pause: one that went to the device owes
    // it; one the reconnect pacing held back, one that found the device gone
    // and one refused before anything was sent do not.
    enum class Read { WentOut, Gone, RefusedUnsent };
    Read readCommand(const CommunicatorCommand &command);
    Read readCommand(const KeyedCommand &command);
    // Reads the commands put off in this round, after all others; how many
    // went to the device.
    int readDeferredCommands();
    void writeProcess(const WriteQueueCommand &entry);
    // Reads a written value back into the cache and the observers.
    void writeBackProcess(const WriteQueueCommand &entry);
    // A line-protocol write: straight to the driver, past the write queue.
    // With write back, a value that is cached or watched is read back.
    bool syncWriteProcess(const WriteQueueCommand &entry, bool writeBack);
    // Stops at the first failing entry; an empty list succeeds.
    bool syncWriteProcess(const QList<WriteQueueCommand> &entries, bool writeBack);
    void updateObservers();
    // One idle cycle when both pools are empty; answers whether it was one.
    bool processEmptyReadingSleep();

    QString screenCommandDumpString() const;
    QString globalCommandDumpString() const;

    // Sleeps the whole time, also across signals.
    static void HRSleep_Comm(int ms);

signals:
    void writeDone(const QString &key);
    // Emitted with writeDone: the driver's result of the write.
    void writeFinished(const QString &key, bool written);
    void statusChanged(int status);

protected:
    void run() override;

private:
    void plcLoop();
    // Steps 4 and 5 of the cycle: whether the thread is to end now.
    bool endRequested();
    void drainWriteQueue();
    void readDueGroups();
    // The pause after each read, shortened to make up for late wake-ups.
    void pause(int ms);
    // After a round whose every read was of a gone device: waits for the
    // device's turn (a poll interval at least) or for the next due priority
    // group, or for a write, a reconnect or a stop.
    void waitForHeldStations();
    // Sleeps `ns` unless a stop is asked for first; HRSleep_Comm's job for
    // the cycle, which must wake at once when the link stops.
    void sleepUnlessStopped(qint64 ns);
    void wakePause();
    CommandReferencePool &pool(bool global) { return global ? m_globalPool : m_screenPool; }

    std::atomic<bool> m_resetRoundRobin{false};
    std::atomic<bool> m_forcedRoundDue{false};
    std::atomic<bool> m_abort{false};
    Communicator *m_link;
    CommandReferencePool m_screenPool;
    // Poll thread only: the round's reads put off to its end.
    QVector<KeyedCommand> m_deferred;
    CommandReferencePool m_globalPool;
    std::atomic<bool> m_forceUpdate{false};
    // Guards the priority groups, the pool dumps and the cycle's decision
    // to end, so that a start never races a thread that is leaving.
    mutable QMutex m_mutex;
    std::atomic<bool> m_offline{false};
    std::atomic<bool> m_clearErrorsWhenIdle{false};
    std::atomic<bool> m_suspended{false};
    PriorityCommands m_priorityCommands;
    // Whether m_priorityCommands holds any group; set with them.
    std::atomic<bool> m_hasPriorityGroups{false};
    std::atomic<int> m_sleepTime{50};
    qint64 m_pauseDebtNs = 0;  // lateness not yet made up; poll thread only
    InterruptibleSleep m_pauseSleep;
    bool m_cycleEnded = false;  // guarded by m_mutex
};

#endif // COMMUNICATORTHREAD_H
