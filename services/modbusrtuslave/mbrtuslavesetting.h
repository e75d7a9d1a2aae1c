#ifndef MBRTUSLAVESETTING_H
#define MBRTUSLAVESETTING_H

#include "devicesetting.h"

#include <QString>

class KDataStream;

// The Modbus RTU slave's configuration: whether the project uses it, the
// serial port it serves on with the station it answers as, and how it
// treats the links' answers. The enabled flag is for whoever starts the
// slave; the slave itself never reads it.
class MbRTUSlaveSetting
{
public:
    static constexpr unsigned DefaultTagsRwTimeoutMs = 3000;

    MbRTUSlaveSetting();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool forceUsingReadCache() const { return m_forceUsingReadCache; }
    void setForceUsingReadCache(bool force) { m_forceUsingReadCache = force; }
    quint32 tagsRwTimeout() const { return m_tagsRwTimeout; }
    void setTagsRwTimeout(quint32 ms) { m_tagsRwTimeout = ms; }
    bool preventTimeout() const { return m_preventTimeout; }
    void setPreventTimeout(bool prevent) { m_preventTimeout = prevent; }

    unsigned getDevType() const { return unsigned(m_device.deviceType); }
    void setDevType(unsigned type) { m_device.deviceType = device_type(type); }
    QString getDevStr() const { return m_device.portName; }
    void setDevStr(const QString &port) { m_device.portName = port; }
    int getBaudrate() const { return m_device.baudRate; }
    void setBaudrate(int baud) { m_device.baudRate = baud; }
    int getDataBits() const { return m_device.dataBits; }
    void setDataBits(int bits) { m_device.dataBits = bits; }
    // Channel codes: 0 one, 1 one and a half, 2 two.
    int getStopBits() const { return m_device.stopBits; }
    void setStopBits(int code) { m_device.stopBits = code; }
    // Channel codes: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    int getParity() const { return m_device.parity; }
    void setParity(int code) { m_device.parity = code; }
    // The slave address the slave answers to.
    int getStationNo() const { return m_device.hmiStationId; }
    void setStationNo(int station) { m_device.hmiStationId = station; }

    void getDeviceSetting(DeviceSetting &setting) const { setting = m_device; }

private:
    friend KDataStream &operator<<(KDataStream &stream, const MbRTUSlaveSetting &setting);
    friend KDataStream &operator>>(KDataStream &stream, MbRTUSlaveSetting &setting);

    bool m_enabled = false;
    bool m_forceUsingReadCache = false;
    quint32 m_tagsRwTimeout = DefaultTagsRwTimeoutMs;
    bool m_preventTimeout = false;
    DeviceSetting m_device;
};

// Enabled flag, the device setting as a byte array of its own plain
// QDataStream form, then the three options.
KDataStream &operator<<(KDataStream &stream, const MbRTUSlaveSetting &setting);
KDataStream &operator>>(KDataStream &stream, MbRTUSlaveSetting &setting);

#endif // MBRTUSLAVESETTING_H
