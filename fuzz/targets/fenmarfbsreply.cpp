// FBs replies to the FBs serial driver on a scripted channel that hands
// them out in chunks: reads and writes of discretes, 16- and 32-bit
// registers and register bits, long writes split. Input: the request, its
// length (a word), the chunk size, the retries, then the reply bytes; each
// request is answered up to the next ETX of what is left.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverfenmarv2.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"M0012", CommunicatorCommand::BitType, false},    {"X0", CommunicatorCommand::BitRunType, false},
    {"R00010.A", CommunicatorCommand::BitType, false}, {"D00100.F", CommunicatorCommand::BitRunType, false},
    {"R0", CommunicatorCommand::ByteType, false},      {"DR10", CommunicatorCommand::ByteType, false},
    {"R00010", CommunicatorCommand::WordType, false},  {"DD7", CommunicatorCommand::WordType, false},
    {"R10", CommunicatorCommand::DWordType, false},    {"DWM16", CommunicatorCommand::DWordType, false},
    {"D0", CommunicatorCommand::BlockType, false},     {"M0012", CommunicatorCommand::BitRunType, true},
    {"R200.E", CommunicatorCommand::BitRunType, true}, {"R0", CommunicatorCommand::WordType, true},
    {"DR10", CommunicatorCommand::DWordType, true},    {"WY0", CommunicatorCommand::BlockType, true},
};

int expectedSize(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType)
        return (command.length + 7) / 8;
    return GetSafeDataLen(command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runLineTarget<DriverFenmarV2>(data, size, requests, 0, '\x03', expectedSize);
    return 0;
}
