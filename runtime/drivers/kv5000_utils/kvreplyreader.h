#ifndef KVREPLYREADER_H
#define KVREPLYREADER_H

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

class AbstractDeviceInterface;

// The forms a host-link reply to a read takes.
enum class KvReplyForm {
    Bits,          // "1 0 1"
    HexWords,      // "012F ABCD", either case
    Decimals,      // "0000001000 42"
    TimerCounter,  // "1,0000000005,0000000010 0,..."
};

// One reply of the host link: collected from the channel up to the LF that
// ends it (or, where its length is known, as that many bytes), at most 4096
// bytes or the smaller capacity a driver gives, told apart by its form and
// turned into the bytes a driver returns. The parse operations fill an array the caller
// made at its final size and zero-filled, never read past the reply and
// return the number of items they took.
class KvReplyReader
{
public:
    static constexpr int BufferSize = 4096;
    // The characters of one entry of each read form, separator included: a
    // reply to n items takes at most n times this (the last entry's
    // separator is the CR, its LF the one byte more).
    static int entryWidth(KvReplyForm form);

    explicit KvReplyReader(int capacity = BufferSize);

    int capacity() const { return m_capacity; }

    // Forgets the last reply; called before each reply is awaited.
    void clearReply();
    // Receives until the last byte so far is LF; false on silence, a channel
    // error or a full buffer without a final LF. What came stays held.
    bool receiveReply(AbstractDeviceInterface *channel);
    // Receives `length` bytes more with one channel read, which waits for
    // them up to the channel's time-out; false when fewer came (or would
    // not fit). What came stays held.
    bool receiveExactly(AbstractDeviceInterface *channel, int length);

    bool isOkReply() const;
    bool isErrorReply() const;
    bool isBitsReply() const;
    bool isHexWordsReply() const;
    bool isDecimalReply() const;
    bool isTimerCounterReply() const;
    bool isReplyOfForm(KvReplyForm form) const;
    // Whether the reply matches `pattern` whole: for the stricter forms of
    // the serial units.
    bool matches(const QRegularExpression &pattern) const;

    // The bytes held, CR LF included, as ASCII.
    QString replyText() const;
    int replyLength() const { return m_count; }

    // Packed bits, least significant first: the items of a bits reply, or
    // the contacts of a timer/counter reply; at most `wanted` items.
    int parseBits(QByteArray &bits, int wanted) const;
    int parseContactBits(QByteArray &bits, int wanted) const;
    // 16-bit values low byte first, as many as the array holds.
    int parseHexWords(QByteArray &words) const;
    // The same from five-digit decimal items ("01000 00002").
    int parseDecimalWords(QByteArray &words) const;
    // 32-bit values low byte first, as many as the array holds: decimal
    // items, or the current or set values of timer/counter entries.
    int parseDecimalDWords(QByteArray &dwords) const;
    int parseCurrentValues(QByteArray &dwords) const;
    int parseSetValues(QByteArray &dwords) const;

private:
    // Whether an item may start at `position`: inside the reply and not CR or LF.
    bool itemStartsAt(int position) const;
    int parseBitsAt(QByteArray &bits, int wanted, int stride) const;
    int parseValues(QByteArray &values, int valueSize, int base, int first, int skip) const;

    const QRegularExpression m_error;
    const QRegularExpression m_hexWords;
    const QRegularExpression m_decimals;
    const QRegularExpression m_timerCounter;
    const QRegularExpression m_bits;
    const int m_capacity;
    int m_count = 0;
    char m_buffer[BufferSize] = {};
};

#endif // KVREPLYREADER_H
