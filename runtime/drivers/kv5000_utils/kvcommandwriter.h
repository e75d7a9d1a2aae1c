#ifndef KVCOMMANDWRITER_H
#define KVCOMMANDWRITER_H

#include "kvformattables.h"

#include <QByteArray>

class AbstractDeviceInterface;

// Prints one host-link command for a parsed device into its own 4096-byte
// buffer, with the number format the model's tables give the prefix, and
// writes it to the channel in one call. It does not wait for the reply.
// PCTC, the set value of a CTC, goes out as CTC in reads and writes.
class KvCommandWriter
{
public:
    static constexpr int BufferSize = 4096;

    enum Outcome {
        Sent,
        // Nothing went out: the prefix has no format in the table used.
        UnknownDevice,
        // Nothing went out: the command would not fit the buffer.
        TooLong,
        // The channel took fewer bytes than the command holds.
        NotSent,
    };

    KvCommandWriter() = default;
    explicit KvCommandWriter(const KVDeviceNoDataFormatMapFactory &factory);

    const KvFormatTables &tables() const { return m_tables; }

    // RDS of `count` items in the data format (words, values, timers and
    // counters) or in the bit format (bits, contacts).
    Outcome sendReadCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no, int count);
    Outcome sendReadBitsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no, int count);
    // WRS of size / 2 words, low byte first, or of size / 4 values.
    Outcome sendWriteWordsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no,
                              const QByteArray &words);
    Outcome sendWriteDWordsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no,
                               const QByteArray &dwords);
    // WRS of `bit_len` bits, packed least significant first.
    Outcome sendWriteBitsCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no,
                             const QByteArray &bits, int bit_len);
    // ST (set) or RS of one contact.
    Outcome sendSetResetCmd(AbstractDeviceInterface *channel, const QByteArray &prefix, quint32 no, bool set);

private:
    // Builds the command with the prefix's format in `table` (`build` takes
    // the format and returns the length printed) and sends it.
    template<typename Build>
    Outcome buildAndSend(AbstractDeviceInterface *channel, const KvFormatMap &table, const QByteArray &prefix,
                         Build build);

    KvFormatTables m_tables;
    char m_cmdBuf[BufferSize] = {};
};

#endif // KVCOMMANDWRITER_H
