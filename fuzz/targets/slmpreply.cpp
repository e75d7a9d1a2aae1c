// CPU replies to one SLMP request, through the FX5U built-in Ethernet
// driver on a scripted channel: batch reads and writes in word and bit
// units, random reads and writes of double words, module buffer memory
// (input as onecommand.h says).
#include "driverfx5ubuiltineth.h"
#include "onecommand.h"

namespace {

const FuzzAccess accesses[] = {
    {"D100", CommunicatorCommand::WordType},  {"M0", CommunicatorCommand::BitRunType},
    {"X17", CommunicatorCommand::BitType},    {"LCN10", CommunicatorCommand::DWordType},
    {"LZ0", CommunicatorCommand::WordType},   {"U1\\G100", CommunicatorCommand::WordType},
    {"SW1F", CommunicatorCommand::ByteType},  {"R7", CommunicatorCommand::BlockType},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DriverFx5uBuiltinEth driver;
    // Lengths beyond one request's room are refused before a reply matters.
    return runOneCommand(driver, data, size, accesses, 1100);
}
