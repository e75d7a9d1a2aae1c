#ifndef INTERFACE_H
#define INTERFACE_H

#include "abstractdeviceinterface.h"

#include <QDeadlineTimer>
#include <QObject>

#include <atomic>

class DeviceObject;

// The device channel of a link: owns the transport that the link's device
// type calls for, applies the link's and the current station's settings to
// it, and gives drivers whole-buffer reads and writes. Used by one thread
// at a time (the poll thread, or a thread holding the link's I/O lock).
//
// The station's time-out bounds a whole reply, however it trickles in:
// every write starts the time the reply has, and the reads that follow wait
// no longer than that (bytes already there are still taken). A read with no
// write before it since the channel connected has the time-out to itself.
//
// Flushing (code 12) with a positive value discards what arrives until the
// line has been quiet that many milliseconds, for at most the station's
// time-out: the way to get past the tail of an unwanted reply. It fails
// when the line does not go quiet, the peer has gone or the read fails.
// Awaiting silence (code 16) for n milliseconds succeeds when nothing
// arrives in that time, and fails as soon as anything does (left unread),
// or the wait is cancelled.
// A device that pushes its frames answers no write: configured so (code
// 15, false), the channel gives every read the whole time-out.
//
// aboutToClose() comes before the transport closes, on disconnect() and
// when the channel goes: a driver that reads the channel from a thread of
// its own stops it there.
class Interface : public QObject, public AbstractDeviceInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractDeviceInterface)

public:
    explicit Interface(QObject *parent = nullptr);
    ~Interface() override;

    int read(char *buf, int len) override;
    int readSome(char *buf, int len) override;
    int write(char *buf, int len) override;
    bool connect() override;
    void disconnect() override;
    bool init(DeviceSetting *device, DriverSetting *driver) override;
    DeviceSetting *getDeviceSetting() override;
    DriverSetting *getDriverSetting() override;
    bool applyConfig(DriverSetting *setting) override;
    bool query(IoCtlCode code, QVariant &value) override;
    bool configure(IoCtlCode code, QVariant value) override;
    bool setBaudrate(int baud) override;
    bool setDeviceType(device_type type) override;
    device_type getDeviceType() override;
    bool isConnected() override;
    bool isSupportBlockRW() override;
    int getTimeout() override;
    int getRetryTimes() override;
    int getStationId() override;
    int getHmiStationId() override;
    int getDelay() override;
    void set485Dir(bool on) override;
    void setSocketProperties(const QString &ip, unsigned short port, int index) override;
    QString getLastError() override;
    bool hasError() override;
    void clearError() override;
    bool applyDefaultConfig() override;
    DeviceObject *createDevice(device_type type) override;

    // Makes the transports of every channel created from now on, in place of
    // the panel's own; a factory answering null leaves that type to the panel.
    // Null restores the panel's transports.
    using TransportFactory = DeviceObject *(*)(device_type type);
    static void setTransportFactory(TransportFactory factory);
    // The text getLastError shows for a transport's error number, in place
    // of the system's (transports that number their errors otherwise bring
    // their own). Null restores the system's texts.
    using ErrorTextFunction = QString (*)(int error);
    static void setErrorTexts(ErrorTextFunction texts);

    // Writes until all is written or the transport stops taking bytes.
    int writen(char *buf, int len);
    // The same, but every chunk has left the line before the call goes on.
    int rs485writen(char *buf, int len);
    bool stop();
    bool testConfig();

    // How many times the transport was written, read, drained until quiet
    // or failed to open, from any thread: a driver call that leaves the
    // count as it was sent nothing to the device, heard nothing from it and
    // met no line that would not open.
    quint64 useCount() const { return m_uses.load(std::memory_order_relaxed); }
    // How many times a connection would not open, or was lost: the device
    // closed it, or a write did not go out whole. A failed call that leaves
    // it as it was met a device that holds the connection.
    quint64 lostConnectionCount() const { return m_lostConnections.load(std::memory_order_relaxed); }
    // How many times a read found a reply's bytes only once the reply's
    // time was up: the process was held up past the deadline (a loaded or
    // stopped machine), or the device answered late. Either way the answer
    // does not show that the device answers in time. Serial lines and
    // datagrams only: a stream socket's late reply goes with its connection.
    quint64 lateReplyReadCount() const { return m_lateReplyReads.load(std::memory_order_relaxed); }

    // For a link that ends, from any thread: every wait for input fails
    // from now on, the one under way within a slice of it, and no
    // connection is opened any more, so the driver's request in flight
    // gives up instead of waiting out its time-out. For good.
    void cancelWaits() { m_waitsCancelled.store(true); }

signals:
    void aboutToClose();

private:
    bool waitsCancelled() const { return m_waitsCancelled.load(); }
    // When the reply to the last write must be in (see the class comment).
    QDeadlineTimer readDeadline();
    // Waits for input until the deadline; a forever deadline leaves the
    // waiting to the transport.
    bool awaitInput(const QDeadlineTimer &deadline);
    // Whether input found now, waiting for a reply due by `deadline`, came
    // to be read only once the reply's time was up.
    bool isPastReplyDeadline(const QDeadlineTimer &deadline) const;
    // device_wait_readable until the deadline, in slices that see
    // cancelWaits(): < 0 once cancelled.
    int waitReadable(const QDeadlineTimer &deadline);
    // How long `len` bytes take on the serial line; 0 on sockets.
    int transmitTimeMs(int len) const;
    bool discardUntilQuiet(int quietMs);
    // Drops what waits unread, the first of it counted as seen.
    bool flushInput();
    bool awaitSilence(int silentMs);
    bool isSerialType() const;
    bool isSocketType() const;
    void releaseDevice();
    void countUse() { m_uses.fetch_add(1, std::memory_order_relaxed); }
    // A connection that would not open, a write that did not go out whole,
    // or a read that found input waiting and got none (the peer closed or
    // reset the connection).
    void countLostConnection() { m_lostConnections.fetch_add(1, std::memory_order_relaxed); }
    void countLateReplyRead() { m_lateReplyReads.fetch_add(1, std::memory_order_relaxed); }
    // "ip port time-out" of the socket in use, made again only when one of
    // them changed: a link whose device refuses opens it every second.
    QString socketTarget();

    device_type m_deviceType = DEVICE_NONE;
    DeviceObject *m_device = nullptr;
    DeviceSetting *m_deviceSetting = nullptr;
    DriverSetting *m_driverSetting = nullptr;
    QDeadlineTimer m_replyDeadline;
    bool m_awaitingReply = false;
    bool m_writesAwaitReply = true;
    std::atomic<quint64> m_uses{0};
    std::atomic<quint64> m_lostConnections{0};
    std::atomic<quint64> m_lateReplyReads{0};
    std::atomic<bool> m_waitsCancelled{false};
    struct SocketTarget
    {
        QString ip;
        unsigned port = 0;
        unsigned timeoutMs = 0;
        QString text;
    } m_socketTarget;
};

#endif // INTERFACE_H
