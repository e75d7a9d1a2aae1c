#ifndef INTERNALMEMORY_H
#define INTERNALMEMORY_H

#include "communicatorinterface.h"
#include "filemappingmemory.h"
#include "ftpsupportinterface.h"
#include "internalmemoryaddress.h"
#include "internalmemoryobservers.h"
#include "nonvolatilememory.h"
#include "sharedwordsegment.h"
#include "tagscaletable.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

class PFram;

// The link that serves the panel's own word memories instead of a device:
// "@" volatile words in a shared segment (other processes attach it by
// segmentKey()), "$" non-volatile words in the FRAM settings memory and
// the file "fram_internal", and "FM:" words of the
// current mapping file. It has no driver and no poll thread: reads and
// writes run in the caller's thread, and a write that changes words
// queues their observers, which are called in the thread that owns this
// object. System tags ("S>") and recipe tags ("R>") are handed on.
// Observers that are QObjects leave the tables by themselves when they are
// destroyed: the memory outlives every screen and every link control.
//
// The link mutex (not recursive) is taken before the segment lock, the
// FRAM's lock and the notification queue's lock, one at a time; no lock
// is held while observers are called or writeDone is emitted.
class InternalMemory : public QObject, public CommunicatorInterface, public FtpSupportInterface
{
    Q_OBJECT
    Q_INTERFACES(CommunicatorInterface FtpSupportInterface)

public:
    // The key of the volatile words' segment: "modbusSharedMemory" on a
    // panel (root folder "/"), one of its own for every other root folder,
    // so that hosts and tests side by side on a PC never clear each other's
    // words when they start.
    static QString segmentKey();

    // The process-wide object, made on first call; it lives to the end of
    // the process and is owned by the thread of that first call.
    static InternalMemory *instance();

    // `fram` is not owned; null takes PFram::instance() on first use.
    explicit InternalMemory(PFram *fram = nullptr, QObject *parent = nullptr);
    ~InternalMemory() override;

    static int totalSize() { return SharedWordSegment::TotalSize; }

    // Clears the volatile words (but those another runtime claimed) and
    // sets up the non-volatile and mapped areas; driver and settings are
    // not used. Always true.
    bool init(DriverInterface *driver, DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
              DriverSetting *defaultSetting) override;
    void setLinkName(const QString &name) override;
    QString getLinkName() override;
    void setLinkId(int linkId) { m_linkId = linkId; }
    // A runtime's memory claims the volatile words of its root folder at
    // init (PanelWordsClaim) and leaves them alone, told, when another
    // runtime holds them; tests and helper programs claim nothing.
    void setClaimsWords(bool claims) { m_claimsWords = claims; }
    int linkId() const { return m_linkId; }

    bool write(const CommunicatorCommand *command, const QByteArray &data) override;
    bool write(const CommunicatorCommand &command, const QByteArray &data) override;
    bool writeOnly(const CommunicatorCommand &command, const QByteArray &data) override;
    QByteArray read(const CommunicatorCommand &command, bool directRead = false) override;
    QByteArray readCache(const CommunicatorCommand &command) override;

    // Why the memory takes no such address, as the internal-memory driver
    // tells it on a link of any other name: a "@" or "$" bit whose number
    // is not one hexadecimal digit, 0-9 or a-f (it would name a bit of
    // another word).
    // Empty for an address it takes.
    static QString refusalOf(const CommunicatorCommand &command);

    // Area access without the link mutex and without notification; a
    // refused address (refusalOf) reads and writes nothing.
    bool readArray(const CommunicatorCommand &command, QByteArray &out);
    bool writeArray(const CommunicatorCommand &command, const QByteArray &data);

    // Observers
    void attachToGlobal(ConnectObserverInterface *observer) override;
    void detachToGlobal(ConnectObserverInterface *observer) override;
    void attachObserverAndCommand(ConnectObserverInterface *observer) override;
    void detachObserverAndCommand(ConnectObserverInterface *observer) override;
    void attachObserverToGlobal(ConnectObserverInterface *observer) override;
    void attachObserver(ConnectObserverInterface *observer) override;
    void attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *observer, QStringList keys) override;
    void detachObserver(ConnectObserverInterface *observer) override;
    // Notifies one word of the "$" and "@" tables.
    void updateAtOffset(int word, quint16 mask);
    void removeDuplicateGlobalObservers();
    const InternalMemoryObservers &observers() const { return m_observers; }

    // Sessions: refreshes of the observer tables.
    void startGlobalSession() override;
    void startSession() override;
    void endSession() override;
    void stopReadThreadAndCleanUpdateTable() override;
    QString hello() override;

    // Settings applied by link control after init.
    void setFRAM_IS_FILE(bool on);
    void setFMFileDefaultSize(int size);
    void setCreateNewFMFile(bool allowed);
    bool changeFileMappingMemoryFile(const QString &name);
    const FileMappingMemory &fileMappingMemory() const { return m_fileMapping; }
    QString framFilePath() const { return m_nonVolatile.filePath(); }
    QString getExportPath() override;

    void setTagScaleTable(const TagScaleTable &table) override;

    // The rest of the link interface: a memory has no stations, no errors
    // and no poll thread.
    QString getDeviceString() override { return QStringLiteral("InternalMemory"); }
    bool hasError() override { return false; }
    bool hasError(int) override { return false; }
    bool isSuspended() override { return false; }
    bool autoDisconnect(int) override { return false; }
    bool isCacheReady() override { return true; }
    int status(int) override { return 1; }
    QString getErrorDescription(int) override { return QString(); }
    int getIOStatus() override { return 0; }
    int getRetryTimes(int) override { return 0; }
    int getTimeOut(int) override { return 0; }
    bool socketNodeIndex(int) override { return false; }
    AbstractDeviceInterface *getCommunicationInterface() override { return nullptr; }
    int getReplacedSationID(int station) override { return station; }
    bool setRetryTimes(int, int) override { return true; }
    bool setTimeOut(int, int) override { return true; }
    bool reconnect(int) override { return true; }
    bool disconnect(int) override { return true; }
    void waitReadThread() override {}
    void setBlockCommandDatas(const BlockCommandWXNData &) override {}
    void mergeBlockCommandDatas(const BlockCommandWXNData &) override {}
    void setPairCommandTable(const PairCommandTable &) override {}
    void endGlobalSession() override {}
    void closeCommunicator() override {}
    void clearScreenReadingThreadCommands() override {}
    void dump() override {}
    void suspend() override {}
    void resume() override {}
    void startChangeScreen() override {}
    void endChangeScreen() override {}
    void subScreenClose() override {}
    void setReadingThreadSleepTime(int) override {}
    void setReplaceStationID(int, int) override {}
    void setStationConnect(int, bool) override {}
    void toggleStationConnect(int) override {}
    void setAutoDisconnect(int, bool) override {}
    void setDisconnectRest(bool) override {}

public slots:
    // Hands every queued notification to its observer.
    void updateObservers();

signals:
    void writeDone(const QString &key);

private:
    using Area = InternalMemoryAddress::Area;

    bool readArea(Area area, int word, int size, QByteArray &out);
    bool writeArea(Area area, int word, const QByteArray &data);
    bool writeBits(Area area, int word, const CommunicatorCommand &command, const QByteArray &data);
    // Queues the observers of the words a write changed; true when any.
    bool queueChangedWords(const CommunicatorCommand &command, const QByteArray &old, const QByteArray &data);
    void postDelivery();
    // Called with the link mutex held.
    void watchObserver(ConnectObserverInterface *observer);
    void observerDestroyed(QObject *object);
    void updateScreen();
    void updateAll();

    QMutex m_linkMutex;
    SharedWordSegment m_segment;
    NonVolatileMemory m_nonVolatile;
    FileMappingMemory m_fileMapping;
    InternalMemoryObservers m_observers;
    // The observers whose destruction is watched; guarded by the link mutex.
    QHash<QObject *, ConnectObserverInterface *> m_watchedObservers;
    QString m_linkName;
    TagScaleTable m_scaleTable;
    int m_linkId = -1;
    bool m_claimsWords = false;
    // Set while a call of updateObservers waits in the owner's event queue.
    QAtomicInt m_deliveryPosted = 0;
};

#endif // INTERNALMEMORY_H
