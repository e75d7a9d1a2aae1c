// What a DirectNET slave sends, to the Koyo driver on a scripted channel:
// reads and writes of V memory and the bit memories, bit writes by read
// and write-back, accesses split over several transactions. Input: the
// request, its length (a word, plus 1), the chunk size, the retries, then
// the slave's bytes, handed out in the order the driver reads them.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverkoyodirectnet.h"
#include "fuzzinput.h"

#include <cstring>

namespace {

const LineRequest requests[] = {
    {"V2000", CommunicatorCommand::WordType, false},  {"V0", CommunicatorCommand::ByteType, false},
    {"V100", CommunicatorCommand::DWordType, false},  {"C0", CommunicatorCommand::BlockType, false},
    {"X5", CommunicatorCommand::BitRunType, false},   {"CT0", CommunicatorCommand::BitType, false},
    {"V2000", CommunicatorCommand::WordType, true},   {"Y0", CommunicatorCommand::ByteType, true},
    {"Y3", CommunicatorCommand::BitType, true},       {"C17", CommunicatorCommand::BitRunType, true},
};

// The slave's bytes as a stream: a flush before a transaction drops
// nothing of it, since it stands for what comes after the request.
class SlaveStream : public ScriptedChannel
{
public:
    SlaveStream(int chunk, const QByteArray &bytes)
        : m_chunk(chunk)
        , m_bytes(bytes)
    {
    }
    int read(char *buf, int len) override
    {
        const int count = qMin(qMin(len, m_chunk), m_bytes.size());
        std::memcpy(buf, m_bytes.constData(), size_t(count));
        m_bytes.remove(0, count);
        return count;
    }
    int readSome(char *buf, int len) override { return read(buf, len); }
    bool configure(IoCtlCode, QVariant) override { return true; }

private:
    int m_chunk;
    QByteArray m_bytes;
};

// The bytes a good read gives: V memory in whole words, bits in the bytes
// of their run.
int expectedSize(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType)
        return (command.length + 7) / 8;
    const int bytes = command.getDataSize();
    return command.address.startsWith(QLatin1Char('V')) ? (bytes + 1) / 2 * 2 : bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1 + input.takeWord() % 600);
    // A chunk of 0 stands for a slave that sends nothing more.
    const int chunk = input.takeByte();
    const int retries = input.takeByte() % 3;

    SlaveStream channel(chunk, input.rest());
    channel.setRetryTimes(retries);
    DriverKoyoDirectNet driver;
    if (request.write) {
        const QByteArray values(4 * command.length, '\x5A');
        if (driver.write(&channel, command, values) == driver.hasError())
            __builtin_trap();
        return 0;
    }
    const QByteArray result = driver.read(&channel, command);
    if (result.isEmpty() != driver.hasError())
        __builtin_trap();
    if (!result.isEmpty() && result.size() != expectedSize(command))
        __builtin_trap();
    return 0;
}
