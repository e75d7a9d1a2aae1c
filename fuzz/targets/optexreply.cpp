// Replies to the OPTEX CD33 and CD5 drivers on a scripted channel. Input:
// the sensor and request, the retries, then the reply bytes. The CD33's
// ASCII replies end at the next ETX of what is left and are handed out in
// chunks of the following byte's size; each CD5 reply is as many of the
// bytes left as the byte before it says (up to 8), its type query first.
// The settings files go to a folder of the process's own.
#include "apppaths.h"
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driveroptexdisp33.h"
#include "driveroptexdisp5.h"

#include <QTemporaryDir>

namespace {

const LineRequest cd33Requests[] = {
    {"MEASURE", CommunicatorCommand::QWordType, false}, {"GLASS_T", CommunicatorCommand::QWordType, false},
    {"MODE", CommunicatorCommand::ByteType, false},     {"SENSE", CommunicatorCommand::ByteType, false},
    {"SAMPLE_RATE", CommunicatorCommand::ByteType, false}, {"Q2", CommunicatorCommand::BitType, false},
    {"ALARM", CommunicatorCommand::BitType, false},     {"MF_ACTIVE", CommunicatorCommand::BitType, false},
    {"MODE", CommunicatorCommand::ByteType, true},      {"SENSE", CommunicatorCommand::ByteType, true},
    {"EXT_TEACH", CommunicatorCommand::ByteType, true}, {"MF_ACTIVE", CommunicatorCommand::BitType, true},
    {"LOGIC", CommunicatorCommand::BitType, true},
};

// Eight-byte writes are left out: each attempt waits 200 ms first.
const LineRequest cd5Requests[] = {
    {"M", CommunicatorCommand::QWordType, false},   {"M_RAW", CommunicatorCommand::DWordType, false},
    {"A", CommunicatorCommand::ByteType, false},    {"T", CommunicatorCommand::BlockType, false},
    {"SPAN", CommunicatorCommand::QWordType, false}, {"C", CommunicatorCommand::ByteType, true},
};

template <size_t N>
const LineRequest &pick(FuzzInput &input, const LineRequest (&requests)[N])
{
    return requests[input.takeByte() % N];
}

void useOwnApplicationFolder()
{
    static QTemporaryDir folder;
    AppPaths::setApplicationDir(folder.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    useOwnApplicationFolder();
    FuzzInput input(data, size);
    const bool cd5 = input.takeByte() & 1;
    const LineRequest &request = cd5 ? pick(input, cd5Requests) : pick(input, cd33Requests);
    const CommunicatorCommand command = commandOf(request, 1);
    const int retries = input.takeByte() % 3;
    if (cd5) {
        CountedRepliesChannel channel(input.rest(), 8);
        channel.setRetryTimes(retries);
        DriverOptexDisp5 driver;
        runCheckedCall(driver, channel, command, request.write, command.getDataSize());
    } else {
        const int chunk = 1 + input.takeByte();
        ChunkingChannel channel(chunk, input.rest(), '\x03');
        channel.setRetryTimes(retries);
        DriverOptexDisp33 driver;
        runCheckedCall(driver, channel, command, request.write, command.getDataSize());
    }
    return 0;
}
