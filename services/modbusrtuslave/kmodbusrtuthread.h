#ifndef KMODBUSRTUTHREAD_H
#define KMODBUSRTUTHREAD_H

#include "modbussynccomminterface.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class CommunicatorInterface;
class DeviceObject;
class DeviceSetting;
class ModbusSyncCommRecordPool;
class ModbusTagCommandCache;
class ModbusStateContext;
class RtuSerialBackend;

// The Modbus RTU slave on one serial port: one master's requests are read
// off the line and served from the project's tags through the four address
// maps of the compiled project, the values asked of the links' poll threads
// over line-protocol sockets.
//
// Made, given its links and started from the caller's thread; the
// ModbusSyncCommInterface answers are for the slave's own thread, which
// only reads the maps and the links while it runs.
class KModbusRtuThread : public QThread, public ModbusSyncCommInterface
{
    Q_OBJECT

public:
    // Loads the four maps; the device setting stays the caller's.
    KModbusRtuThread(DeviceSetting *setting, bool forceUsingReadCache, unsigned long tagsRwTimeout,
                     bool preventTimeout);
    // The same on a serial device of the caller's choice instead of the PC's
    // COM ports.
    KModbusRtuThread(std::unique_ptr<DeviceObject> device, DeviceSetting *setting, bool forceUsingReadCache,
                     unsigned long tagsRwTimeout, bool preventTimeout);
    ~KModbusRtuThread() override;

    // Any thread; the loop ends within the port's read time-out.
    void stop();
    // While not running: the links whose poll threads serve the requests.
    void setComs(const QMap<int, CommunicatorInterface *> &coms);

    // Any thread: the frames the slave read in whole or in part and did
    // not serve, over all its runs.
    int droppedFrames() const { return m_dropped; }
    // Any thread: whether a request waits for the poll threads' answers.
    bool waitsForAnswers() const { return m_waitingForAnswers; }
    // Any thread: whether the line went away and is being opened again.
    bool lineLost() const { return m_lineLost; }

    enum class PortState { Opening, Open, Failed };
    // Any thread: waits at most `timeoutMs` for the run to open its port
    // or give up; the state then.
    PortState waitForPort(int timeoutMs);
    // Why the port did not open; empty while it has not failed.
    QString portError() const;

    int linkId(int tagId) override;
    CommunicatorCommand commCmd(int tagId, bool &ok) override;
    int hrTagId(unsigned short address) override;
    int coilTagId(unsigned short address) override;
    int irTagId(unsigned short address) override;
    int discreteId(unsigned short address) override;
    CommunicatorInterface *comsValue(int linkId) override;
    bool forceUsingReadCache() override { return m_forceUsingReadCache; }
    unsigned long tagsRwTimeout() override { return m_tagsRwTimeout; }
    bool preventTimeout() override { return m_preventTimeout; }

protected:
    void run() override;

private:
    void loadMaps();
    void settlePort(PortState state, const QString &error = QString());
    // False when the slave was stopped before the line came back.
    bool reopenLostLine(RtuSerialBackend &line);
    // In the waiting state: reads and drops what the links' sockets hold.
    void dropLateAnswers(ModbusStateContext &context);
    // Waits for the poll threads' answers to the request in progress, until
    // they are in, the tags-rw time is up or the slave stops.
    void waitForAnswers(ModbusStateContext &context);

    std::unique_ptr<DeviceObject> m_device;
    DeviceSetting *m_setting;
    std::atomic<bool> m_stop{false};
    const bool m_forceUsingReadCache;
    const unsigned long m_tagsRwTimeout;
    const bool m_preventTimeout;
    std::unique_ptr<ModbusSyncCommRecordPool> m_pool;
    QHash<quint16, int> m_holdingRegisters;
    QHash<quint16, int> m_coils;
    QHash<quint16, int> m_inputRegisters;
    QHash<quint16, int> m_discreteInputs;
    QHash<int, CommunicatorInterface *> m_links;
    std::unique_ptr<ModbusTagCommandCache> m_tagCommands;
    std::atomic<int> m_dropped{0};
    std::atomic<bool> m_waitingForAnswers{false};
    std::atomic<bool> m_lineLost{false};
    mutable QMutex m_portLock;
    QWaitCondition m_portSettled;
    PortState m_portState = PortState::Opening;
    QString m_portError;
};

#endif // KMODBUSRTUTHREAD_H
