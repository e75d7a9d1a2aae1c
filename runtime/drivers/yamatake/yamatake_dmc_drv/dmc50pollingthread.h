#ifndef DMC50POLLINGTHREAD_H
#define DMC50POLLINGTHREAD_H

#include "cplline.h"
#include "dmc50address.h"
#include "dmc50cpl.h"
#include "dmc50rounds.h"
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
// goes out.
//
// Each exchange goes out once: a station whose exchange failed is not asked
// again in that round of the poll (its reads, its writes, the callers'
// registers), and its retries are the next rounds' (Dmc50Rounds), so that
// a controller switched off costs the others on the line one time-out a
// round, the round it falls silent included; a write it did not take goes
// out again in the next round, within the station's attempts, and once the
// station is in error the writes waiting for it are not answered. Until its attempts are spent its reads are
// served from the cache. Each station has its own error then: the text of
// its last failed exchange, cleared by its next answer; a station in error
// is asked on a back-off while it keeps failing (Dmc50Rounds), every round
// again once it answers, and its reads fail at once and its writes are
// refused. A register the controller refuses (an answer with an end code)
// fails alone: the poll reads around it, asks it alone again once a poll,
// and a read of it is refused with the controller's text.
//
// A run the controller leaves unanswered (silence or a damaged reply) is
// asked in halves in the next rounds, after the station's other registers
// and a half a failure, until the register that goes unanswered stands
// alone: while the controller answers the others, that register fails
// alone (its reads fail with the text of its last exchange, it is asked
// alone once a round, last) and the station is not in error. A failure
// after the station answered in the same round is such a lone one; only
// rounds in which the station answered nothing count towards its error.
//
// A failed exchange leaves the line out of step (LateReplyGuard), since a
// reply names its station and its count of values but neither the
// registers nor the request: the station's next request waits for a quiet
// line, and the station rests until its failed request is two time-outs
// old (the poll passes it over meanwhile, or waits for the quiet line
// before it where no other station could be asked sooner); its first
// answer after that is confirmed by asking the same request again at once,
// and the repeat's answer is the one used.
//
// Times and sleeps come from the installed clock (clock.h).
class PollingThread : public QThread
{
public:
    enum Flag { SessionChanged = 1, SessionCleared = 2 };
    // Queued: nobody waits for the controller's answer. Written, Refused
    // and NotAnswered: its answer to a write that was waited for.
    enum class WriteResult { Queued, Written, Refused, NotAnswered, InError, QueueFull };

    static constexpr int MinimumDelayMs = 10;
    static constexpr int MinimumTimeoutMs = 3000;
    static constexpr int IdlePassMs = 10;
    static constexpr int ErrorWaitStepMs = 10;
    static constexpr int FreshValueWaitStepMs = 30;
    static constexpr int WriteWaitStepMs = 10;
    static constexpr int RestStepMs = 10;
    // The low-latency block is checked more than 29 999 ms after it was
    // sent, and sent again more than 539 999 ms after.
    static constexpr qint64 LowLatencyCheckMs = 29999;
    static constexpr qint64 LowLatencyRenewalMs = 539999;
    static constexpr quint32 LowLatencyCheckAddress = 0x2016;
    static constexpr quint32 LowLatencyCheckValue = 200;

    // `table` outlives the thread and does not change while it runs. The
    // retries are the stations' as configured: the channel's are those of
    // the call that starts the thread, without retries for a poll read.
    PollingThread(AbstractDeviceInterface *channel, const Dmc50AddressTable &table, quint8 defaultStation,
                  const Dmc50Retries &retries);
    ~PollingThread() override;

    void setSessionCommands(const QList<CommunicatorCommand> &commands);
    void raiseFlags(int bits);
    void setLowLatencyStations(const std::set<quint8> &stations);
    void requestStop();

    // How a caller's registers were had: all of them, or not, because the
    // station does not answer or the controller refuses one of them (the
    // reason goes to `why`).
    enum class Answer { Values, StationFailed, Refused, Late };

    // Whether a caller whose station does not answer fails at once (the
    // link's reads) or keeps asking within the budget (a program transfer
    // on a thread of its own, that would rather wait for the controller).
    enum class Patience { FailAtOnce, WaitForStation };

    // Writes the values of `addresses` into the 32-bit slots `indexes` of
    // `bytes`: the cached ones, and those the thread fetches for the caller
    // within the budget. Fails at once when one of the registers is
    // refused, and while the station is in error unless `patience` says
    // otherwise.
    Answer readRegisters(quint8 station, const QVector<quint32> &addresses, const QVector<int> &indexes,
                         QByteArray &bytes, QString &why, Patience patience);

    // Queues the pairs as one write; nothing is queued for a station in
    // error.
    WriteResult enqueueWrite(quint8 station, const QVector<CplAddrArg> &pairs);
    // enqueueWrite, then waits for the controller's answer to the write's
    // frames: Written, or Refused or NotAnswered with the text in `why`
    // (the link's writes: a write is made when the controller took it).
    WriteResult writeAndWait(quint8 station, const QVector<CplAddrArg> &pairs, QString &why);
    // The registers `addresses` into the 32-bit slots of `bytes` as the
    // controller will hold them: a waiting write's value, else read from the
    // controller, after every write sent before; false when they did not
    // all come within the budget. For changing part of a register.
    Answer readForChange(quint8 station, const QVector<quint32> &addresses, QByteArray &bytes, QString &why);
    int writeQueueSize(quint8 station) const { return m_writeQueue.size(station); }
    quint64 lostWrites(quint8 station) const { return m_writeQueue.lost(station); }

    bool hasError(quint8 station) const;
    QString lastError(quint8 station) const;
    // How long a caller waits for the station's values: (retries + 1) x the
    // time-out.
    qint64 budgetMs(quint8 station) const { return qint64(m_retries.of(station) + 1) * m_timeout; }

protected:
    void run() override;

private:
    using Values = QHash<quint32, quint32>;
    enum class Outcome { Read, Refused, Failed };

    // The cached values, the others listed as missing.
    Answer lookupCache(quint8 station, const QVector<quint32> &addresses, const QVector<int> &indexes,
                       QByteArray &bytes, QVector<quint32> &missing, QVector<int> &missingIndexes, QString &why);
    // Asks the thread for the missing registers and waits for them, within
    // the budget from `start`; Late when they did not all come in it.
    Answer readMissing(quint8 station, QByteArray &bytes, const QVector<quint32> &missing,
                       const QVector<int> &missingIndexes, QString &why, qint64 start);

    void setError(quint8 station, const QString &text);
    void clearError(quint8 station);
    void clearAllErrors();
    QString refusal(quint8 station, const QVector<quint32> &addresses) const;
    void setRefused(quint8 station, quint32 address, const QString &text);
    // The text of the first of `addresses` left unanswered alone; empty
    // when none is.
    QString unansweredAlone(quint8 station, const QVector<quint32> &addresses) const;
    void setUnansweredAlone(quint8 station, quint32 address, const QString &text);
    int flags() const;
    void clearFlags(int bits);

    void rebuildPollList();
    void clearCache();
    // Polls the session's registers, from where the last poll ended on,
    // until a flag, a waiting read request or the stop request ends it or
    // every station has been polled once; false when nothing was polled.
    bool poll();
    // Polls the run of `addresses` of the station, its refused and
    // unanswered registers left out, from `offset` on, then its unanswered
    // runs; true when a flag, a waiting read request or the stop request
    // ended it, with `offset` where to go on.
    bool pollStation(quint8 station, const QVector<quint32> &addresses, int &offset);
    // Asks the station's unanswered runs, oldest failure first, until one
    // fails again: a run answered is polled with the others from then on,
    // one that fails goes last, in halves.
    void pollUnanswered(quint8 station);
    // The run of the last failed readRun was left unanswered: it is asked
    // again in halves in the next rounds.
    void setAside(quint8 station);
    // Asks each refused register of the station alone again, but those
    // refused in this round.
    void pollRefused(quint8 station);
    // Reads `count` registers into `values` with one request; a run the
    // controller refuses is read again in halves until the refused
    // registers stand alone.
    Outcome readRun(quint8 station, const quint32 *addresses, int count, QMap<quint8, Values> &values,
                    QMutex &mutex);
    // The station's exchange failed: it is put in error once its attempts
    // are spent, unless it answered in this round (the exchange failed
    // alone).
    void stationFailed(quint8 station, const QString &text);
    // Why the station's registers could not be had in this round.
    QString failureText(quint8 station) const;
    void storeValues(QMap<quint8, Values> &values, QMutex &mutex, quint8 station, const quint32 *addresses,
                     int count);

    bool hasReadRequests() const;
    void serveReadRequests();
    // Whether every register of `addresses` is fetched, or has failed.
    bool isAnswered(quint8 station, const QVector<quint32> &addresses) const;

    // Sends the queued writes of the stations that are not in error and
    // have not failed in this round; those of a station in error are not
    // answered.
    void flushWriteQueue();
    void writeBatch(const Dmc50WriteQueue::Batch &batch);

    void startLowLatency();
    void sendLowLatencyConfig();
    bool checkLowLatency();
    void runLowLatencyCheck();
    void renewLowLatency();

    // One request and its checked reply: the delay, then the frame of the
    // first `size` bytes of the request buffer, asked again where that
    // confirms the answer after a failure; the reply waits in m_line.
    // `values`: the count of an RN reply's values, or
    // Dmc50Reply::WriteReply. An answer (a refusal too) clears the
    // station's error; a refusal or a failure leaves its text, after
    // `prefix`, in `text`. The caller tells a failure to stationFailed.
    Outcome ask(quint8 station, int size, int values, const QString &prefix, QString &text);
    // Whether the station is not asked now: it failed in this round, sits
    // out its back-off, or rests (LateReplyGuard::restMs) while another may
    // be asked before.
    bool sitsOut(quint8 station) const;

    qint64 now() const;
    void sleep(int ms) const;
    bool waitedOut(quint8 station, qint64 since) const;
    // The thread or the caller's link stops: a caller's wait ends.
    bool stopping() const;

    AbstractDeviceInterface *const m_channel;
    const Dmc50AddressTable &m_table;
    const quint8 m_defaultStation;
    const qint64 m_timeout;
    const int m_delay;
    const Dmc50Retries m_retries;

    std::atomic<bool> m_stop{false};

    mutable QMutex m_flagsLock;
    int m_flags = 0;

    // The stations in error with their texts, the registers refused with
    // the controller's, and those left unanswered alone with the text of
    // their last exchange.
    mutable QMutex m_errorLock;
    QMap<quint8, QString> m_errors;
    QMap<quint8, QMap<quint32, QString>> m_refused;
    QMap<quint8, QMap<quint32, QString>> m_unansweredAlone;

    mutable QMutex m_sessionLock;
    QMap<quint8, std::set<quint32>> m_session;
    // The polling thread's own: what it polls, where the last poll ended,
    // and what the stations did in this round of the poll.
    QMap<quint8, QVector<quint32>> m_pollMap;
    quint8 m_resumeStation = 0;
    int m_resumeOffset = 0;
    Dmc50Rounds m_rounds;
    // Each station's runs left unanswered, in the order they are asked, and
    // the run of the last failed readRun.
    QMap<quint8, QList<QVector<quint32>>> m_unansweredRuns;
    QVector<quint32> m_lastFailedRun;

    mutable QMutex m_readRequestLock;
    QMap<quint8, QQueue<quint32>> m_readRequests;
    mutable QMutex m_cacheLock;
    QMap<quint8, Values> m_cache;
    mutable QMutex m_freshLock;
    QMap<quint8, Values> m_fresh;
    // Registers a caller asked for that could not be fetched, with the
    // station's error then.
    QMap<quint8, QHash<quint32, QString>> m_unfetched;

    Dmc50WriteQueue m_writeQueue;

    mutable QMutex m_lowLatencyLock;
    std::set<quint8> m_lowLatencyStations;
    bool m_llCheckPending = false;
    qint64 m_llConfigTime = 0;
    qint64 m_llCheckTime = 0;

    QByteArray m_request;
    LateReplyGuard m_lateReplies;
    CplLine m_line{CPL_BUFFER_SIZE};
    // The requests sent so far (a pass that sent none finds every station
    // resting), and the station of the last one.
    quint64 m_sent = 0;
    int m_lastAsked = -1;
};

#endif // DMC50POLLINGTHREAD_H
