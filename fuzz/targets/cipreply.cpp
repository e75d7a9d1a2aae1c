// CIP replies through the library on a scripted device channel: Logix Read
// Tag and Write Tag on a connection, unconnected sends bare and through a
// route, Forward_Open and Forward_Close, PCCC typed and three-address reads
// connected, unconnected and to a DH+ proxy, then every decoded value read
// to its last byte. Input: which request, then the bytes the target sends.
#include "channelsession.h"
#include "cipconnection.h"
#include "ciplogix.h"
#include "cippccc.h"
#include "fuzzinput.h"

namespace {

// The input byte is taken modulo RequestCount, so that entry must stay last and the values must
// run from 0 without gaps. A new entry changes which request an existing input picks.
enum Request {
    ReadDints,
    ReadText,
    WriteDint,
    Unconnected,
    Routed,
    ForwardOpen,
    ForwardClose,
    IdList,
    PcccRead,
    PcccConnectedRead,
    PcccProxyRead,
    PcccThreeAddressRead,
    RequestCount
};

const uint8_t route[2] = {0x01, 0x00};
const uint8_t proxyRouting[8] = {1, 0, 2, 0, 0, 0, 3, 0};

// Adding up the bytes makes each one a real read, and returning the sum keeps the reads from being
// optimised away. A size of 0 or less reads nothing.
unsigned touch(const void *data, int size)
{
    unsigned sum = 0;
    for (int i = 0; i < size; ++i)
        sum += static_cast<const uint8_t *>(data)[i];
    return sum;
}

// Reads a decoded Logix value through each accessor; a null `read`, from a failed request, gives
// 0.
unsigned readAll(const _LGX_Read *read)
{
    if (!read)
        return 0;
    // Both temporary arrays live until the end of the full expression, so the pointer stays valid
    // while touch runs.
    unsigned sum = touch(GetLGXValueAsByteArray(read).constData(), GetLGXValueAsByteArray(read).size());
    // The loop includes `count` itself: with a count of 3 it asks for 0 to 3, so the accessors
    // also get the index behind the last element. Floating values are compared with 0 rather than
    // converted, as converting one that does not fit an unsigned is undefined.
    for (int i = 0; i <= read->count; ++i)
        sum += GetLGXValueAsUInt32(read, i) + unsigned(_GetLGXValueAsFloat(read, i) != 0)
               + unsigned(GetLGXValueAsDouble(read, i) != 0);
    char text[300];
    GetLGXValueAsString(read, text, sizeof text);
    return sum;
}

// The PCCC counterpart of readAll, with the same null result and the same extra index at the end.
unsigned readPlc(const _PLC_Read *read)
{
    if (!read)
        return 0;
    unsigned sum = touch(read->data, read->length);
    for (int i = 0; i <= read->count; ++i)
        sum += unsigned(_PCCC_GetValueAsInteger(read, i)) + unsigned(_PCCC_GetValueAsBoolean(read, i))
               + unsigned(_PCCC_GetValueAsFloat(read, i) != 0);
    return sum;
}

// A negative data size means the reply is not read at all. Otherwise its data is read twice,
// within the whole block and through the data pointer.
unsigned readReply(const _MR_Reply *reply, int size)
{
    const int data = MRReplyDataSize(reply, size);
    if (data < 0)
        return 0;
    return touch(reply, size) + touch(_GetMRData(reply), data) + unsigned(_GetMRExtendedStatus(reply));
}

// Makes the one request picked and returns a sum over what came back. Blocks from the library are
// held by unique_ptr with FreeBlock; a temporary one is freed only after the full expression, when
// its reader has finished.
unsigned exchange(_Eip_Session *session, _Eip_Connection *connection, Request request)
{
    int requestSize = 0;
    // Built for every request, but sent only by Unconnected and Routed, which also need
    // `requestSize`.
    std::unique_ptr<uint8_t, FreeBlock> read(_BuildLgxReadDataRequest("Prog.Tank[3,300].Level", 10, &requestSize));
    int size = 0;
    switch (request) {
    case ReadDints: return readAll(std::unique_ptr<_LGX_Read, FreeBlock>(_ReadLgxData(session, connection, "A", 10)).get());
    case ReadText: return readAll(std::unique_ptr<_LGX_Read, FreeBlock>(_ReadLgxData(session, connection, "S", 1)).get());
    // The eight bytes are two DINTs of four bytes each, matching the count of 2; the octal escape
    // \10 is the byte 8.
    case WriteDint: return unsigned(_WriteLgxData(session, connection, "A[2]", LGX_DINT, "\1\2\3\4\5\6\7\10", 2));
    case Unconnected:
    case Routed: {
        std::unique_ptr<_MR_Reply, FreeBlock> reply(_UnconnectedSend(session, 7, 154, read.get(), requestSize,
                                                                     request == Routed ? route : nullptr,
                                                                     request == Routed ? 2 : 0, &size));
        // The same bytes are read as a message router reply and then decoded as a Logix value,
        // both bounded by the `size` the send filled in.
        return reply ? readReply(reply.get(), size)
                           + readAll(std::unique_ptr<_LGX_Read, FreeBlock>(
                                         _DecodeLGX(reinterpret_cast<const uint8_t *>(reply.get()), size))
                                         .get())
                     : 0;
    }
    case ForwardOpen: {
        std::unique_ptr<_Eip_Connection, FreeBlock> opened(
            _ConnectPLCOverCNET2(session, 3, 5, 247, 0x80FE0001, 2, 20507, 1, 2, 2000, 0xA3, route, 2));
        return opened ? opened->ot_connection_id + opened->path_length : 0;
    }
    case ForwardClose: return unsigned(_ExForward_Close(session, 7, 154, 2, 20507, 1, ROUTER_PATH, 4));
    case PcccRead:
    case PcccConnectedRead:
    case PcccProxyRead: {
        // PcccRead goes without a connection, while the other two use the one passed in; only
        // PcccProxyRead adds the DH+ routing.
        _Eip_Connection *on = request == PcccRead ? nullptr : connection;
        const uint8_t *dhPlus = request == PcccProxyRead ? proxyRouting : nullptr;
        return readPlc(std::unique_ptr<_PLC_Read, FreeBlock>(
                           _ReadPLCData(session, on, dhPlus, route, 2, 0, 0x0101, "T4:300.ACC/3", 3))
                           .get());
    }
    case PcccThreeAddressRead: {
        uint8_t destination[8];
        return unsigned(_ReadPLCData_ExPlus(session, connection, nullptr, nullptr, 0, 0, 0x0101, 7, 0x89, 300, 8,
                                            destination));
    }
    // Handles IdList, which has no case of its own. The first word is the number of ids behind it,
    // so 3 ids make 4 words, or 16 bytes.
    default: {
        std::unique_ptr<uint32_t, FreeBlock> ids(_GetIdList(session, route, 2));
        return ids ? touch(ids.get(), int(sizeof(uint32_t) * (ids.get()[0] + 1))) : 0;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const auto request = Request(input.takeByte() % RequestCount);
    // Declared before the connection, which keeps a pointer to this session, so the session is
    // destroyed last.
    ChannelSession target(input.rest());
    // Set up by hand instead of by a Forward_Open, so the first scripted bytes are left for the
    // request under test. calloc leaves the fields not set below at zero.
    std::unique_ptr<_Eip_Connection, FreeBlock> connection(
        static_cast<_Eip_Connection *>(calloc(1, sizeof(_Eip_Connection))));
    connection->session = target.session.get();
    connection->ot_connection_id = 0x40000001;
    // The volatile store makes the sum count as used, so the reads behind it are kept.
    volatile unsigned sum = exchange(target.session.get(), connection.get(), request);
    (void)sum;
    return 0;
}
