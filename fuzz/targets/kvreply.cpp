// Host-link replies to the KV Ethernet drivers, through the reply reader
// on a scripted channel that hands the reply out in chunks: every read
// form and write of both models. Input: the request, its length, the chunk
// size, then the reply bytes (several replies for a contact write or the
// attempts of a read).
#include "communicatorcommand.h"
#include "driverkv5keth.h"
#include "driverkv8keth.h"
#include "fuzzinput.h"
#include "linereplychannel.h"

#include <cstring>
#include <memory>

namespace {

struct Request
{
    const char *address;
    CommunicatorCommand::DataType type;
    bool write;
};

const Request requests[] = {
    {"R100", CommunicatorCommand::BitType, false},     {"B1F", CommunicatorCommand::BitRunType, false},
    {"T5", CommunicatorCommand::BitType, false},       {"CTC1", CommunicatorCommand::BitType, false},
    {"DM100", CommunicatorCommand::WordType, false},   {"DM0", CommunicatorCommand::ByteType, false},
    {"W1A", CommunicatorCommand::BlockType, false},    {"TC3", CommunicatorCommand::DWordType, false},
    {"CTC2", CommunicatorCommand::DWordType, false},   {"PCTC2", CommunicatorCommand::DWordType, false},
    {"R100", CommunicatorCommand::BitType, true},      {"T3", CommunicatorCommand::BitType, true},
    {"DM100", CommunicatorCommand::WordType, true},    {"CS5", CommunicatorCommand::DWordType, true},
};

// The bytes a read of the command must give when it succeeds.
int expectedSize(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType)
        return (command.length + 7) / 8;
    return command.getDataSize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const Request &request = requests[(choice & 0x7F) % (sizeof requests / sizeof requests[0])];
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = request.type;
    command.length = input.takeWord() % 260;
    const int chunk = 1 + input.takeByte();

    LineReplyChannel channel(chunk, input.rest());
    channel.setRetryTimes(1);
    const std::unique_ptr<DriverKV5kEth> driver(choice & 0x80 ? new DriverKV8kEth : new DriverKV5kEth);
    if (request.write) {
        const QByteArray values(4 * qMax(1, command.length), '\x5A');
        if (driver->write(&channel, command, values) == driver->hasError())
            __builtin_trap();  // a write succeeds exactly when no error is left
        return 0;
    }
    const QByteArray result = driver->read(&channel, command);
    if (result.isEmpty() != driver->hasError())
        __builtin_trap();  // a failed read gives nothing, a good one its values
    if (!result.isEmpty() && result.size() != expectedSize(command))
        __builtin_trap();  // never more or fewer bytes than asked
    return 0;
}
