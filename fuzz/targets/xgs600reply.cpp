// Replies to the XGS-600 driver on a scripted channel: see runLineTarget,
// replies ending in CR. A good read gives every register the range asks for.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driveragilentgauge.h"

namespace {

const LineRequest requests[] = {
    {"D0", CommunicatorCommand::QWordType, false}, {"F0", CommunicatorCommand::DWordType, false},
    {"B0", CommunicatorCommand::ByteType, false},  {"T0", CommunicatorCommand::BlockType, false},
    {"T5", CommunicatorCommand::BlockType, false}, {"D60", CommunicatorCommand::QWordType, false},
    {"D0", CommunicatorCommand::QWordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    runLineTarget<DriverAgilentGauge>(data, size, requests, 1, '\r',
                                      [](const CommunicatorCommand &command) { return command.getDataSize(); });
    return 0;
}
