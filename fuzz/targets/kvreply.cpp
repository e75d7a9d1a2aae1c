// Host-link replies to the KV Ethernet drivers, through the reply reader
// on a scripted channel that hands the reply out in chunks: every read
// form and write of both models (see hostlinkrequest.h for the input;
// several replies for a contact write or the attempts of a read).
#include "driverkv5keth.h"
#include "driverkv8keth.h"
#include "hostlinkrequest.h"

#include <memory>

namespace {

const HostLinkRequest requests[] = {
    {"R100", CommunicatorCommand::BitType, false},     {"B1F", CommunicatorCommand::BitRunType, false},
    {"T5", CommunicatorCommand::BitType, false},       {"CTC1", CommunicatorCommand::BitType, false},
    {"DM100", CommunicatorCommand::WordType, false},   {"DM0", CommunicatorCommand::ByteType, false},
    {"W1A", CommunicatorCommand::BlockType, false},    {"TC3", CommunicatorCommand::DWordType, false},
    {"CTC2", CommunicatorCommand::DWordType, false},   {"PCTC2", CommunicatorCommand::DWordType, false},
    {"R100", CommunicatorCommand::BitType, true},      {"T3", CommunicatorCommand::BitType, true},
    {"DM100", CommunicatorCommand::WordType, true},    {"CS5", CommunicatorCommand::DWordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runHostLinkRequest(
        data, size, requests,
        [](bool kv8000) { return std::unique_ptr<DriverKV5kEth>(kv8000 ? new DriverKV8kEth : new DriverKV5kEth); },
        [](bool, int bits) { return (bits + 7) / 8; }); // packed eight to a byte
}
