#include "kvreplyreader.h"

#include "abstractdeviceinterface.h"

#include <cstring>

namespace {

// Matched against the whole reply, not a part of it.
QRegularExpression wholeReply(const char *pattern, QRegularExpression::PatternOptions options = {})
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)), options);
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace

int KvReplyReader::entryWidth(KvReplyForm form)
{
    switch (form) {
    case KvReplyForm::Bits: return 2;
    case KvReplyForm::HexWords: return 5;
    case KvReplyForm::Decimals: return 11;
    case KvReplyForm::TimerCounter: return 24;
    }
    return BufferSize;
}

KvReplyReader::KvReplyReader(int capacity)
    : m_error(wholeReply("^E\\d+\\r\\n$"))
    , m_hexWords(wholeReply("^[\\da-f]{4}(?: [\\da-f]{4})*\\r\\n$", QRegularExpression::CaseInsensitiveOption))
    , m_decimals(wholeReply("^\\d+(?: \\d+)*\\r\\n$"))
    , m_timerCounter(wholeReply("^\\d,\\d+,\\d+(?: \\d,\\d+,\\d+)*\\r\\n$"))
    , m_bits(wholeReply("^[01](?: [01])*\\r\\n$"))
    , m_capacity(qBound(1, capacity, int(BufferSize)))
{
}

void KvReplyReader::clearReply()
{
    std::memset(m_buffer, 0, size_t(m_count));
    m_count = 0;
}

bool KvReplyReader::receiveReply(AbstractDeviceInterface *channel)
{
    while (m_count < m_capacity) {
        const int received = channel->readSome(m_buffer + m_count, m_capacity - m_count);
        if (received < 1)
            return false;
        m_count += qMin(received, m_capacity - m_count);
        if (m_buffer[m_count - 1] == '\n')
            return true;
    }
    return false;
}

bool KvReplyReader::receiveExactly(AbstractDeviceInterface *channel, int length)
{
    if (length < 1 || length > m_capacity - m_count)
        return false;
    const int received = channel->read(m_buffer + m_count, length);
    m_count += qBound(0, received, length);
    return received == length;
}

bool KvReplyReader::isOkReply() const
{
    return m_count >= 4 && std::memcmp(m_buffer, "OK\r\n", 4) == 0;
}

bool KvReplyReader::isErrorReply() const
{
    return matches(m_error);
}

bool KvReplyReader::isBitsReply() const
{
    return matches(m_bits);
}

bool KvReplyReader::isHexWordsReply() const
{
    return matches(m_hexWords);
}

bool KvReplyReader::isDecimalReply() const
{
    return matches(m_decimals);
}

bool KvReplyReader::isTimerCounterReply() const
{
    return matches(m_timerCounter);
}

bool KvReplyReader::isReplyOfForm(KvReplyForm form) const
{
    switch (form) {
    case KvReplyForm::Bits: return isBitsReply();
    case KvReplyForm::HexWords: return isHexWordsReply();
    case KvReplyForm::Decimals: return isDecimalReply();
    case KvReplyForm::TimerCounter: return isTimerCounterReply();
    }
    return false;
}

QString KvReplyReader::replyText() const
{
    return QString::fromLatin1(m_buffer, m_count);
}

bool KvReplyReader::matches(const QRegularExpression &pattern) const
{
    return pattern.match(replyText()).hasMatch();
}

bool KvReplyReader::itemStartsAt(int position) const
{
    return position < m_count && m_buffer[position] != '\r' && m_buffer[position] != '\n';
}

int KvReplyReader::parseBits(QByteArray &bits, int wanted) const
{
    return parseBitsAt(bits, wanted, 2);
}

int KvReplyReader::parseContactBits(QByteArray &bits, int wanted) const
{
    return parseBitsAt(bits, wanted, 24);
}

int KvReplyReader::parseBitsAt(QByteArray &bits, int wanted, int stride) const
{
    const int items = qMin(wanted, bits.size() * 8);
    int taken = 0;
    while (taken < items && itemStartsAt(taken * stride)) {
        const char mask = char(1 << (taken % 8));
        if (m_buffer[taken * stride] == '1')
            bits[taken / 8] = char(bits.at(taken / 8) | mask);
        else
            bits[taken / 8] = char(bits.at(taken / 8) & ~mask);
        ++taken;
    }
    return taken;
}

int KvReplyReader::parseHexWords(QByteArray &words) const
{
    return parseValues(words, 2, 16, 0, 1);
}

int KvReplyReader::parseDecimalWords(QByteArray &words) const
{
    return parseValues(words, 2, 10, 0, 1);
}

int KvReplyReader::parseDecimalDWords(QByteArray &dwords) const
{
    return parseValues(dwords, 4, 10, 0, 1);
}

int KvReplyReader::parseCurrentValues(QByteArray &dwords) const
{
    return parseValues(dwords, 4, 10, 2, 14);
}

int KvReplyReader::parseSetValues(QByteArray &dwords) const
{
    return parseValues(dwords, 4, 10, 13, 14);
}

// Values start at `first`; the next one `skip` characters after the digits
// of the last (1 for items a space apart, 14 to the same field of the next
// timer/counter entry).
int KvReplyReader::parseValues(QByteArray &values, int valueSize, int base, int first, int skip) const
{
    const int capacity = values.size() / valueSize;
    const quint64 limit = valueSize == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    int taken = 0;
    int position = first;
    while (taken < capacity && itemStartsAt(position)) {
        quint64 value = 0;
        for (int digit; position < m_count && (digit = digitValue(m_buffer[position], base)) >= 0; ++position) {
            // Words keep their low 16 bits, decimals stop at the largest 32-bit value.
            value = base == 16 ? ((value << 4) | quint64(digit)) & limit : qMin(value * 10 + quint64(digit), limit);
        }
        for (int byte = 0; byte < valueSize; ++byte)
            values[taken * valueSize + byte] = char(value >> (8 * byte));
        ++taken;
        position += skip;
    }
    return taken;
}
