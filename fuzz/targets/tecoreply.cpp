// Replies of a TECO TSDA drive to its driver on a scripted channel. Input:
// the request, its length (a byte modulo 5), the retries, then the replies,
// each as many bytes as the byte before it says (up to 16).
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "drivertecoasciiservo.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"W21", CommunicatorCommand::WordType, false},    {"W21", CommunicatorCommand::ByteType, false},
    {"DW10", CommunicatorCommand::DWordType, false},  {"DW10", CommunicatorCommand::BlockType, false},
    {"W3.14", CommunicatorCommand::BitRunType, false}, {"DW10.16", CommunicatorCommand::BitType, false},
    {"W21", CommunicatorCommand::WordType, true},     {"DW10", CommunicatorCommand::DWordType, true},
    {"W21.3", CommunicatorCommand::BitType, true},    {"DW10.17", CommunicatorCommand::BitRunType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte() % 5);
    const int retries = input.takeByte() % 3;
    CountedRepliesChannel channel(input.rest(), 16);
    channel.setRetryTimes(retries);
    DriverTecoAsciiServo driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    return 0;
}
