// FA-M3 reply lines to the FA-M3 driver on a scripted channel that hands
// them out in chunks: word, bit and relay-byte reads and writes, runs of
// several lines. Input: the request, its length (a word), the chunk size,
// the retries, then the reply bytes; each request is answered up to the
// next LF of what is left.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverfa_m3_tcp.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"D00001", CommunicatorCommand::WordType, false},  {"B000010", CommunicatorCommand::DWordType, false},
    {"TP0010", CommunicatorCommand::ByteType, false},  {"X00201", CommunicatorCommand::BitType, false},
    {"Y00301", CommunicatorCommand::BitRunType, false}, {"X00201", CommunicatorCommand::ByteType, false},
    {"Y00260", CommunicatorCommand::WordType, false},  {"D00001", CommunicatorCommand::WordType, true},
    {"B000001", CommunicatorCommand::DWordType, true}, {"M00010", CommunicatorCommand::BitRunType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runLineTarget<DriverFA_M3_TCP>(data, size, requests, 0, '\n', GetSafeDataLen);
    return 0;
}
