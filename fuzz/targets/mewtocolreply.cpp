// MEWTOCOL-COM answers through the Panasonic driver on a scripted channel
// that hands them out in chunks: station, echo, length, CR, BCC and data
// of word, contact and contact-word reads and of writes, reads split to
// fit the answer buffer. Input: the command (bit 0 a write, the rest an
// index into the addresses), the length (a word), the chunk size, the
// retries, then the PLCs' answers, each up to and with its CR.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverpanasonicplc.h"
#include "fuzzinput.h"

namespace {

const LineRequest accesses[] = {
    {"DT100", CommunicatorCommand::WordType, false}, {"FL5", CommunicatorCommand::DWordType, false},
    {"LD0", CommunicatorCommand::ByteType, false},   {"EV3", CommunicatorCommand::WordType, false},
    {"SV4", CommunicatorCommand::BlockType, false},  {"WX2", CommunicatorCommand::WordType, false},
    {"R101A", CommunicatorCommand::BitType, false},  {"T300", CommunicatorCommand::BitRunType, false},
    {"DT0", CommunicatorCommand::WordType, true},    {"WR1", CommunicatorCommand::DWordType, true},
    {"R1010", CommunicatorCommand::BitType, true},   {"SV4", CommunicatorCommand::ByteType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    LineRequest request = accesses[(choice >> 1) % (sizeof accesses / sizeof *accesses)];
    // Bit runs are not written.
    request.write = request.write || ((choice & 1) && request.type != CommunicatorCommand::BitRunType);
    const CommunicatorCommand command = commandOf(request, input.takeWord() % 300);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    ChunkingChannel channel(chunk, input.rest(), '\r');
    channel.setRetryTimes(retries);
    DriverPanasonicPlc driver;
    runCheckedCall(driver, channel, command, request.write, bytePerBitValueSize(command));
    return 0;
}
