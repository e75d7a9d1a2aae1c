#include "kvcommandwriter.h"

#include "abstractdeviceinterface.h"
#include "kvhostlink.h"

#include <QVector>

namespace {

// The device name a command carries: PCTC is the CTC of the same number.
QByteArray deviceName(const QByteArray &prefix)
{
    return prefix.startsWith("PCTC") ? prefix.mid(1) : prefix;
}

} // namespace

KvCommandWriter::KvCommandWriter(const KVDeviceNoDataFormatMapFactory &factory)
    : m_tables(factory)
{
}

KvCommandWriter::Outcome KvCommandWriter::send(AbstractDeviceInterface *channel, int length)
{
    if (length < 1)
        return TooLong;
    return channel->write(m_cmdBuf, length) == length ? Sent : NotSent;
}

KvCommandWriter::Outcome KvCommandWriter::sendReadCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                      quint32 no, int count)
{
    const QByteArray format = m_tables.deviceNoDataFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    return send(channel, kvBuildReadCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no,
                                        format.constData(), count));
}

KvCommandWriter::Outcome KvCommandWriter::sendReadBitsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                          quint32 no, int count)
{
    const QByteArray format = m_tables.deviceNoFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    return send(channel, kvBuildReadCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format.constData(), count));
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteWordsCmd(AbstractDeviceInterface *channel,
                                                            const QByteArray &prefix, quint32 no,
                                                            const QByteArray &words)
{
    const QByteArray format = m_tables.deviceNoDataFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    return send(channel, kvBuildWriteWordsCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no,
                                              format.constData(),
                                              reinterpret_cast<const unsigned char *>(words.constData()),
                                              words.size() / 2));
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteDWordsCmd(AbstractDeviceInterface *channel,
                                                             const QByteArray &prefix, quint32 no,
                                                             const QByteArray &dwords)
{
    const QByteArray format = m_tables.deviceNoDataFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    QVector<quint32> values(dwords.size() / 4);
    const auto *bytes = reinterpret_cast<const unsigned char *>(dwords.constData());
    for (int i = 0; i < values.size(); ++i)
        values[i] = quint32(bytes[4 * i]) | quint32(bytes[4 * i + 1]) << 8 | quint32(bytes[4 * i + 2]) << 16
                  | quint32(bytes[4 * i + 3]) << 24;
    return send(channel, kvBuildWriteDWordsCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no,
                                               format.constData(), values.constData(), values.size()));
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteBitsCmd(AbstractDeviceInterface *channel,
                                                           const QByteArray &prefix, quint32 no,
                                                           const QByteArray &bits, int bit_len)
{
    const QByteArray format = m_tables.deviceNoFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    if (bits.size() * 8 < bit_len)
        return TooLong;
    return send(channel, kvBuildWriteBitsCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format.constData(),
                                             reinterpret_cast<const unsigned char *>(bits.constData()), bit_len));
}

KvCommandWriter::Outcome KvCommandWriter::sendSetResetCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                          quint32 no, bool set)
{
    const QByteArray format = m_tables.deviceNoFmtMap.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    return send(channel, kvBuildSetResetCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format.constData(), set));
}
