// Replies of a KV serial unit to the KV-L20V and KV-1000 drivers, on a
// scripted channel that hands them out in chunks: the connection request
// and release, every read form and write of both (see hostlinkrequest.h
// for the input; one reply a line: the "CC", the command's reply, the
// "CF", ... of every attempt).
#include "driverkv1k.h"
#include "driverkvl20vhostlink.h"
#include "hostlinkrequest.h"

#include <memory>

namespace {

const HostLinkRequest requests[] = {
    {"R100", CommunicatorCommand::BitType, false},     {"R114", CommunicatorCommand::BitRunType, false},
    {"T5", CommunicatorCommand::BitRunType, false},    {"CTC1", CommunicatorCommand::BitType, false},
    {"DM100", CommunicatorCommand::WordType, false},   {"DM0", CommunicatorCommand::ByteType, false},
    {"EM5", CommunicatorCommand::BlockType, false},    {"DM10", CommunicatorCommand::DWordType, false},
    {"TC3", CommunicatorCommand::DWordType, false},    {"TS5", CommunicatorCommand::DWordType, false},
    {"AT1", CommunicatorCommand::WordType, false},     {"PCTC2", CommunicatorCommand::DWordType, false},
    {"R114", CommunicatorCommand::BitRunType, true},   {"T3", CommunicatorCommand::BitRunType, true},
    {"DM100", CommunicatorCommand::WordType, true},    {"TS5", CommunicatorCommand::DWordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runHostLinkRequest(
        data, size, requests,
        [](bool kv1000) {
            return std::unique_ptr<DriverInterface>(kv1000 ? static_cast<DriverInterface *>(new DriverKv1k)
                                                           : new DriverKV_L20V_HostLink);
        },
        // The KV-1000 gives one byte a bit, the KV-L20V packs them.
        [](bool kv1000, int bits) { return kv1000 ? bits : (bits + 7) / 8; });
}
