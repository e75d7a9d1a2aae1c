// FB replies to the Fenmar driver on a scripted channel that hands them out
// in chunks: reads and writes of discretes, 16- and 32-bit registers and
// register bits. Input: the request, its length (a word), the chunk size,
// the retries, then the reply bytes; each request is answered up to the
// next ETX of what is left (a register-bit write takes two).
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverfenmar.h"

namespace {

const LineRequest requests[] = {
    {"M10", CommunicatorCommand::BitType, false},     {"X0", CommunicatorCommand::BitRunType, false},
    {"R100.A", CommunicatorCommand::BitType, false},  {"R0", CommunicatorCommand::ByteType, false},
    {"DR0", CommunicatorCommand::ByteType, false},    {"R100", CommunicatorCommand::WordType, false},
    {"DD7", CommunicatorCommand::WordType, false},    {"R10", CommunicatorCommand::DWordType, false},
    {"DF4", CommunicatorCommand::DWordType, false},   {"D0", CommunicatorCommand::BlockType, false},
    {"DR0", CommunicatorCommand::BlockType, false},   {"M10", CommunicatorCommand::BitType, true},
    {"X0", CommunicatorCommand::BitRunType, true},    {"R100.3", CommunicatorCommand::BitType, true},
    {"R0", CommunicatorCommand::WordType, true},      {"DR2", CommunicatorCommand::DWordType, true},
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
    runLineTarget<DriverFenmar>(data, size, requests, 0, '\x03', expectedSize);
    return 0;
}
