// Replies to the Vigor VS and ASCII drivers on a scripted channel, and
// client frames through the VS pass-through. Input: the driver, the
// request, its length (a word modulo 300, plus 1), the chunk size, the
// retries, then the reply bytes. Each reply ends two bytes after the next
// ETX of what is left (the sum behind DLE ETX or ETX) and is handed out in
// chunks of the chunk size.
#include "chunkedreplies.h"
#include "drivervigorascii.h"
#include "drivervigorbin.h"
#include "drivertools.h"

namespace {

const LineRequest vsRequests[] = {
    {"D2345", CommunicatorCommand::WordType, false}, {"HC3", CommunicatorCommand::DWordType, false},
    {"M0", CommunicatorCommand::WordType, false},    {"X17", CommunicatorCommand::BitRunType, false},
    {"D100.A", CommunicatorCommand::BitType, false}, {"R5", CommunicatorCommand::BlockType, false},
    {"D10", CommunicatorCommand::WordType, true},    {"Y7", CommunicatorCommand::BitRunType, true},
    {"HC0", CommunicatorCommand::DWordType, true},   {"M8", CommunicatorCommand::BlockType, true},
};

const LineRequest asciiRequests[] = {
    {"D100", CommunicatorCommand::WordType, false},  {"HC1", CommunicatorCommand::DWordType, false},
    {"M3", CommunicatorCommand::BitRunType, false},  {"X17", CommunicatorCommand::BitType, false},
    {"D9000", CommunicatorCommand::BlockType, false}, {"D0", CommunicatorCommand::WordType, true},
    {"Y10", CommunicatorCommand::BitRunType, true},  {"M0", CommunicatorCommand::BlockType, true},
};

template <size_t N>
const LineRequest &pick(FuzzInput &input, const LineRequest (&requests)[N])
{
    return requests[input.takeByte() % N];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int kind = input.takeByte() % 3;
    const LineRequest &request = kind == 1 ? pick(input, asciiRequests) : pick(input, vsRequests);
    const CommunicatorCommand command = commandOf(request, 1 + input.takeWord() % 300);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;
    ChunkingChannel channel(chunk, input.rest(), QByteArray(1, '\x03'), 2);
    channel.setRetryTimes(retries);
    if (kind == 0) {
        DriverVigorBin driver;
        runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    } else if (kind == 1) {
        DriverVigorAscii driver;
        runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    } else {
        // A client's read of D0 through the pass-through: a reply passed
        // back is one the driver took as whole, a reply not passed back
        // says why, and the poll's error state is the pass-through's to
        // leave alone.
        DriverVigorBin driver;
        const QByteArray frame = QByteArray::fromHex("10020107002" "0a000000001001003") + "C9";
        const bool pollFailed = driver.hasError();
        QString failure;
        const QByteArray reply = driver.passThrough(&channel, frame, nullptr, &failure);
        if (reply.isEmpty() == failure.isEmpty() || reply.size() > 288 || driver.hasError() != pollFailed)
            __builtin_trap();
    }
    return 0;
}
