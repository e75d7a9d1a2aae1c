#ifndef SIRUBATESTING_H
#define SIRUBATESTING_H

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "devicesetting.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstring>

// A serial line for the listeners' tests, read by the listener's thread and
// written by it and the test's thread at once. The test hands it what the
// peer sends (`arrive`); a read takes bytes until it has `len` or the line
// stays quiet QuietMs. Every write is kept whole with the time it began, and
// the line counts writes that overlapped another.
class SirubaTestLine : public AbstractDeviceInterface
{
public:
    static constexpr int QuietMs = 60;

    SirubaTestLine() { m_clock.start(); }

    void arrive(const QByteArray &bytes)
    {
        QMutexLocker locker(&m_mutex);
        m_pending += bytes;
        m_arrived.wakeAll();
    }
    // The line takes only this many bytes of each write (-1: all).
    void takeOnly(int bytes)
    {
        QMutexLocker locker(&m_mutex);
        m_takes = bytes;
    }
    // Each write lasts this long, so that overlapping ones would be seen.
    void setWriteTimeMs(int ms) { m_writeTimeMs = ms; }
    QList<QByteArray> written()
    {
        QMutexLocker locker(&m_mutex);
        return m_written;
    }
    QList<qint64> writeTimes()
    {
        QMutexLocker locker(&m_mutex);
        return m_writeTimes;
    }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    int overlappedWrites() const { return m_overlaps; }
    int flushes() const { return m_flushes; }

    int read(char *buf, int len) override
    {
        QMutexLocker locker(&m_mutex);
        while (m_pending.size() < len) {
            const int had = m_pending.size();
            if (!m_arrived.wait(&m_mutex, QuietMs) && m_pending.size() == had)
                break;
        }
        const int count = qMin(len, int(m_pending.size()));
        std::memcpy(buf, m_pending.constData(), size_t(count));
        m_pending.remove(0, count);
        return count;
    }
    int readSome(char *buf, int len) override { return read(buf, len); }
    int write(char *buf, int len) override
    {
        if (m_writing.fetchAndAddOrdered(1) > 0)
            m_overlaps.fetchAndAddOrdered(1);
        const qint64 began = m_clock.elapsed();
        if (m_writeTimeMs > 0)
            QThread::msleep(ulong(m_writeTimeMs));
        QMutexLocker locker(&m_mutex);
        const int taken = m_takes < 0 ? len : qMin(len, m_takes);
        m_written.append(QByteArray(buf, taken));
        m_writeTimes.append(began);
        m_writing.fetchAndAddOrdered(-1);
        return taken;
    }
    bool connect() override { return true; }
    void disconnect() override {}
    bool init(DeviceSetting *, DriverSetting *) override { return true; }
    DeviceSetting *getDeviceSetting() override { return &m_setting; }
    DriverSetting *getDriverSetting() override { return nullptr; }
    bool applyConfig(DriverSetting *) override { return true; }
    bool query(IoCtlCode, QVariant &) override { return false; }
    bool configure(IoCtlCode code, QVariant) override
    {
        if (code == IOCTL_FLUSH)
            m_flushes.fetchAndAddOrdered(1);
        return true;
    }
    bool setBaudrate(int) override { return true; }
    bool setDeviceType(device_type) override { return true; }
    device_type getDeviceType() override { return DEVICE_RS232; }
    bool isConnected() override { return true; }
    bool isSupportBlockRW() override { return true; }
    int getTimeout() override { return QuietMs; }
    int getRetryTimes() override { return 0; }
    int getStationId() override { return 0; }
    int getHmiStationId() override { return 0; }
    int getDelay() override { return 0; }
    void set485Dir(bool) override {}
    void setSocketProperties(const QString &, unsigned short, int) override {}
    QString getLastError() override { return QString(); }
    bool hasError() override { return false; }
    void clearError() override {}
    bool applyDefaultConfig() override { return true; }
    DeviceObject *createDevice(device_type) override { return nullptr; }

private:
    QMutex m_mutex;
    QWaitCondition m_arrived;
    QByteArray m_pending;
    QList<QByteArray> m_written;
    QList<qint64> m_writeTimes;
    QElapsedTimer m_clock;
    int m_takes = -1;
    int m_writeTimeMs = 0;
    QAtomicInt m_writing;
    QAtomicInt m_overlaps;
    QAtomicInt m_flushes;
    DeviceSetting m_setting{DEVICE_RS232, QStringLiteral("COM1"), 115200, 8, 0, 0};
};

// An access to `address` of `length` items of `type`.
inline CommunicatorCommand sirubaCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                         int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    return command;
}

#endif // SIRUBATESTING_H
