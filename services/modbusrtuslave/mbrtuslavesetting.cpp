/*
 * Converts the setting to a stream record and back, with the device setting nested as a byte array
 * whose QDataStream version must be the same in both operators for stored records to decode.
 */
#include "mbrtuslavesetting.h"

#include "kdatastream.h"

#include <QDataStream>

MbRTUSlaveSetting::MbRTUSlaveSetting()
    : m_device(DEVICE_RS232, QStringLiteral("COM1"), 4800, 7, 0, 0, 1, QString())
{
}

KDataStream &operator<<(KDataStream &stream, const MbRTUSlaveSetting &setting)
{
    QByteArray device;
    {
        QDataStream out(&device, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << setting.m_device;
    }
    stream << setting.isEnabled() << device << setting.forceUsingReadCache() << int(setting.tagsRwTimeout())
           << setting.preventTimeout();
    return stream;
}

KDataStream &operator>>(KDataStream &stream, MbRTUSlaveSetting &setting)
{
    QByteArray device;
    int timeout = 0;
    stream >> setting.m_enabled >> device >> setting.m_forceUsingReadCache >> timeout >> setting.m_preventTimeout;
    // The time-out is stored as a signed int: 4294967295 goes out as -1, and the cast brings it
    // back.
    setting.m_tagsRwTimeout = quint32(timeout);
    QDataStream in(device);
    in.setVersion(QDataStream::Qt_4_8);
    in >> setting.m_device;
    return stream;
}
