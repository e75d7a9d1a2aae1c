/*
 * Supplies a session, and optionally a connection, whose replies come from a hook in memory. The
 * connected target's responder takes the message out of the request, passes it to `reply` and
 * frames the result under the same sequence count.
 */
#include "memorytarget.h"

namespace {

// Offset of a connected request's sequence count: header, interface handle
// and time-out, item count, the address item, the data item's header.
constexpr int sequenceOffset = 24 + 6 + 2 + 8 + 4;

} // namespace

QByteArray unconnectedReply(const QByteArray &mrReply)
{
    return rrFrame(EIP_SEND_RR_DATA, ITEM_NULL, {}, ITEM_UNCONNECTED_DATA, mrReply);
}

QByteArray sentRequest(const QByteArray &frame)
{
    // The 16 bytes are 6 for handle and time-out, 2 for the item count and two 4-byte item
    // headers, the null address having no data.
    return frame.mid(24 + 16);
}

QByteArray sentMessage(const QByteArray &frame)
{
    return frame.mid(sequenceOffset + 2);
}

MemoryTarget::MemoryTarget()
    : session(NewSession(1000, &hook))
{
    session->session_handle = 0x10001;
}

ConnectedMemoryTarget::ConnectedMemoryTarget()
    : connection(static_cast<_Eip_Connection *>(calloc(1, sizeof(_Eip_Connection))))
{
    connection->session = session.get();
    connection->ot_connection_id = 0x40000001;
    connection->to_connection_id = 0x80FE0001;
    hook.responder = [this](const QByteArray &request) {
        const QByteArray message = reply(sentMessage(request));
        return rrFrame(EIP_SEND_UNIT_DATA, ITEM_CONNECTED_ADDRESS, le32(0x80FE0001), ITEM_CONNECTED_DATA,
                       request.mid(sequenceOffset, 2) + message, 0x10001);
    };
}
