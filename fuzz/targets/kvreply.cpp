// Host-link replies to the KV Ethernet drivers, through the reply reader
// on a scripted channel that hands the reply out in chunks: every read
// form and write of both models. Input: the request, its length, the chunk
// size, then the reply bytes (several replies for a contact write or the
// attempts of a read).
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverkv5keth.h"
#include "driverkv8keth.h"
#include "fuzzinput.h"

#include <memory>

namespace {

const LineRequest requests[] = {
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
    const LineRequest &request = requests[(choice & 0x7F) % (sizeof requests / sizeof requests[0])];
    const CommunicatorCommand command = commandOf(request, input.takeWord() % 260);
    const int chunk = 1 + input.takeByte();

    // Each request is answered up to the next LF of what is left.
    ChunkingChannel channel(chunk, input.rest(), '\n');
    channel.setRetryTimes(1);
    const std::unique_ptr<DriverKV5kEth> driver(choice & 0x80 ? new DriverKV8kEth : new DriverKV5kEth);
    runCheckedCall(*driver, channel, command, request.write, expectedSize(command));
    return 0;
}
