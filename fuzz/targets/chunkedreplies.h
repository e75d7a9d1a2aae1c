#ifndef CHUNKEDREPLIES_H
#define CHUNKEDREPLIES_H

#include "communicatorcommand.h"
#include "driverinterface.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <QByteArray>
#include <QLatin1String>

// One kind of request a target drives: the address, the data type, and
// whether it is a write.
struct LineRequest
{
    const char *address;
    CommunicatorCommand::DataType type;
    bool write;
};

// The request the input's next byte picks.
template<size_t N>
const LineRequest &takeLineRequest(FuzzInput &input, const LineRequest (&requests)[N])
{
    return requests[input.takeByte() % N];
}

inline CommunicatorCommand commandOf(const LineRequest &request, int length)
{
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = request.type;
    command.length = length;
    return command;
}

// A scripted channel for line protocols whose replies end in a marker:
// each request is answered with what is left of `replies` up to and with
// the next `end` and the `trailing` bytes behind it (a checksum), handed
// out at most `chunk` bytes per receive attempt.
class ChunkingChannel : public ScriptedChannel
{
public:
    ChunkingChannel(int chunk, const QByteArray &replies, const QByteArray &end, int trailing = 0)
        : m_chunk(chunk)
        , m_replies(replies)
    {
        setResponder([this, end, trailing](const QByteArray &) {
            const int at = m_replies.indexOf(end);
            const QByteArray reply = at < 0 ? m_replies : m_replies.left(at + end.size() + trailing);
            m_replies.remove(0, reply.size());
            return reply;
        });
    }
    ChunkingChannel(int chunk, const QByteArray &replies, char end)
        : ChunkingChannel(chunk, replies, QByteArray(1, end))
    {
    }
    int readSome(char *buf, int len) override { return ScriptedChannel::readSome(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
    QByteArray m_replies;
};

// A scripted channel for replies of no fixed end: each request is answered
// with as many of the bytes left as the count before them says (one byte,
// or with `wideCounts` two, high byte first), up to `longest`.
class CountedRepliesChannel : public ScriptedChannel
{
public:
    CountedRepliesChannel(const QByteArray &replies, int longest, bool wideCounts = false)
        : m_replies(replies)
    {
        const int countSize = wideCounts ? 2 : 1;
        setResponder([this, longest, countSize](const QByteArray &) {
            if (m_replies.size() < countSize)
                return QByteArray();
            int count = quint8(m_replies.at(0));
            if (countSize == 2)
                count = count << 8 | quint8(m_replies.at(1));
            count %= longest + 1;
            const QByteArray reply = m_replies.mid(countSize, count);
            m_replies.remove(0, countSize + count);
            return reply;
        });
    }

private:
    QByteArray m_replies;
};

// One read, or one write of 0x5A bytes, of `command`: a write succeeds
// exactly when no error is left, a failed read gives nothing and a good one
// `expectedSize` bytes; anything else traps.
inline void runCheckedCall(DriverInterface &driver, AbstractDeviceInterface &channel,
                           const CommunicatorCommand &command, bool write, int expectedSize)
{
    if (write) {
        const QByteArray values(4 * qMax(1, command.length), '\x5A');
        if (driver.write(&channel, command, values) == driver.hasError())
            __builtin_trap();
        return;
    }
    const QByteArray result = driver.read(&channel, command);
    if (result.isEmpty() != driver.hasError())
        __builtin_trap();
    if (!result.isEmpty() && result.size() != expectedSize)
        __builtin_trap();
}

// What a good read of a driver that hands bits over a byte each gives.
inline int bytePerBitValueSize(const CommunicatorCommand &command)
{
    const bool bits =
        command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType;
    return bits ? command.length : command.getDataSize();
}

// A target of a line driver `Driver` whose replies end in `end`. Input: the
// request (an index into `requests`), its length (a word modulo 300, plus
// `firstLength`), the chunk size, the retries, then the reply bytes; the
// call is checked by runCheckedCall with `expectedSize(command)`.
template <typename Driver, size_t N, typename ExpectedSize>
void runLineTarget(const uint8_t *data, size_t size, const LineRequest (&requests)[N], int firstLength, char end,
                   ExpectedSize expectedSize)
{
    FuzzInput input(data, size);
    const LineRequest &request = requests[input.takeByte() % N];
    const CommunicatorCommand command = commandOf(request, firstLength + input.takeWord() % 300);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    ChunkingChannel channel(chunk, input.rest(), end);
    channel.setRetryTimes(retries);
    Driver driver;
    runCheckedCall(driver, channel, command, request.write, expectedSize(command));
}

#endif // CHUNKEDREPLIES_H
