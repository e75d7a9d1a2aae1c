// MaxTune drive replies to the VarCom driver on a scripted channel: the
// set-up, then reads and writes of each kind of variable. Input: the
// request, its length (a byte modulo 12, plus 1), the chunk size, the
// retries, then the replies: each request is answered with what is left up
// to and with the next prompt "-->\n", handed out in chunks.
#include "chunkedreplies.h"
#include "driverpbavarcom.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"KCP0", CommunicatorCommand::QWordType, false},         {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, false},
    {"MENCRES0", CommunicatorCommand::DWordType, false},     {"ENCOUTRES0", CommunicatorCommand::DWordType, false},
    {"PHASEFINDTIME0", CommunicatorCommand::WordType, false}, {"VR3", CommunicatorCommand::WordType, false},
    {"SINPARAM1", CommunicatorCommand::WordType, false},     {"HALLS0.1", CommunicatorCommand::BitRunType, false},
    {"ZERO0.0", CommunicatorCommand::BitType, false},        {"KCP0", CommunicatorCommand::QWordType, true},
    {"VD0", CommunicatorCommand::WordType, true},            {"HALLSINV0.1", CommunicatorCommand::BitType, true},
    {"HALLSINV0", CommunicatorCommand::ByteType, true},      {"EN", CommunicatorCommand::BitType, true},
    {"ZERO0.0", CommunicatorCommand::BitType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = requests[input.takeByte() % (sizeof requests / sizeof *requests)];
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte() % 12);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    ChunkingChannel channel(chunk, input.rest(), QByteArray("-->\n"));
    channel.setStation(5);
    channel.setRetryTimes(retries);
    DriverPbaVarCom driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    // No frame ever outgrows the command buffer.
    for (const QByteArray &frame : channel.sent)
        if (frame.size() > 255)
            __builtin_trap();
    return 0;
}
