// S7-200 answers on a PPI line: through the driver on a scripted channel
// (the answer to the request, the refusals, the poll's SD2 reply and its
// checks, the reply PDU and its items), or straight into the reply
// decoders. Input: a choice byte (bit 0: the decoders; the rest an index
// into the accesses, bit 0 of the access a write), the length, then the
// controller's bytes. On the line each frame sent takes what is left up to
// and with the next end delimiter 0x16; for the decoders the bytes are one
// reply PDU.
#include "chunkedreplies.h"
#include "drivers7200ppi.h"
#include "ppiframe.h"
#include "ppipdu.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

const LineRequest accesses[] = {
    {"VB100", CommunicatorCommand::ByteType, false},  {"VW10", CommunicatorCommand::WordType, false},
    {"VD4", CommunicatorCommand::DWordType, false},   {"T37", CommunicatorCommand::WordType, false},
    {"C5", CommunicatorCommand::BitRunType, false},   {"HC0", CommunicatorCommand::DWordType, false},
    {"I0.3", CommunicatorCommand::BitRunType, false}, {"SMB28", CommunicatorCommand::BlockType, false},
    {"VW10", CommunicatorCommand::WordType, true},    {"T37", CommunicatorCommand::WordType, true},
    {"C5", CommunicatorCommand::ByteType, true},      {"Q0.7", CommunicatorCommand::BitRunType, true},
    {"VD100", CommunicatorCommand::DWordType, true},  {"MB3", CommunicatorCommand::BlockType, true},
};

void trapUnless(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Every decoder on one reply PDU, in a buffer of exactly its size.
void decode(const QByteArray &reply)
{
    if (reply.size() < Ppi::ReplyHeaderLength)
        return;
    std::unique_ptr<unsigned char[]> pdu(new unsigned char[size_t(reply.size())]);
    std::memcpy(pdu.get(), reply.constData(), size_t(reply.size()));
    unsigned short params = 0;
    unsigned short data = 0;
    unsigned char errorClass = 0;
    unsigned char errorCode = 0;
    const auto ref = static_cast<unsigned short>(pdu[4] << 8 | pdu[5]);
    const int header = S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(pdu.get(), reply.size(), ref, params, data,
                                                                   errorClass, errorCode);
    trapUnless(header < 0 || Ppi::ReplyHeaderLength + params + data <= reply.size());
    const unsigned char *body = pdu.get() + Ppi::ReplyHeaderLength;
    const int available = reply.size() - Ppi::ReplyHeaderLength;
    unsigned char code = 0;
    for (const char *prefix : {"VB", "VW", "VD"})
        trapUnless(S7_200_PPIGetRspBytes(body, available, prefix, code).size() <= available);
    const QByteArray hsc = S7_200_PPIGetRspHSC(body, available, code);
    trapUnless(hsc.size() % 4 == 0 && hsc.size() <= available);
    std::vector<S7_200_PPI_Timer> records;
    S7_200_PPIGetRspTimers(body, available, records, code);
    S7_200_PPIGetRspCounters(body, available, records, code);
    trapUnless(int(records.size()) <= available);
    S7_200_PPICheckWriteRspParamData(body, available, code);
    trapUnless(S7_200_PPIGetBitWriteRspCodes(body, available).size() <= available);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    if (choice & 1) {
        decode(input.rest());
        return 0;
    }
    const LineRequest &request = accesses[(choice >> 1) % (sizeof accesses / sizeof *accesses)];
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte() % 40);
    ChunkingChannel channel(Ppi::ReceiveBufferSize, input.rest(), '\x16');
    channel.setStation(2);
    DriverS7_200_PPI driver;
    runCheckedCall(driver, channel, command, request.write, bytePerBitValueSize(command));
    return 0;
}
