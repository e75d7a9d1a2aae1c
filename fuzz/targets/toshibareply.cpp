// Messages of a Toshiba controller to the link driver on a scripted channel,
// on a clock that stands still (its pauses and pacing cost nothing). Input:
// the request, its length (a byte, plus 1), the retries, then the messages,
// each after a two-byte count; the first call starts communication.
#include "chunkedreplies.h"
#include "clock.h"
#include "communicatorcommand.h"
#include "drivertoshibalink.h"
#include "drivertools.h"

#include <QVariant>

namespace {

const LineRequest requests[] = {
    {"IO1", CommunicatorCommand::BitType, false},    {"GIO9", CommunicatorCommand::ByteType, false},
    {"PIO3", CommunicatorCommand::BitRunType, false}, {"IO500", CommunicatorCommand::BlockType, false},
    {"PIO3", CommunicatorCommand::BitType, true},    {"GIO1", CommunicatorCommand::BitRunType, true},
};

// A UDP channel whose controller serves on port 50001.
class ControllerChannel : public CountedRepliesChannel
{
public:
    explicit ControllerChannel(const QByteArray &messages)
        : CountedRepliesChannel(messages, 1400, true)
    {
    }
    bool query(IoCtlCode code, QVariant &value) override
    {
        value = QVariant::fromValue<quint16>(50001);
        return code == IOCTL_REMOTE_PORT;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SteppedClock clock;
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte());
    const int retries = input.takeByte() % 3;
    ControllerChannel channel(input.rest());
    channel.setRetryTimes(retries);
    DriverToshibaLink driver;
    // Bits come packed, eight a byte, runs too.
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    return 0;
}
