// FB replies to the Fenmar driver on a scripted channel that hands them out
// in chunks: reads and writes of discretes, 16- and 32-bit registers and
// register bits. Input: the request, its length (a word), the chunk size,
// the retries, then the reply bytes; each request is answered up to the
// next ETX of what is left (a register-bit write takes two).
#include "communicatorcommand.h"
#include "driverfenmar.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

namespace {

struct Request
{
    const char *address;
    CommunicatorCommand::DataType type;
    bool write;
};

const Request requests[] = {
    {"M10", CommunicatorCommand::BitType, false},     {"X0", CommunicatorCommand::BitRunType, false},
    {"R100.A", CommunicatorCommand::BitType, false},  {"R0", CommunicatorCommand::ByteType, false},
    {"DR0", CommunicatorCommand::ByteType, false},    {"R100", CommunicatorCommand::WordType, false},
    {"DD7", CommunicatorCommand::WordType, false},    {"R10", CommunicatorCommand::DWordType, false},
    {"DF4", CommunicatorCommand::DWordType, false},   {"D0", CommunicatorCommand::BlockType, false},
    {"DR0", CommunicatorCommand::BlockType, false},   {"M10", CommunicatorCommand::BitType, true},
    {"X0", CommunicatorCommand::BitRunType, true},    {"R100.3", CommunicatorCommand::BitType, true},
    {"R0", CommunicatorCommand::WordType, true},      {"DR2", CommunicatorCommand::DWordType, true},
};

// Hands out what is pending at most `chunk` bytes per receive attempt.
class ChunkingChannel : public ScriptedChannel
{
public:
    explicit ChunkingChannel(int chunk) : m_chunk(chunk) {}
    int readSome(char *buf, int len) override { return ScriptedChannel::readSome(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
};

// The bytes a read of the command gives when it succeeds: a byte block
// hands over all of its registers' bytes.
int expectedSize(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return (command.length + 7) / 8;
    case CommunicatorCommand::BlockType:
        return command.length * (command.address.startsWith(QLatin1String("DR")) ? 4 : 2);
    default:
        return command.getDataSize();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const Request &request = requests[input.takeByte() % (sizeof requests / sizeof requests[0])];
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = request.type;
    command.length = input.takeWord() % 300;
    ChunkingChannel channel(1 + input.takeByte());
    channel.setRetryTimes(input.takeByte() % 3);

    QByteArray replies = input.rest();
    channel.setResponder([&replies](const QByteArray &) {
        const int end = replies.indexOf('\x03');
        const QByteArray reply = end < 0 ? replies : replies.left(end + 1);
        replies.remove(0, reply.size());
        return reply;
    });
    DriverFenmar driver;
    if (request.write) {
        if (driver.write(&channel, command, QByteArray(4 * qMax(1, command.length), '\x5A')) == driver.hasError())
            __builtin_trap();  // a write succeeds exactly when no error is left
        return 0;
    }
    const QByteArray result = driver.read(&channel, command);
    if (result.isEmpty() != driver.hasError())
        __builtin_trap();  // a failed read gives nothing, a good one its values
    if (!result.isEmpty() && result.size() != expectedSize(command))
        __builtin_trap();  // never more or fewer bytes than asked
    return 0;
}
