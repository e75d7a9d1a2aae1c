// Replies of a KV serial unit to the KV-L20V and KV-1000 drivers, on a
// scripted channel that hands them out in chunks: the connection request
// and release, every read form and write of both. Input: the driver and
// request, its length, the chunk size, then the reply bytes (one reply a
// line: the "CC", the command's reply, the "CF", ... of every attempt).
#include "communicatorcommand.h"
#include "driverkv1k.h"
#include "driverkvl20vhostlink.h"
#include "fuzzinput.h"
#include "linereplychannel.h"

#include <memory>

namespace {

struct Request
{
    const char *address;
    CommunicatorCommand::DataType type;
    bool write;
};

const Request requests[] = {
    {"R100", CommunicatorCommand::BitType, false},     {"R114", CommunicatorCommand::BitRunType, false},
    {"T5", CommunicatorCommand::BitRunType, false},    {"CTC1", CommunicatorCommand::BitType, false},
    {"DM100", CommunicatorCommand::WordType, false},   {"DM0", CommunicatorCommand::ByteType, false},
    {"EM5", CommunicatorCommand::BlockType, false},    {"DM10", CommunicatorCommand::DWordType, false},
    {"TC3", CommunicatorCommand::DWordType, false},    {"TS5", CommunicatorCommand::DWordType, false},
    {"AT1", CommunicatorCommand::WordType, false},     {"PCTC2", CommunicatorCommand::DWordType, false},
    {"R114", CommunicatorCommand::BitRunType, true},   {"T3", CommunicatorCommand::BitRunType, true},
    {"DM100", CommunicatorCommand::WordType, true},    {"TS5", CommunicatorCommand::DWordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const Request &request = requests[(choice & 0x7F) % (sizeof requests / sizeof requests[0])];
    const bool kv1000 = choice & 0x80;
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = request.type;
    command.length = input.takeWord() % 260;
    const int chunk = 1 + input.takeByte();

    LineReplyChannel channel(chunk, input.rest());
    channel.setRetryTimes(1);
    const std::unique_ptr<DriverInterface> driver(kv1000 ? static_cast<DriverInterface *>(new DriverKv1k)
                                                         : new DriverKV_L20V_HostLink);
    if (request.write) {
        const QByteArray values(4 * qMax(1, command.length), '\x01');
        if (driver->write(&channel, command, values) == driver->hasError())
            __builtin_trap(); // a write succeeds exactly when no error is left
        return 0;
    }
    const QByteArray result = driver->read(&channel, command);
    if (result.isEmpty() != driver->hasError())
        __builtin_trap(); // a failed read gives nothing, a good one its values
    const bool bits = request.type == CommunicatorCommand::BitType || request.type == CommunicatorCommand::BitRunType;
    // Bits come one byte a bit from the KV-1000, packed from the KV-L20V.
    const int expected = !bits ? command.getDataSize() : kv1000 ? command.length : (command.length + 7) / 8;
    if (!result.isEmpty() && result.size() != expected)
        __builtin_trap(); // never more or fewer bytes than asked
    return 0;
}
