// S5 answers on the programming port: through the driver on a scripted
// channel (every step of the AS511 exchange, the system parameters, the
// block look-up and the read replies), or straight into the taking apart
// of a received S5 frame. Input: a choice byte (bit 0: the frame; the
// rest an index into the accesses), the length and the retries, then for
// the line each answer of the S5 as a two-byte count and its bytes; for
// the frame the rest is one received frame.
#include "chunkedreplies.h"
#include "daves5.h"
#include "drivers5pgport.h"
#include "drivertools.h"

#include <cstdlib>
#include <cstring>

namespace {

const LineRequest accesses[] = {
    {"DB10.DBW4", CommunicatorCommand::WordType, false}, {"DB10.DBD0", CommunicatorCommand::DWordType, false},
    {"IB5", CommunicatorCommand::ByteType, false},        {"QW6", CommunicatorCommand::WordType, false},
    {"FD2", CommunicatorCommand::DWordType, false},       {"T100ms5", CommunicatorCommand::WordType, false},
    {"C3", CommunicatorCommand::BlockType, false},        {"I2.3", CommunicatorCommand::BitRunType, false},
    {"DB10.DBX4.12", CommunicatorCommand::BitRunType, false},
    {"DB10.DBW4", CommunicatorCommand::WordType, true},  {"QW6", CommunicatorCommand::WordType, true},
    {"T10ms12", CommunicatorCommand::WordType, true},    {"Q4.7", CommunicatorCommand::BitRunType, true},
    {"DB10.DBX4.15", CommunicatorCommand::BitType, true}, {"FB1", CommunicatorCommand::BlockType, true},
};

void trapUnless(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The frame taken apart in a connection's receive buffer, as received.
void takeApart(const QByteArray &frame)
{
    auto *dc = static_cast<_daveConnection *>(calloc(1, sizeof(_daveConnection)));
    const int length = qMin(frame.size(), int(daveMaxRawLen));
    memcpy(dc->msgIn, frame.constData(), size_t(length));
    const int result = _daveDLEDeDup(dc, dc->msgIn, length);
    trapUnless(result == 0 || result == -1);
    trapUnless(result != 0 || dc->answLen <= qMax(2, length));
    free(dc);
}

int valueSize(const CommunicatorCommand &command)
{
    const bool bits =
        command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType;
    return bits ? int(NumOfBitsToNumOfBytes(0, unsigned(command.length))) : GetSafeDataLen(command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    if (choice & 1) {
        takeApart(input.rest());
        return 0;
    }
    const LineRequest &request = accesses[(choice >> 1) % (sizeof accesses / sizeof *accesses)];
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte() % 40);
    const int retries = input.takeByte() % 3;
    CountedRepliesChannel channel(input.rest(), 2 * daveMaxRawLen, true);
    channel.setRetryTimes(retries);
    DriverS5_PG_Port driver;
    runCheckedCall(driver, channel, command, request.write, valueSize(command));
    return 0;
}
