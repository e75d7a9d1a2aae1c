// MEWTOCOL-COM answers through the Panasonic driver on a scripted channel
// that hands them out in chunks: station, echo, length, CR, BCC and data
// of word, contact and contact-word reads and of writes, reads split to
// fit the answer buffer. Input as runLineTarget takes it; the PLCs'
// answers each end with their CR.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverpanasonicplc.h"

namespace {

const LineRequest requests[] = {
    {"DT100", CommunicatorCommand::WordType, false}, {"FL5", CommunicatorCommand::DWordType, false},
    {"LD0", CommunicatorCommand::ByteType, false},   {"EV3", CommunicatorCommand::WordType, false},
    {"SV4", CommunicatorCommand::BlockType, false},  {"WX2", CommunicatorCommand::WordType, false},
    {"R101A", CommunicatorCommand::BitType, false},  {"T300", CommunicatorCommand::BitRunType, false},
    {"DT0", CommunicatorCommand::WordType, true},    {"WR1", CommunicatorCommand::DWordType, true},
    {"R1010", CommunicatorCommand::BitType, true},   {"SV4", CommunicatorCommand::ByteType, true},
    {"WX2", CommunicatorCommand::WordType, true},    {"C5", CommunicatorCommand::BitType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runLineTarget<DriverPanasonicPlc>(data, size, requests, 0, '\r', bytePerBitValueSize);
    return 0;
}
