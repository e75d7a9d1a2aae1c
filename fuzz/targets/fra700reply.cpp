// Computer-link replies to the FR-A700 driver on a scripted channel that
// hands them out in chunks: parameters (behind their extension write),
// alarm definitions, the second parameter setting and named items, read
// and written. Input: the request, its length (a word), the chunk size,
// the retries, then the reply bytes; each request is answered up to the
// next CR of what is left.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverfra700.h"

namespace {

const LineRequest requests[] = {
    {"OUT_FREQ0", CommunicatorCommand::WordType, false},  {"ISM0", CommunicatorCommand::ByteType, false},
    {"OP_MODE0", CommunicatorCommand::BlockType, false},  {"Pr.1", CommunicatorCommand::WordType, false},
    {"Pr.917", CommunicatorCommand::DWordType, false},    {"ALARM_DEF1", CommunicatorCommand::WordType, false},
    {"ALARM_DEF2", CommunicatorCommand::ByteType, false}, {"2ND_PARAM0", CommunicatorCommand::WordType, false},
    {"RUN_CMD0", CommunicatorCommand::WordType, false},   {"Pr.1", CommunicatorCommand::WordType, true},
    {"Pr.302", CommunicatorCommand::DWordType, true},     {"RUN_CMD0", CommunicatorCommand::ByteType, true},
    {"FREQ_RAM0", CommunicatorCommand::WordType, true},   {"2ND_PARAM0", CommunicatorCommand::WordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A good read gives the command's bytes: byte and block reads are cut or
    // padded to their length.
    runLineTarget<DriverFR_A700>(data, size, requests, 1, '\r',
                                 [](const CommunicatorCommand &command) { return command.getDataSize(); });
    return 0;
}
