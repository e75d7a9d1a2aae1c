// MR-J4-A replies to the servo driver on a scripted channel that hands them
// out in chunks: alarm, signal, status and parameter reads, parameter
// writes and command buttons. Input: the request, the chunk size, the
// retries, then the replies, each a length byte (modulo 33) and that many
// bytes; a parameter access takes two (the group select first).
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "drivermr_j4_a.h"
#include "drivertools.h"
#include "fuzzinput.h"

#include <utility>

namespace {

const LineRequest requests[] = {
    {"ALM0", CommunicatorCommand::WordType, false},   {"ALM11", CommunicatorCommand::QWordType, false},
    {"ALM220", CommunicatorCommand::DWordType, false}, {"DI1", CommunicatorCommand::DWordType, false},
    {"ST1", CommunicatorCommand::DWordType, false},   {"ST5", CommunicatorCommand::QWordType, false},
    {"PA01", CommunicatorCommand::WordType, false},   {"PB06", CommunicatorCommand::QWordType, false},
    {"PA11", CommunicatorCommand::DWordType, false},  {"OM1", CommunicatorCommand::BitType, false},
    {"OM1", CommunicatorCommand::BitType, true},      {"TMB5", CommunicatorCommand::BitType, true},
    {"PA01", CommunicatorCommand::WordType, true},    {"PB06", CommunicatorCommand::QWordType, true},
    {"PF25", CommunicatorCommand::WordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, 1);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    QByteArray replies = input.rest();
    ChunkingChannel channel(chunk, QByteArray(), '\x03');
    channel.setResponder([&replies](const QByteArray &) {
        if (replies.isEmpty())
            return QByteArray();
        const int length = static_cast<unsigned char>(replies.at(0)) % 33;
        const QByteArray reply = replies.mid(1, length);
        replies.remove(0, 1 + length);
        return reply;
    });
    channel.setRetryTimes(retries);
    DriverMR_J4_A driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    return 0;
}
