#ifndef TORQUETESTING_H
#define TORQUETESTING_H

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "devicesetting.h"
#include "torqueframes.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <cstring>
#include <functional>

// A line for the listener's tests, safe for a reading and a writing thread:
// the test hands it what the controller sends (`arrive`), reads hand it
// out until `len` bytes are in or the line stays quiet for its time-out,
// and every frame written is kept. A responder may answer a written frame.
class TorqueTestLine : public AbstractDeviceInterface
{
public:
    using Responder = std::function<QByteArray(const QByteArray &frame)>;
    static constexpr int QuietMs = 60;

    void arrive(const QByteArray &bytes)
    {
        QMutexLocker locker(&m_mutex);
        m_pending += bytes;
        m_arrived.wakeAll();
    }
    void setResponder(Responder responder)
    {
        QMutexLocker locker(&m_mutex);
        m_responder = std::move(responder);
    }
    // The line takes only this many bytes of each write (-1: all).
    void takeOnly(int bytes)
    {
        QMutexLocker locker(&m_mutex);
        m_takes = bytes;
    }
    int pending()
    {
        QMutexLocker locker(&m_mutex);
        return m_pending.size();
    }
    QList<QByteArray> written()
    {
        QMutexLocker locker(&m_mutex);
        return m_written;
    }
    void clearWritten()
    {
        QMutexLocker locker(&m_mutex);
        m_written.clear();
    }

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
        QMutexLocker locker(&m_mutex);
        const int taken = m_takes < 0 ? len : qMin(len, m_takes);
        const QByteArray frame(buf, taken);
        m_written.append(frame);
        if (m_responder) {
            m_pending += m_responder(frame);
            m_arrived.wakeAll();
        }
        return taken;
    }
    bool connect() override { return true; }
    void disconnect() override {}
    bool init(DeviceSetting *, DriverSetting *) override { return true; }
    DeviceSetting *getDeviceSetting() override { return &m_setting; }
    DriverSetting *getDriverSetting() override { return nullptr; }
    bool applyConfig(DriverSetting *) override { return true; }
    bool query(IoCtlCode, QVariant &) override { return false; }
    bool configure(IoCtlCode, QVariant) override { return true; }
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
    Responder m_responder;
    int m_takes = -1;
    DeviceSetting m_setting{DEVICE_RS232, QStringLiteral("COM1"), 115200, 8, 0, 0};
};

// An access to `address` of `length` items of `type`.
inline CommunicatorCommand torqueCommand(const QString &address,
                                         CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                                         int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = type;
    command.length = length;
    return command;
}

// A 48-byte reply of `code`, `fields` placed at their byte, sealed with its
// sum and end byte.
inline QByteArray torqueReply(quint8 code, const QList<QPair<int, QByteArray>> &fields = {})
{
    QByteArray frame(TorqueFrames::FrameSize, '\0');
    frame[0] = char(code);
    for (const auto &field : fields)
        frame.replace(field.first, field.second.size(), field.second);
    frame[46] = char(TorqueFrames::checkSum(frame));
    frame[47] = char(0xFF - code);
    return frame;
}

#endif // TORQUETESTING_H
