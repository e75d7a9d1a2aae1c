// Adapter replies to one 1E request, through the FX3U Ethernet adapter
// driver on a scripted channel: bit, word and 32-bit counter reads and
// writes (input as onecommand.h says).
#include "driverfx3uethadapter.h"
#include "onecommand.h"

namespace {

const FuzzAccess accesses[] = {
    {"D100", CommunicatorCommand::WordType}, {"M0", CommunicatorCommand::BitRunType},
    {"X17", CommunicatorCommand::BitType},   {"C200", CommunicatorCommand::DWordType},
    {"C5", CommunicatorCommand::WordType},   {"TN3", CommunicatorCommand::ByteType},
    {"R7", CommunicatorCommand::BlockType},  {"C255", CommunicatorCommand::WordType},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DriverFX3U_ETH_ADAPTER driver;
    // Lengths beyond one request's points are refused before a reply matters.
    return runOneCommand(driver, data, size, accesses, 300);
}
