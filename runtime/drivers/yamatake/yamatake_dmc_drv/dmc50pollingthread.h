#ifndef DMC50POLLINGTHREAD_H
#define DMC50POLLINGTHREAD_H

#include "cplline.h"
#include "dmc50address.h"
#include "dmc50cpl.h"
#include "dmc50writequeue.h"

#include "communicatorcommand.h"
#include "latereplyguard.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <set>

class AbstractDeviceInterface;

// The one thread that talks to the DMC50 controllers of a link. It polls
// the registers of the current session in RN frames of up to 50 into a
// cache, fetches registers that are not cached for callers that wait,
// sends the queued writes in WN frames of up to 25 pairs between its poll
// frames, and keeps the low-latency parameters of the marked controllers
// set. Every frame waits the station's delay, at least 10 ms, before it
// goes out. Its error state tells the driver how the last exchange went;
// the next success clears it.
//
// Times and sleeps come from the installed clock (clock.h).
class PollingThread : public QThread
{
public:
    enum Flag { SessionChanged = 1, SessionCleared = 2 };
    enum class WriteResult { Queued, InError, QueueFull };

    static constexpr int MinimumDelayMs = 10;
    static constexpr int MinimumTimeoutMs = 3000;
    static constexpr int IdlePassMs = 10;
    static constexpr int ErrorWaitStepMs = 10;
    static constexpr int FreshValueWaitStepMs = 30;
    // The low-latency block is checked more than 29 999 ms after it was
    // sent, and sent again more than 539 999 ms after.
    static constexpr qint64 LowLatencyCheckMs = 29999;
    static constexpr qint64 LowLatencyRenewalMs = 539999;
    static constexpr quint32 LowLatencyCheckAddress = 0x2016;
    static constexpr quint32 LowLatencyCheckValue = 200;

    // `table` outlives the thread and does not change while it runs.
    PollingThread(AbstractDeviceInterface *channel, const Dmc50AddressTable &table, quint8 defaultStation);
    ~PollingThread() override;

    void setSessionCommands(const QList<CommunicatorCommand> &commands);
    void raiseFlags(int bits);
    void setLowLatencyStations(const std::set<quint8> &stations);
    void requestStop();

    // Writes the cached values of `addresses` into the 32-bit slots
    // `indexes` of `bytes` and lists the ones not cached. Waits while the
    // thread reports an error, false once the budget has run out.
    bool lookupCache(quint8 station, const QVector<quint32> &addresses, const QVector<int> &indexes,
                     QByteArray &bytes, QVector<quint32> &missing, QVector<int> &missingIndexes);
    // Asks the thread for the missing registers and waits for them, within
    // the budget; false when they did not all come.
    bool readMissing(quint8 station, QByteArray &bytes, const QVector<quint32> &missing,
                     const QVector<int> &missingIndexes);

    WriteResult enqueueWrite(quint8 station, const QVector<CplAddrArg> &pairs);
    // The registers `addresses` into the 32-bit slots of `bytes` as the
    // controller will hold them: a waiting write's value, else read from the
    // controller, after every write sent before; false when they did not
    // all come within the budget. For changing part of a register.
    bool readForChange(quint8 station, const QVector<quint32> &addresses, QByteArray &bytes);
    int writeQueueSize(quint8 station) const { return m_writeQueue.size(station); }
    quint64 lostWrites(quint8 station) const { return m_writeQueue.lost(station); }

    bool hasError() const;
    QString lastError() const;
    // How long a caller waits for values: (retries + 1) x the time-out.
    qint64 budgetMs() const { return qint64(m_retry + 1) * m_timeout; }

protected:
    void run() override;

private:
    using Values = QHash<quint32, quint32>;

    void setError(const QString &text);
    void clearError();
    int flags() const;
    void clearFlags(int bits);

    void rebuildPollList();
    void clearCache();
    // One poll of the session's registers, ended early by a flag, a
    // waiting read request or the stop request; false when nothing was
    // polled.
    bool poll();
    void storeValues(QMap<quint8, Values> &values, QMutex &mutex, quint8 station, const quint32 *addresses,
                     int count);

    bool hasReadRequests() const;
    void serveReadRequests();
    bool isFresh(quint8 station, quint32 address) const;

    bool flushWriteQueue();
    bool writeBatch(quint8 station, const QVector<CplAddrArg> &batch);

    void startLowLatency();
    void sendLowLatencyConfig();
    bool checkLowLatency();
    void runLowLatencyCheck();
    void renewLowLatency();

    // One request and its reply: the delay, then the frame of the first
    // `size` bytes of the request buffer; the reply waits in m_line. False,
    // with the error set, when the line did not go quiet after a failed
    // exchange and nothing was sent.
    bool exchange(int size);
    bool checkReadReply(quint8 station, quint32 startAddress, int values);
    bool checkWriteReply(quint8 station, quint32 address);

    qint64 now() const;
    void sleep(int ms) const;
    bool waitedOut(qint64 since) const;

    AbstractDeviceInterface *const m_channel;
    const Dmc50AddressTable &m_table;
    const quint8 m_defaultStation;
    const qint64 m_timeout;
    const int m_delay;
    const int m_retry;

    std::atomic<bool> m_stop{false};

    mutable QMutex m_flagsLock;
    int m_flags = 0;

    mutable QMutex m_errorLock;
    bool m_error = false;
    QString m_errorText;

    mutable QMutex m_sessionLock;
    QMap<quint8, std::set<quint32>> m_session;
    QMap<quint8, QVector<quint32>> m_pollMap; // the polling thread's own

    mutable QMutex m_readRequestLock;
    QMap<quint8, QQueue<quint32>> m_readRequests;
    mutable QMutex m_cacheLock;
    QMap<quint8, Values> m_cache;
    mutable QMutex m_freshLock;
    QMap<quint8, Values> m_fresh;

    Dmc50WriteQueue m_writeQueue;

    mutable QMutex m_lowLatencyLock;
    std::set<quint8> m_lowLatencyStations;
    bool m_llCheckPending = false;
    qint64 m_llConfigTime = 0;
    qint64 m_llCheckTime = 0;

    QByteArray m_request;
    LateReplyGuard m_lateReplies;
    CplLine m_line{CPL_BUFFER_SIZE};
};

#endif // DMC50POLLINGTHREAD_H
