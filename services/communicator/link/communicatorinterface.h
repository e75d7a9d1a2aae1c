#ifndef COMMUNICATORINTERFACE_H
#define COMMUNICATORINTERFACE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class AbstractDeviceInterface;
class BlockCommandWXNData;
class CommunicatorCommand;
class ConnectObserverInterface;
class DeviceSetting;
class DriverInterface;
class DriverSetting;
class PairCommandTable;
class TagScaleTable;

// A link as the rest of the runtime sees it: a device link or one of the
// panel's own memories. The order of the operations is fixed. Link control
// owns the objects; nobody deletes a link through this interface.
class CommunicatorInterface
{
public:
    virtual bool init(DriverInterface *driver, DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
                      DriverSetting *defaultSetting) = 0;
    virtual void setLinkName(const QString &name) = 0;
    virtual QString getLinkName() = 0;
    virtual bool hasError() = 0;
    virtual bool hasError(int station) = 0;
    virtual int status(int station) = 0;
    virtual QString getErrorDescription(int station) = 0;
    virtual bool write(const CommunicatorCommand *command, const QByteArray &data) = 0;
    virtual bool write(const CommunicatorCommand &command, const QByteArray &data) = 0;
    virtual bool writeOnly(const CommunicatorCommand &command, const QByteArray &data) = 0;
    virtual QByteArray read(const CommunicatorCommand &command, bool directRead) = 0;
    virtual QString hello() = 0;
    virtual void stopReadThreadAndCleanUpdateTable() = 0;
    virtual void waitReadThread() = 0;
    virtual void attachToGlobal(ConnectObserverInterface *observer) = 0;
    virtual void detachToGlobal(ConnectObserverInterface *observer) = 0;
    virtual void attachObserverAndCommand(ConnectObserverInterface *observer) = 0;
    virtual void detachObserverAndCommand(ConnectObserverInterface *observer) = 0;
    virtual void attachObserverToGlobal(ConnectObserverInterface *observer) = 0;
    virtual void attachObserver(ConnectObserverInterface *observer) = 0;
    virtual void attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *observer,
                                                           QStringList keys) = 0;
    virtual void detachObserver(ConnectObserverInterface *observer) = 0;
    virtual void setBlockCommandDatas(const BlockCommandWXNData &data) = 0;
    virtual void mergeBlockCommandDatas(const BlockCommandWXNData &data) = 0;
    virtual void setTagScaleTable(const TagScaleTable &table) = 0;
    virtual void setPairCommandTable(const PairCommandTable &table) = 0;
    virtual void startGlobalSession() = 0;
    // At stop, before the session ends: waits until the writes this link
    // accepted went out, its poll thread ended, or its own bound counted
    // from `stopStartedMs` (monotonic) passed. A link without a write queue
    // owes none.
    virtual void finishQueuedWrites(qint64 stopStartedMs) { Q_UNUSED(stopStartedMs) }
    virtual void endGlobalSession() = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual void closeCommunicator() = 0;
    virtual void clearScreenReadingThreadCommands() = 0;
    virtual void dump() = 0;
    virtual QString getDeviceString() = 0;
    virtual int getIOStatus() = 0;
    virtual AbstractDeviceInterface *getCommunicationInterface() = 0;
    virtual void setReadingThreadSleepTime(int ms) = 0;
    virtual bool isCacheReady() = 0;
    virtual bool isSuspended() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void startChangeScreen() = 0;
    virtual void endChangeScreen() = 0;
    virtual void subScreenClose() = 0;
    virtual int getReplacedSationID(int station) = 0;
    virtual void setReplaceStationID(int station, int replacement) = 0;
    virtual void setStationConnect(int station, bool connect) = 0;
    virtual void toggleStationConnect(int station) = 0;
    virtual bool setRetryTimes(int station, int times) = 0;
    virtual int getRetryTimes(int station) = 0;
    virtual bool setTimeOut(int station, int ms) = 0;
    virtual int getTimeOut(int station) = 0;
    virtual bool reconnect(int station) = 0;
    virtual bool disconnect(int station) = 0;
    virtual void setAutoDisconnect(int station, bool on) = 0;
    virtual bool autoDisconnect(int station) = 0;
    virtual void setDisconnectRest(bool on) = 0;
    // A link without the line protocol lends no socket.
    virtual int allocSocket();
    virtual void freeSocket(int clientEnd);
    virtual QByteArray readCache(const CommunicatorCommand &command);
    virtual bool socketNodeIndex(int index) = 0;
    // The station's addresses its device or driver refused, each with its
    // reason ("address: reason; ..."), while the station itself is sound;
    // empty by default.
    virtual QString refusedAddresses(int station);
    // Whether a write of `command` goes to a sound station: one switched on
    // whose last access went well (a station never reported is not). A
    // link without stations is sound while it reports no error.
    virtual bool writeStationSound(const CommunicatorCommand &command);
    // Whether the link holds a measurement of `command`: bytes the device
    // gave for it, its station sound and the address not refused. A tag
    // with no value yet, a refused one and one of a station in error are
    // no measurement, whatever bytes are kept for them.
    virtual bool isMeasured(const CommunicatorCommand &command);

protected:
    ~CommunicatorInterface() = default;
};

Q_DECLARE_INTERFACE(CommunicatorInterface, "com.veltrane.zqeditor.CommunicatorInterface/1.0")

#endif // COMMUNICATORINTERFACE_H
