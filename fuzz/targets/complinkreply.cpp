// PLC replies to one computer-link request, through each of the five
// plug-ins on a scripted channel: data replies, acknowledgements and
// refusals to reads and writes of every address kind, bits of word
// registers and 32-bit counters included. Input: the plug-in (first byte),
// then the command, its length and the reply as onecommand.h reads them.
#include "drivermelsecaj71.h"
#include "drivermelsecaj71ana.h"
#include "drivermelsecaj71format4.h"
#include "driverfx3u_232_485bd.h"
#include "driverfx_232_485bd.h"
#include "onecommand.h"

#include <memory>

namespace {

using Type = CommunicatorCommand::DataType;

const FuzzAccess accesses[] = {
    {"D100", Type::WordType},    {"D100", Type::DWordType},    {"D100", Type::ByteType},
    {"D0", Type::BlockType},     {"D100.A", Type::BitType},    {"D100.F", Type::BitRunType},
    {"M9000", Type::WordType},   {"M0", Type::BitRunType},     {"X1F", Type::BitType},
    {"TV10", Type::WordType},    {"TN10", Type::WordType},     {"TN10.2", Type::BitType},
    {"C200", Type::DWordType},   {"C200", Type::WordType},     {"C199", Type::WordType},
    {"T10", Type::BitType},      {"X17", Type::BitRunType},    {"W1F.3", Type::BitRunType},
};

std::unique_ptr<DriverInterface> plugin(uint8_t choice)
{
    switch (choice % 5) {
    case 0: return std::make_unique<DriverMelsecAJ71>();
    case 1: return std::make_unique<DriverMelsecAJ71AnA>();
    case 2: return std::make_unique<DriverMelsecAJ71Format4>();
    case 3: return std::make_unique<DriverFX3U_232_485BD>();
    default: return std::make_unique<DriverFX_232_485BD>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::unique_ptr<DriverInterface> driver = plugin(data[0]);
    // Lengths beyond what one request carries are refused before sending.
    return runOneCommand(*driver, data + 1, size - 1, accesses, 300);
}
