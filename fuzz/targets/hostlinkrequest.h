#ifndef HOSTLINKREQUEST_H
#define HOSTLINKREQUEST_H

#include "communicatorcommand.h"
#include "driverinterface.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

// One request of a KV host-link driver against replies from the fuzzer's
// input. Input: the request (bit 7 for the caller's choice of driver, the
// rest an index into `requests`), its length (a word, modulo 260), the chunk
// size of the replies, then the reply bytes, a line for each line the
// driver sends. A write must succeed exactly when no error is left; a read
// must give nothing on failure and exactly its values otherwise.
struct HostLinkRequest
{
    const char *address;
    CommunicatorCommand::DataType type;
    bool write;
};

// Each line a driver sends is answered with the next line of `replies` (up
// to and with its LF; all that is left when there is none); what is pending
// is handed out at most `chunk` bytes per receive attempt.
class LineReplyChannel : public ScriptedChannel
{
public:
    LineReplyChannel(int chunk, const QByteArray &replies)
        : m_chunk(chunk)
        , m_replies(replies)
    {
        setResponder([this](const QByteArray &) {
            const int end = m_replies.indexOf('\n');
            const QByteArray reply = end < 0 ? m_replies : m_replies.left(end + 1);
            m_replies.remove(0, reply.size());
            return reply;
        });
    }

    int readSome(char *buf, int len) override { return ScriptedChannel::readSome(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
    QByteArray m_replies;
};

// Runs the request the input names on the driver `makeDriver(bit 7 of its
// first byte)` makes; `bitBytes(that bit, length)` is what a good bit read
// gives.
template <size_t N, typename MakeDriver, typename BitBytes>
int runHostLinkRequest(const uint8_t *data, size_t size, const HostLinkRequest (&requests)[N], MakeDriver makeDriver,
                       BitBytes bitBytes)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const HostLinkRequest &request = requests[(choice & 0x7F) % N];
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = request.type;
    command.length = input.takeWord() % 260;
    const int chunk = 1 + input.takeByte();

    LineReplyChannel channel(chunk, input.rest());
    channel.setRetryTimes(1);
    const bool other = choice & 0x80;
    const auto driver = makeDriver(other);
    if (request.write) {
        const QByteArray values(4 * qMax(1, command.length), '\x5A');
        if (driver->write(&channel, command, values) == driver->hasError())
            __builtin_trap(); // a write succeeds exactly when no error is left
        return 0;
    }
    const QByteArray result = driver->read(&channel, command);
    if (result.isEmpty() != driver->hasError())
        __builtin_trap(); // a failed read gives nothing, a good one its values
    const bool bits = request.type == CommunicatorCommand::BitType || request.type == CommunicatorCommand::BitRunType;
    if (!result.isEmpty() && result.size() != (bits ? bitBytes(other, command.length) : command.getDataSize()))
        __builtin_trap(); // never more or fewer bytes than asked
    return 0;
}

#endif // HOSTLINKREQUEST_H
