#ifndef SCRIPTEDCHANNEL_H
#define SCRIPTEDCHANNEL_H

#include "abstractdeviceinterface.h"
#include "devicesetting.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <functional>

// A device channel for driver tests: records every frame a driver sends
// (with the time since the channel was made) and answers each one with the
// bytes its responder returns (none: a silent line). Reads hand out what
// is pending, as a serial read that stops when the line goes quiet.
class ScriptedChannel : public AbstractDeviceInterface
{
public:
    using Responder = std::function<QByteArray(const QByteArray &request)>;

    ScriptedChannel();

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Answers each request with the next of `replies`, the last one again
    // once they run out (none: a silent line); `answered()` counts them.
    void answerInTurn(const QList<QByteArray> &replies);
    int answered() const { return m_answered; }
    void setStation(int station) { m_station = station; }
    void setRetryTimes(int retries) { m_retries = retries; }
    void setDelay(int milliseconds) { m_delay = milliseconds; }

    QList<QByteArray> sent;
    QList<qint64> sentAtMs;
    int flushes = 0;
    DeviceSetting deviceSetting;

    int read(char *buf, int len) override;
    int readSome(char *buf, int len) override;
    int write(char *buf, int len) override;
    bool connect() override { return true; }
    void disconnect() override {}
    bool init(DeviceSetting *, DriverSetting *) override { return true; }
    DeviceSetting *getDeviceSetting() override { return &deviceSetting; }
    DriverSetting *getDriverSetting() override { return nullptr; }
    bool applyConfig(DriverSetting *) override { return true; }
    bool query(IoCtlCode, QVariant &) override { return false; }
    bool configure(IoCtlCode code, QVariant value) override;
    bool setBaudrate(int) override { return true; }
    bool setDeviceType(device_type) override { return true; }
    device_type getDeviceType() override { return DEVICE_RS485; }
    bool isConnected() override { return true; }
    bool isSupportBlockRW() override { return true; }
    int getTimeout() override { return 100; }
    int getRetryTimes() override { return m_retries; }
    int getStationId() override { return m_station; }
    int getHmiStationId() override { return 0; }
    int getDelay() override { return m_delay; }
    void set485Dir(bool) override {}
    void setSocketProperties(const QString &, unsigned short, int) override {}
    QString getLastError() override { return QString(); }
    bool hasError() override { return false; }
    void clearError() override {}
    bool applyDefaultConfig() override { return true; }
    DeviceObject *createDevice(device_type) override { return nullptr; }

private:
    Responder m_responder;
    QByteArray m_pending;
    QElapsedTimer m_clock;
    int m_station = 1;
    int m_retries = 0;
    int m_delay = 0;
    int m_answered = 0;
};

#endif // SCRIPTEDCHANNEL_H
