// Answers of a SmartMotor to its driver on a scripted channel. Input: the
// request, the retries, then the answers, each as many bytes as the byte
// before it says (up to 80).
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driveranimaticsmotor.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"PA0", CommunicatorCommand::DWordType, false},  {"AT0", CommunicatorCommand::DWordType, false},
    {"T0", CommunicatorCommand::WordType, false},    {"MODE0", CommunicatorCommand::ByteType, false},
    {"aw5", CommunicatorCommand::WordType, false},   {"W3", CommunicatorCommand::WordType, false},
    {"W2.3", CommunicatorCommand::BitType, false},   {"Bp0", CommunicatorCommand::BitType, false},
    {"PA0", CommunicatorCommand::DWordType, true},   {"X0", CommunicatorCommand::BitType, true},
    {"al12", CommunicatorCommand::DWordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1);
    const int retries = input.takeByte() % 3;
    CountedRepliesChannel channel(input.rest(), 80);
    channel.setRetryTimes(retries);
    DriverAnimaticsMotor driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    return 0;
}
