/*
 * Builds frame heads and cuts arriving bytes back into frames, which leave the reader's buffer
 * from the front, one per takeFrame() call.
 */
#include "kresourceframe.h"

#include "kvaluereader.h"

#include <QtEndian>

namespace KResourceFrame {

void readValue(QDataStream &stream, QVariant &value)
{
    KValueReader::read(stream, value);
}

QByteArray head(quint16 code, qint32 length)
{
    // head(26, 5) gives the bytes 1A 00 05 00 00 00.
    QByteArray bytes(HeadSize, '\0');
    qToLittleEndian<quint16>(code, bytes.data());
    qToLittleEndian<qint32>(length, bytes.data() + 2);
    return bytes;
}

QByteArray encode(quint16 code, const QByteArray &payload)
{
    return head(code, payload.size()) + payload;
}

void Reader::append(const QByteArray &bytes)
{
    if (!m_broken)
        m_buffer.append(bytes);
}

bool Reader::takeFrame(Frame &frame)
{
    if (m_broken || m_buffer.size() < HeadSize)
        return false;
    const qint32 length = qFromLittleEndian<qint32>(m_buffer.constData() + 2);
    // Checked before the payload is awaited, so a bad length shows as soon as six bytes are there.
    if (length < 0 || length > MaxPayload) {
        m_broken = true;
        m_brokenLength = length;
        m_buffer.clear();
        return false;
    }
    // For a length of 4, nine bytes still wait (9 - 6 = 3) and ten make the frame.
    if (m_buffer.size() - HeadSize < length)
        return false;
    frame.code = qFromLittleEndian<quint16>(m_buffer.constData());
    frame.payload = m_buffer.mid(HeadSize, length);
    m_buffer.remove(0, HeadSize + length);
    return true;
}

void Reader::clear()
{
    m_buffer.clear();
    m_broken = false;
    m_brokenLength = 0;
}

} // namespace KResourceFrame
