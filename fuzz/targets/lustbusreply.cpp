// Replies of a Lust drive to the LustBus driver on a scripted channel.
// Input: the request, the retries, then the replies, each as many bytes as
// the byte before it says (up to 64); the closing EOTs get none.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverlustbusservoccde.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"INT16:5", CommunicatorCommand::WordType, false},       {"INT32Q16:8", CommunicatorCommand::DWordType, false},
    {"FIXPT16:9", CommunicatorCommand::DWordType, false},    {"FOO:7", CommunicatorCommand::BlockType, false},
    {"INT16:12:7", CommunicatorCommand::WordType, false},    {"FIXPT16:12:0", CommunicatorCommand::DWordType, false},
    {"INT32Q16:3:1", CommunicatorCommand::DWordType, false}, {"STRING:12:0", CommunicatorCommand::BlockType, false},
    {"USIGN16:20.3", CommunicatorCommand::BitType, false},   {"USIGN8:4:2.9", CommunicatorCommand::BitRunType, false},
    {"INT16:5", CommunicatorCommand::WordType, true},        {"USIGN16:20.3", CommunicatorCommand::BitType, true},
    {"USIGN8:4:2.9", CommunicatorCommand::BitRunType, true}, {"STRING:12:0", CommunicatorCommand::BlockType, true},
};

// Replies in counted pieces, none to the EOT that closes an exchange.
class LustDriveChannel : public CountedRepliesChannel
{
public:
    explicit LustDriveChannel(const QByteArray &replies)
        : CountedRepliesChannel(replies, 64)
    {
    }
    int write(char *buf, int len) override
    {
        if (len == 1 && buf[0] == '\x04')
            return len;
        return CountedRepliesChannel::write(buf, len);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, request.type == CommunicatorCommand::BlockType ? 6 : 3);
    const int retries = input.takeByte() % 3;
    LustDriveChannel channel(input.rest());
    channel.setRetryTimes(retries);
    DriverLustBusServoCCDE driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    return 0;
}
