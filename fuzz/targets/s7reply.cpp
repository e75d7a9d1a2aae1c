// S7 replies over ISO on TCP through the S7 library on a scripted channel:
// the TPKT and COTP packets, the reply header's lengths, the result items,
// the PDU length negotiation and the user-data replies. Input: which service, its start and
// count, then the bytes the PLC sends (one or more packets).
#include "fuzzinput.h"
#include "nodave.h"
#include "scriptedchannel.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

struct Free
{
    void operator()(void *p) const { free(p); }
};

enum Service {
    ReadBytes,
    ReadBits,
    WriteBytes,
    WriteBit,
    Connect,
    ReadMany,
    ExecRead,
    ExecWrite,
    ReadSzl,
    SetClock,
    ServiceCount
};

int exec(_daveConnection *dc, Service service, int start, int count, uc *buffer)
{
    switch (service) {
    case ReadBytes: return daveReadBytes(dc, daveDB, 1, start, count, buffer);
    case ReadBits: return daveReadBits(dc, daveFlags, 0, start, count, buffer);
    case WriteBytes: return daveWriteBytes(dc, daveTimer, 0, start, count, buffer);
    case WriteBit: return daveSetBit(dc, daveOutputs, 0, start, count % 8);
    case Connect: return daveConnectPLC(dc);
    case ReadMany: return daveReadManyBytes(dc, daveDB, 2, start, count, buffer);
    case ReadSzl: return daveReadSZL(dc, start, 0, buffer, count);
    case SetClock: return count % 2 ? daveSetPLCTime(dc, buffer) : daveReadPLCTime(dc);
    default: break;
    }
    PDU p;
    std::unique_ptr<daveResultSet, Free> results(daveNewResultSet());
    int result = 0;
    if (service == ExecRead) {
        davePrepareReadRequest(dc, &p);
        for (int i = 0; i < 1 + count % 4; ++i)
            daveAddVarToReadRequest(&p, daveDB, i, start, 1 + i);
        result = daveExecReadRequest(dc, &p, results.get());
    } else {
        davePrepareWriteRequest(dc, &p);
        for (int i = 0; i < 1 + count % 4; ++i)
            daveAddVarToWriteRequest(&p, daveFlags, 0, start + i, 1 + i, buffer);
        result = daveExecWriteRequest(dc, &p, results.get());
    }
    for (int i = 0; i < results->numResults; ++i)
        if (results->results[i].error == 0 && results->results[i].length > daveMaxRawLen)
            __builtin_trap(); // a result larger than any packet
    daveFreeResults(results.get());
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const auto service = Service(input.takeByte() % ServiceCount);
    const int start = input.takeWord();
    const int count = input.takeWord() % 1200 + 1;

    ScriptedChannel channel;
    QByteArray replies = input.rest();
    channel.setResponder([&replies](const QByteArray &) { return std::exchange(replies, QByteArray()); });
    std::unique_ptr<_daveInterface, Free> di(daveNewInterface(&channel, "IF1", 0, daveProtoISOTCP, 2));
    std::unique_ptr<_daveConnection, Free> dc(daveNewConnection(di.get(), 2, 0, 2));
    // Room for the count, for the items of the multi-item writes and a clock.
    std::unique_ptr<uc[]> buffer(new uc[count + 10]());
    exec(dc.get(), service, start, count, buffer.get());
    if (dc->msgInLength > daveMaxRawLen || dc->answLen > daveMaxRawLen)
        __builtin_trap(); // never more than the receive buffer holds
    return 0;
}
