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

template<typename Build>
KvCommandWriter::Outcome KvCommandWriter::buildAndSend(AbstractDeviceInterface *channel, const KvFormatMap &table,
                                                       const QByteArray &prefix, Build build)
{
    const QByteArray format = table.format(prefix);
    if (format.isEmpty())
        return UnknownDevice;
    const int length = build(format.constData());
    if (length < 1)
        return TooLong;
    return channel->write(m_cmdBuf, length) == length ? Sent : NotSent;
}

KvCommandWriter::Outcome KvCommandWriter::sendReadCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                      quint32 no, int count)
{
    return buildAndSend(channel, m_tables.deviceNoDataFmtMap, prefix, [&](const char *format) {
        return kvBuildReadCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no, format, count);
    });
}

KvCommandWriter::Outcome KvCommandWriter::sendReadBitsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                          quint32 no, int count)
{
    return buildAndSend(channel, m_tables.deviceNoFmtMap, prefix, [&](const char *format) {
        return kvBuildReadCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format, count);
    });
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteWordsCmd(AbstractDeviceInterface *channel,
                                                            const QByteArray &prefix, quint32 no,
                                                            const QByteArray &words)
{
    return buildAndSend(channel, m_tables.deviceNoDataFmtMap, prefix, [&](const char *format) {
        return kvBuildWriteWordsCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no, format,
                                    reinterpret_cast<const unsigned char *>(words.constData()), words.size() / 2);
    });
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteDWordsCmd(AbstractDeviceInterface *channel,
                                                             const QByteArray &prefix, quint32 no,
                                                             const QByteArray &dwords)
{
    QVector<quint32> values(dwords.size() / 4);
    const auto *bytes = reinterpret_cast<const unsigned char *>(dwords.constData());
    for (int i = 0; i < values.size(); ++i)
        values[i] = quint32(bytes[4 * i]) | quint32(bytes[4 * i + 1]) << 8 | quint32(bytes[4 * i + 2]) << 16
                  | quint32(bytes[4 * i + 3]) << 24;
    return buildAndSend(channel, m_tables.deviceNoDataFmtMap, prefix, [&](const char *format) {
        return kvBuildWriteDWordsCmd(m_cmdBuf, BufferSize, deviceName(prefix).constData(), no, format,
                                     values.constData(), values.size());
    });
}

KvCommandWriter::Outcome KvCommandWriter::sendWriteBitsCmd(AbstractDeviceInterface *channel,
                                                           const QByteArray &prefix, quint32 no,
                                                           const QByteArray &bits, int bit_len)
{
    // Never more bits than the data holds.
    const int count = bits.size() * 8 < bit_len ? 0 : bit_len;
    return buildAndSend(channel, m_tables.deviceNoFmtMap, prefix, [&](const char *format) {
        return kvBuildWriteBitsCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format,
                                   reinterpret_cast<const unsigned char *>(bits.constData()), count);
    });
}

KvCommandWriter::Outcome KvCommandWriter::sendSetResetCmd(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                                          quint32 no, bool set)
{
    return buildAndSend(channel, m_tables.deviceNoFmtMap, prefix, [&](const char *format) {
        return kvBuildSetResetCmd(m_cmdBuf, BufferSize, prefix.constData(), no, format, set);
    });
}
