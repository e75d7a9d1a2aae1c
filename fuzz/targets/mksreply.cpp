// Replies to the MC700 driver on a scripted channel. Input: the request,
// the retries, then the replies, each as many bytes as the byte before it
// says (up to 24): data messages to polls, one byte to selects.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "drivermkscontroller.h"

namespace {

const LineRequest requests[] = {
    {"PV1A", CommunicatorCommand::BitType, false},   {"PV1A", CommunicatorCommand::ByteType, false},
    {"PV1A", CommunicatorCommand::WordType, false},  {"PV1A", CommunicatorCommand::DWordType, false},
    {"PV1A", CommunicatorCommand::BlockType, false}, {"PV1A", CommunicatorCommand::BitRunType, false},
    {"PV1A", CommunicatorCommand::BitType, true},    {"PV1A", CommunicatorCommand::WordType, true},
    {"PV1A", CommunicatorCommand::DWordType, true},
};

// A good read gives the value in 1, 2 or 4 bytes.
int valueSize(CommunicatorCommand::DataType type)
{
    switch (type) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::ByteType:
        return 1;
    case CommunicatorCommand::WordType:
        return 2;
    default:
        return 4;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1);
    const int retries = input.takeByte() % 3;
    CountedRepliesChannel channel(input.rest(), 24);
    channel.setStation(11);
    channel.setRetryTimes(retries);
    DriverMksController driver;
    runCheckedCall(driver, channel, command, request.write, valueSize(request.type));
    return 0;
}
