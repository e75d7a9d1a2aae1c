#ifndef COMMUNICATOR_H
#define COMMUNICATOR_H

#include "accessverdict.h"
#include "addressrefusals.h"
#include "addressvalidation.h"
#include "blockcommandmapcontroller.h"
#include "communicatorinterface.h"
#include "communicatorupdatetable.h"
#include "linkdiagnostics.h"
#include "linksettingsinfo.h"
#include "linkstatusreporter.h"
#include "linkvaluecache.h"
#include "monotonicclock.h"
#include "paircommandtable.h"
#include "reconnectpacing.h"
#include "stationcontroller.h"
#include "stationrounds.h"
#include "tagscaletable.h"
#include "unsentrefusal.h"
#include "writequeuecommand.h"

#include <QAtomicInteger>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWaitCondition>

#include <atomic>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class CommunicatorThread;
class Interface;
class LineRequestServer;
class UpdateQueue;

// A device link: one driver talking over one device channel to one or
// more stations. It owns the channel, the station settings, the value
// cache, the write queue, the poll thread and the update queue, and keeps
// the observers of the link's values.
//
// Locks, each non-recursive, in the only order they nest: the read lock
// before the I/O lock; the cache-update lock before the value cache's, the
// update queue's and the block controller's. The I/O lock is held across
// exactly one driver access and never together with a cache lock; the
// write-queue lock is always taken alone.
class Communicator : public QObject, public CommunicatorInterface
{
    Q_OBJECT
    Q_INTERFACES(CommunicatorInterface)

public:
    explicit Communicator(QObject *parent = nullptr);
    ~Communicator() override;

    bool init(DriverInterface *driver, DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
              DriverSetting *defaultSetting) override;
    void setLinkName(const QString &name) override;
    QString getLinkName() override;
    int linkId() const { return m_linkId; }
    // The first argument of statusChanged; set by link control after init.
    void setLinkId(int linkId);

    // Station status
    bool hasError() override;
    bool hasError(int station) override;
    int status(int station) override;
    QString getErrorDescription(int station) override;
    void setErrorMessage(int station, const QString &text);
    void clearError(int station);
    void clearAllStationError();
    QString refusedAddresses(int station) override;
    // Why the device or driver refuses the address of `command` at its
    // station; empty while it does not.
    QString refusalOf(const CommunicatorCommand &command) const;

    // Reading
    Q_INVOKABLE QByteArray read(const CommunicatorCommand &command, bool directRead = false) override;
    QByteArray readCache(const CommunicatorCommand &command) override;
    QByteArray directRead(const CommunicatorCommand &command);
    // Empty as soon as one command yields nothing.
    QByteArray directRead(const QList<CommunicatorCommand> &commands);
    bool directRead(const QList<CommunicatorCommand> &commands, QList<QByteArray> &out, bool store);
    QByteArray fastRead(const CommunicatorCommand &command);
    QByteArray fastRead(const QList<CommunicatorCommand> &commands);
    // The poll thread's device reads: every piece of the command's chain,
    // or the single bit command.
    QByteArray readdata(const CommunicatorCommand &command);
    // The same for a command whose string key the caller made once.
    QByteArray readdata(const CommunicatorCommand &command, const QString &key);
    QByteArray readbit(const CommunicatorCommand &command);

    // Writing
    Q_INVOKABLE bool write(const CommunicatorCommand *command, const QByteArray &data) override;
    Q_INVOKABLE bool write(const CommunicatorCommand &command, const QByteArray &data) override;
    bool writeOnly(const CommunicatorCommand &command, const QByteArray &data) override;
    // The station a write of `command` goes to, after any replacement;
    // `enabled` is false when that station is switched off.
    int writeStation(const CommunicatorCommand &command, bool &enabled) const;
    bool writeStationSound(const CommunicatorCommand &command) override;
    bool isMeasured(const CommunicatorCommand &command) override;
    bool pushCommand(const CommunicatorCommand &command, const QByteArray &data, bool = false);
    bool pushPairCommand(const CommunicatorCommand &command, const QByteArray &data,
                         const CommunicatorCommand &pairCommand, bool = false);
    bool pushWriteOnlyCommand(const CommunicatorCommand &command, const QByteArray &data, bool = false);
    // False with `entry` untouched when the queue is empty. A taken entry
    // counts as owed until writeEnded().
    bool pullWriteCommand(WriteQueueCommand &entry);
    void writeEnded();
    bool hadWriteCommand() const;
    void finishQueuedWrites(qint64 stopStartedMs) override;
    // Reads of a station whose device is gone: held back by the reconnect
    // pacing without going to the driver, or failing because the device is
    // not connected (the pacing holds the station back from then on), and
    // reads of a station that already failed in this poll round. They
    // reached no device, so they owe the poll cycle no pause.
    quint64 goneDeviceReads() const { return m_goneDeviceReads.load(std::memory_order_relaxed); }
    // Reads of the poll thread put off to the end of the round: their
    // command failed before, and goes after the station's others (see
    // StationRounds). Counted among goneDeviceReads too.
    quint64 deferredReads() const { return m_deferredReads.load(std::memory_order_relaxed); }
    // The poll thread reads the round's deferred commands now.
    void setRoundEndReads(bool on);
    // Poll thread: whether the reads since the last call were all refused
    // before anything was sent (and at least one was); clears the record.
    // Such a read took no time of the device and owes no pause.
    bool takeRefusedUnsentOnly();
    // When the deferred read of `key` last failed (StationRounds::lastFailure).
    quint64 lastFailure(const QString &key) const { return m_rounds.lastFailure(key); }
    // The poll thread began a new round: a station that did not answer in
    // the last one is asked again, once.
    void nextPollRound();
    // Whether the station's last failure found its device gone (it did not
    // connect, or closed the connection), rather than silent on a
    // connection it held.
    bool isStationGone(int station) const;
    // The address of the command whose failure put `station` in error last
    // (empty when none did): any thread.
    QString errorCommand(int station) const;
    // The last write's failure: its reason, and whether the device refused
    // it or answered it with an error. Poll thread only.
    struct WriteFailure
    {
        QString reason;
        bool refused = false;
    };
    WriteFailure lastWriteFailure() const { return m_lastWriteFailure; }
    // The station `command` goes to: the one in front of its address, else
    // the link's default.
    int stationOf(const CommunicatorCommand &command) const;
    // Milliseconds until a station held back after a lost connection, or
    // backed off after failed rounds (StationRounds), may be read again; 0
    // when none is held.
    qint64 readHoldRemainingMs() const;
    // The poll thread's device write; system tag addresses go to the
    // system tags instead.
    bool writeToDriver(const CommunicatorCommand &command, const QByteArray &data);

    // Value cache
    bool doseBufferHaveData(const CommunicatorCommand &command) const;
    QByteArray readFromBuffer(const CommunicatorCommand &command) const;
    void writeToBuffer(const CommunicatorCommand &command, const QByteArray &data);
    void writeToBuffer(const CommunicatorCommand &command, bool value);
    void clearBuffer();
    void clearBuffer(const CommunicatorCommand &command);
    // Keeps the values of what the poll reads, with the tags of its blocks.
    void clearUnpolledValues();
    void readdataUpdateCachedValue(const CommunicatorCommand &command, bool force, const QByteArray &data);
    void readbitUpdateCachedValue(const CommunicatorCommand &command, bool force, const QByteArray &data);
    // The same for a command whose string key the caller made once.
    void readdataUpdateCachedValue(const CommunicatorCommand &command, const QString &key, bool force,
                                   const QByteArray &data);
    void readbitUpdateCachedValue(const CommunicatorCommand &command, const QString &key, bool force,
                                  const QByteArray &data);
    void updateBlockBuffer(const CommunicatorCommand &command, bool value);
    void updateBlockBuffer(const CommunicatorCommand &command, const QByteArray &data);
    // Written bytes taken as the value without reading them back.
    void writeUpdateCachedValue(const CommunicatorCommand &command, const QByteArray &data);
    static bool compareByteArrayHead(const QByteArray &a, const QByteArray &b);
    bool isBlockLaneExist(const QString &key) const;

    // Hand-over to the observers
    void pushToUpdateQueue(const QString &key, const QByteArray &data, int dataType);
    void pushBitToUpdateQueue(const QString &key, const QByteArray &data);
    void updateObservers();
    bool haveUpdateItem() const;
    // Called by the update queue in the GUI thread.
    void updateData(const QString &key, const QByteArray &data);
    void updateBit(const QString &key, bool value);
    // The same, given the update queue's number of the key: the key's
    // observers are looked up once until the update table changes.
    void updateData(const QString &key, const QByteArray &data, int keyNumber);
    void updateBit(const QString &key, bool value, int keyNumber);
    const CommunicatorUpdateTable &updateTable() const { return m_updateTable; }

    // Observers
    void attachToGlobal(ConnectObserverInterface *observer) override;
    void detachToGlobal(ConnectObserverInterface *observer) override;
    void attachObserverAndCommand(ConnectObserverInterface *observer) override;
    void detachObserverAndCommand(ConnectObserverInterface *observer) override;
    void attachObserverToGlobal(ConnectObserverInterface *observer) override;
    void attachObserver(ConnectObserverInterface *observer) override;
    void attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *observer, QStringList keys) override;
    void detachObserver(ConnectObserverInterface *observer) override;
    void stopReadThreadAndCleanUpdateTable() override;

    // Tables and block data
    void setBlockCommandDatas(const BlockCommandWXNData &data) override;
    void mergeBlockCommandDatas(const BlockCommandWXNData &data) override;
    void setTagScaleTable(const TagScaleTable &table) override;
    void setPairCommandTable(const PairCommandTable &table) override;
    QList<CommunicatorCommand> getChainCommands(const CommunicatorCommand &command) const;
    QList<CommunicatorCommand> allCommands() const;

    // Sessions and modes
    void startGlobalSession() override;
    void endGlobalSession() override;
    void startSession() override;
    void endSession() override;
    void closeCommunicator() override;
    void waitReadThread() override;
    void clearScreenReadingThreadCommands() override;
    void startChangeScreen() override;
    void endChangeScreen() override;
    void subScreenClose() override;
    bool isCacheReady() override;
    bool isSuspended() override;
    void suspend() override;
    void resume() override;
    void setOffline(bool offline);
    void setDisconnectRest(bool on) override;
    void setReadingThreadSleepTime(int ms) override;

    // Stations
    int getReplacedSationID(int station) override;
    void setReplaceStationID(int station, int replacement) override;
    void setStationConnect(int station, bool connect) override;
    void toggleStationConnect(int station) override;
    bool setRetryTimes(int station, int times) override;
    int getRetryTimes(int station) override;
    bool setTimeOut(int station, int ms) override;
    int getTimeOut(int station) override;
    bool reconnect(int station) override;
    bool disconnect(int station) override;
    void setAutoDisconnect(int station, bool on) override;
    bool autoDisconnect(int station) override;
    bool socketNodeIndex(int index) override;

    // Information
    QString hello() override;
    QString getDeviceString() override;
    int getIOStatus() override;
    AbstractDeviceInterface *getCommunicationInterface() override;
    void dump() override;
    // The port and station settings as the information views show them.
    LinkSettingsInfo settingsInfo() const;
    // The stations the link has settings for, ascending.
    QList<int> stationIds() const;
    QString debugInformation() const;

    // Developer aids: a timing run of reads under a polling scheme, in the
    // caller's thread (communicatordiagnostics.cpp).
    QMap<QString, AnalyseReport> testRun(const QList<CommunicatorCommand> &commands,
                                         const QMap<int, QList<CommunicatorCommand> > &groups);
    void testRecordPeriodic(const CommunicatorCommand &command, QMap<QString, long long> &lastTimes,
                            QMap<QString, long long> &periods);
    void testRead(const CommunicatorCommand &command, QMap<QString, long long> &readTimes);
    // One driver read without status report or cache update.
    QByteArray testreaddata(const CommunicatorCommand &command);
    QByteArray testreadbit(const CommunicatorCommand &command);

    // Line protocol
    // Takes ownership; the server is served at the start of every cycle.
    void setLineRequestServer(LineRequestServer *server);
    int allocSocket() override;
    void freeSocket(int clientEnd) override;
    void pollRequests();

    CommunicatorThread *readingThread() const { return m_thread; }
    // Why the poll thread did not start at the last session or resume;
    // empty while it runs.
    QString pollThreadFailure() const;
    // The poll thread is not to start, for `cause` (what it needs is not
    // there to be had); an empty cause lets it start again.
    void holdPollThread(const QString &cause);
    // The file descriptors the link opens as it starts, after its set-up:
    // its poll thread's wake-up, and on TCP the socket its channel connects
    // on first use. A serial line or a datagram socket is open from the
    // set-up on.
    int descriptorsToStart() const;

signals:
    void writeDone(const QString &key);
    // With writeDone: whether the device took the queued write.
    void writeFinished(const QString &key, bool written);
    void statusChanged(int linkID, int stationID, bool status);
    // A command of the station was refused, for the first time since it
    // last answered or for a new reason; the station is not put in error
    // for it (the device's own refusal is an answer: it ends an error or
    // first sets it Normal). `key` is the refused command's stringKey():
    // tags of other types on the address are not refused. From the thread
    // that accessed it.
    void addressRefused(int linkID, int stationID, const QString &address, const QString &reason,
                        const QString &key);
    // A command of the station failed unanswered (silence, a damaged reply)
    // while the station answered others: it fails alone, as a refusal does.
    // Told as addressRefused is, from the thread that accessed it.
    void commandFailed(int linkID, int stationID, const QString &address, const QString &reason,
                       const QString &key);
    // A command refused or failed alone answered again: its refusal or
    // failure has ended, and the next one is told anew.
    void commandAnswersAgain(int linkID, int stationID, const QString &address, const QString &key);

private:
    // Visits the commands the poll thread reads for the observer's commands.
    template<typename Visit>
    void forEachPolledCommand(ConnectObserverInterface *observer, Visit visit);
    void addBlockLanes(const BlockCommandWXNData &data);
    enum class Access { ReadChain, ReadSingle, Write };
    struct AccessResult;

    // A lane's refusal is not its tags': they are read one by one then, and
    // each reports its own.
    enum class RefusalNote { Note, LeaveToZones };
    // `knownKey`: the command's stringKey() when the caller made it already.
    AccessResult deviceAccess(const CommunicatorCommand &command, Access access, const QByteArray &data = {},
                              RefusalNote refusalNote = RefusalNote::Note, const QString *knownKey = nullptr);
    void callDriver(const CommunicatorCommand &command, Access access, const QByteArray &data,
                    const QList<CommunicatorCommand> &chain, AccessResult &result, AccessVerdict::Facts &facts,
                    QString &error);
    // Queues a write for the poll thread and wakes it; false when full.
    bool enqueueWrite(const WriteQueueCommand &entry);
    // The poll thread's read of `key` at `station` was answered: the rounds
    // learn it when they have anything to forget for it.
    void noteAnsweredInRound(int station, const QString &key);
    bool answersOnlyLate(const AccessResult &result) const;
    // The station answered: it leaves error and the reconnect pause.
    void stationAnswered(int station);
    // The command answered: a refusal or failure of it ends.
    void commandAnswered(int station, const CommunicatorCommand &command);
    // The lane answered whole: so did each of its tags.
    void laneAnswered(int station, const QString &laneKey);
    bool isRefusedLane(const QString &key) const;
    // The lane's zones without bytes of their own, and those answered again
    // since the last publication (taken).
    struct ZonesToPublish
    {
        QSet<int> withoutBytes;
        QSet<int> answeredAgain;
    };
    ZonesToPublish zonesToPublish(const QString &laneKey);
    QByteArray readLaneByZones(const CommunicatorCommand &lane, const QString &laneKey);
    // readLaneByZones for a lane the device did not answer whole; its zones
    // stand in for it from then on when they answer.
    QByteArray readLaneInsteadByZones(const CommunicatorCommand &lane, const QString &laneKey);
    bool takeZonesTurn(const QString &laneKey);
    bool switchDriverSetting(int station, bool once, int &effectiveStation);
    bool isMultiDrop() const;
    bool asksOnce(int station, Access access, bool polling, bool deferred) const;
    int roundsBeforeError(int station) const;
    void noteLostConnection(int station, quint64 lostBefore, AccessVerdict::Facts &facts);

    // The cache updates below run under the cache-update lock.
    void updateRegisterValue(const CommunicatorCommand &command, const QString &key, bool force,
                             const QByteArray &data);
    bool newValueAfterRead(const CommunicatorCommand &command, const QByteArray &data, QByteArray &value) const;
    void publishHotZones(const QString &laneKey, const BlockCommandMapController::KeyedHotZones &zones, bool all,
                         const QByteArray &previous, const QByteArray &bytes);
    struct NumberedZones;
    // The lane's zones with their keys' numbers in the update queue and the
    // value cache, made once per lane.
    const NumberedZones &numberedZones(const QString &laneKey, const BlockCommandMapController::KeyedHotZones &zones);

    // A key's observers in the table's (set) order.
    using ObserverList = QVector<ConnectObserverInterface *>;
    ObserverList observersOf(const QString &key) const;
    ObserverList observersOfNumber(int keyNumber, const QString &key);
    void deliverData(const ObserverList &observers, const QString &key, const QByteArray &data);
    void deliverBit(const ObserverList &observers, const QString &key, bool value);

    void watchObserver(ConnectObserverInterface *observer);
    void observerDestroyed(QObject *object);
    bool isScreenObserver(ConnectObserverInterface *observer) const;

    DriverSetting *stationSetting(int station) const;
    // How long a station that failed rests before it is asked again.
    qint64 holdAfterFailureMs(int station) const;
    // The link's device type is none: there is no transport behind the channel.
    bool isDeviceless() const;
    // Starts the poll thread; a start the system refuses is told in the
    // message center with its cause, and the link does not poll.
    void startPollThread();
    QString pollThreadHeld() const;

    CommunicatorThread *m_thread;
    mutable QMutex m_pollFailureLock;
    QString m_pollThreadFailure;
    QString m_pollThreadHeld;
    DriverInterface *m_driver = nullptr;
    // The driver's object while it lives: a link that outlives its driver
    // (one that never started, say) must not call it when it goes.
    QPointer<QObject> m_driverObject;
    Interface *m_channel;
    QSet<ConnectObserverInterface *> m_screenObservers;
    QSet<ConnectObserverInterface *> m_multiConnectObservers;
    // Observers may be destroyed in any thread; guards the two sets.
    mutable QMutex m_observerSetLock;
    CommunicatorUpdateTable m_updateTable;
    // GUI thread only: by the update queue's key number, the key's
    // observers as the update table had them at `revision`.
    struct NumberedObservers
    {
        ObserverList observers;
        quint64 revision = std::numeric_limits<quint64>::max();
    };
    std::vector<NumberedObservers> m_numberedObservers;
    UpdateQueue *m_updateQueue = nullptr;
    QMutex m_cacheUpdateLock;
    // Under the cache-update lock: each lane's zones as last published and
    // their keys' numbers, in zone order (-1 in the cache's numbers: an
    // "S>NULL" zone, never published). Holding the zones keeps their
    // shared data alive, so the same data means the same zones.
    struct NumberedZone
    {
        int queueNumber;
        int cacheNumber;
        // A byte zone's place; the zone itself answers for bit zones and
        // for zones that reach past the bytes of a read.
        int offset;
        int length;
        int dataType;
        bool isBitZone;
    };
    struct NumberedZones
    {
        UpdateQueue *queue = nullptr;
        BlockCommandMapController::KeyedHotZones zones;
        QVector<NumberedZone> numbered;  // beside zones, in zone order
    };
    QHash<QString, NumberedZones> m_numberedZones;
    // Lanes the device refused to read whole: their zones are read instead.
    QSet<QString> m_refusedLanes;
    // Of those lanes, the zones (by their place in the lane) whose own read
    // the device refused or left unanswered last time: they keep no bytes to
    // publish.
    QHash<QString, QSet<int>> m_zonesWithoutBytes;
    // Zones that had none and answered since: published at the lane's next
    // update, whatever bytes the lane held there before.
    QHash<QString, QSet<int>> m_zonesAnsweredAgain;
    // Lanes whose read failed before their station answered anything: their
    // zones are read in their place once.
    QSet<QString> m_lanesForZonesNext;
    std::atomic<bool> m_anyZoneWithoutBytes{false};
    // Lanes whose zones, read alone, were told refused or failed: a whole
    // answer of the lane ends those.
    QSet<QString> m_lanesWithToldZones;
    std::atomic<bool> m_anyLaneWithToldZones{false};
    mutable QMutex m_refusedLaneLock;
    QMutex m_readLock;
    QMutex m_ioLock;
    mutable QMutex m_writeQueueLock;
    // Signalled when a taken write ended.
    QWaitCondition m_writeEnded;
    bool m_writeTaken = false;
    // Guards the pair and scale tables against writers on other threads.
    QMutex m_tableLock;
    LinkValueCache m_cache;
    QAtomicInteger<int> m_ioCounter = 0;
    std::atomic<bool> m_observersDropped{false};
    // Bumped whenever a destroyed observer leaves the table; a delivery in
    // progress then checks each observer again before calling it.
    QAtomicInteger<quint32> m_destroyedObservers = 0;
    QHash<QObject *, ConnectObserverInterface *> m_watchedObservers;
    QMutex m_watchLock;
    QString m_linkName;
    DeviceSetting *m_deviceSetting = nullptr;
    QHash<int, DriverSetting *> m_stationSettings;
    DriverSetting *m_defaultSetting = nullptr;
    BlockCommandMapController m_blockController;
    TagScaleTable m_scaleTable;
    PairCommandTable m_pairTable;
    QList<WriteQueueCommand> m_writeQueue;
    LinkStatusReporter m_status;
    AddressRefusals m_refusals;
    UnsentRefusal m_unsentRefusal;
    AddressValidation m_addressValidation;
    StationController m_stationController;
    ReconnectPacing m_reconnectPacing;
    StationRounds m_rounds{&MonotonicClock::now};
    // The stations whose last lost connection the device refused or closed.
    QSet<int> m_unreachable;
    mutable QMutex m_unreachableLock;
    // By station: the poll round until which its values are published even
    // when unchanged, after it answered again: an observer that set aside
    // what it held of a station in error learns the values it has now.
    QHash<int, quint64> m_republishUntil;
    quint64 m_pollRound = 0;
    std::atomic<bool> m_republishing{false};
    mutable QMutex m_republishLock;
    bool republishes(const CommunicatorCommand &command);
    // A write and its read-back on the slowest station, and a margin: what
    // the queued writes may hold a stop for.
    qint64 queuedWritesBoundMs() const;
    QHash<int, QString> m_errorCommands;
    mutable QMutex m_errorCommandsLock;
    std::atomic<bool> m_roundEndReads{false};
    // Poll thread only: what its reads since takeRefusedUnsentOnly came to.
    bool m_pollReadRefusedUnsent = false;
    bool m_pollReadWentOut = false;
    // Poll thread only: whether a read of this round or the last was skipped
    // by the rounds or failed, and the station that answered last, in which
    // round (see noteAnsweredInRound).
    struct PollTrouble
    {
        bool thisRound = false;
        bool lastRound = false;
        int answeredStation = -1;
        quint64 answeredRound = 0;
    };
    PollTrouble m_pollTrouble;
    std::atomic<quint64> m_deferredReads{0};
    WriteFailure m_lastWriteFailure;
    // Under the I/O lock: each station's setting without retries, for
    // asking it while it is in error.
    std::unordered_map<int, std::unique_ptr<DriverSetting>> m_probeSettings;
    std::atomic<quint64> m_goneDeviceReads{0};
    int m_linkId = -1;
    int m_defaultStation = 0;
    bool m_sessionCapable = false;
    std::atomic<bool> m_disconnectRest{false};
    std::unique_ptr<LineRequestServer> m_requestServer;
};

#endif // COMMUNICATOR_H
