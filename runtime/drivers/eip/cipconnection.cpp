// Tag paths, message-router requests, unconnected sends and the class 3
// connection.
#include "cipconnection.h"

#include "cipbytes.h"
#include "ciperror.h"
#include "eipencap.h"

#include <cerrno>
#include <cstring>
#include <memory>

const uint8_t CM_PATH[4] = {0x20, 0x06, 0x24, 0x01};
const uint8_t ROUTER_PATH[4] = {0x20, 0x02, 0x24, 0x01};
const uint8_t PCCC_PATH[4] = {0x20, 0x67, 0x24, 0x01};
const uint8_t BACKPLANE_DATA_PATH[4] = {0x20, 0x66, 0x24, 0x01};
const uint8_t DHPA_PROXY_PATH[6] = {0x20, 0xA6, 0x24, 0x01, 0x2C, 0x01};
const uint8_t DHPB_PROXY_PATH[6] = {0x20, 0xA6, 0x24, 0x02, 0x2C, 0x01};

uint8_t _Priority = 7;
uint8_t _TimeOut_Ticks = 154;
uint8_t _TimeOutMultiplier = 2;
uint8_t _Transport = 0xA3;
uint16_t _Parameters = 0x43F8;
uint16_t _OriginatorVendorID = 0x004D;
uint32_t _OriginatorSerialNumber = 0x38BE3B1F;
const uint8_t _PCCC_RequestorID[7] = {0x07, 0x06, 0x04, 0x89, 0x67, 0x45, 0x23};

namespace {

constexpr int maxNameLength = 255;
constexpr uint8_t symbolSegment = 0x91;
constexpr int forwardOpenFixedPart = 36;
// Connection parameters of the two connection sizes: 258 and 504 bytes.
constexpr uint16_t smallConnection = 0x4302;
constexpr uint16_t largeConnection = 0x43F8;

struct FreeBlock
{
    void operator()(void *p) const { free(p); }
};

int put(uint8_t *buf, int at, const QByteArray &bytes)
{
    if (buf)
        memcpy(buf + at, bytes.constData(), size_t(bytes.size()));
    return bytes.size();
}

// Up to max_len decimal digits after blanks; the number they give (0 for
// none, as a C conversion would).
uint32_t decimalAt(const char *text, int max_len)
{
    int i = 0;
    while (i < max_len && text[i] == ' ')
        ++i;
    uint64_t value = 0;
    for (; i < max_len && text[i] >= '0' && text[i] <= '9'; ++i)
        value = qMin<uint64_t>(value * 10 + uint64_t(text[i] - '0'), UINT32_MAX);
    return uint32_t(value);
}

const char *findIn(const char *from, const char *end, char c)
{
    const void *found = memchr(from, c, size_t(end - from));
    return static_cast<const char *>(found);
}

// The reply inside a data item and its size; null when the item is too
// short for its own fields.
const _MR_Reply *replyInItem(const _Cpf_Item *item, int *size)
{
    if (!item)
        return nullptr;
    int offset = 0;
    if (item->type == ITEM_CONNECTED_DATA)
        offset = 2;
    else if (item->type == ITEM_SOCKADDR_OT)
        offset = 24;
    const int left = item->length - offset;
    if (left < 0)
        return nullptr;
    *size = left;
    return reinterpret_cast<const _MR_Reply *>(reinterpret_cast<const uint8_t *>(item) + sizeof(_Cpf_Item) + offset);
}

// The reply's general and extended status as the thread's error (0: success).
void recordMRStatus(const _MR_Reply *reply)
{
    if (reply->general_status != 0)
        CIPERROR(CIP_ERR_MR, reply->general_status, _GetMRExtendedStatus(reply));
    else
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
}

_MR_Reply *failWith(int code)
{
    CIPERROR(CIP_ERR_INTERNAL, code, 0);
    return nullptr;
}

// The path and the appended target path, when both fit a connection path.
bool joinPath(QByteArray &path, const uint8_t *route, int route_len, const uint8_t *target, int target_len)
{
    if (route_len < 0 || (route_len > 0 && !route) || route_len + target_len > CONNECTION_PATH_MAX) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return false;
    }
    path = QByteArray(reinterpret_cast<const char *>(route), route_len);
    path.append(reinterpret_cast<const char *>(target), target_len);
    return true;
}

} // namespace

int _AddSegmentValue(uint8_t *buf, uint32_t value)
{
    QByteArray segment;
    if (value <= 0xFF) {
        appendByte(segment, 0x28);
        appendByte(segment, value);
    } else if (value <= 0xFFFF) {
        appendLe16(segment, 0x0029);
        appendLe16(segment, value);
    } else {
        appendLe16(segment, 0x002A);
        appendLe32(segment, value);
    }
    return put(buf, 0, segment);
}

int _BuildIOIString(uint8_t *buf, const char *text, int max_len)
{
    const int length = qMin(qMin(int(strnlen(text, size_t(qMax(max_len, 0)))), max_len), maxNameLength);
    if (length <= 0)
        return 0;
    QByteArray segment;
    appendByte(segment, symbolSegment);
    appendByte(segment, unsigned(length));
    appendPadded(segment, text, length);
    return put(buf, 0, segment);
}

int _BuildIOIArray(uint8_t *buf, const char *text, int max_len)
{
    int written = 0;
    int at = 0;
    while (at <= max_len) {
        const char *comma = findIn(text + at, text + max_len, ',');
        const int end = comma ? int(comma - text) : max_len;
        written += _AddSegmentValue(buf ? buf + written : nullptr, decimalAt(text + at, end - at));
        at = end + 1;
    }
    return written;
}

int _BuildIOI(uint8_t *buf, const char *tag)
{
    const char *at = tag;
    const char *end = tag + strlen(tag);
    int written = 0;
    auto out = [&buf, &written] { return buf ? buf + written : nullptr; };
    while (at < end) {
        const char *bracket = findIn(at, end, '[');
        const char *dot = findIn(at, end, '.');
        if (!bracket && !dot) {
            written += _BuildIOIString(out(), at, int(end - at));
            break;
        }
        if (bracket && (!dot || bracket < dot)) {
            const char *closing = findIn(bracket, end, ']');
            if (!closing) {
                CIPERROR(CIP_ERR_INTERNAL, E_Error, 0);
                return -1;
            }
            written += _BuildIOIString(out(), at, int(bracket - at));
            written += _BuildIOIArray(out(), bracket + 1, int(closing - bracket - 1));
            at = closing + 1;
        } else {
            written += _BuildIOIString(out(), at, int(dot - at));
            at = dot + 1;
        }
    }
    return written;
}

uint8_t *_BuildMRRequest(uint8_t service, const uint8_t *path, int path_len, const void *data, int data_len,
                         int *size)
{
    *size = 0;
    if (path_len < 0 || data_len < 0 || (path_len > 0 && !path) || (data_len > 0 && !data)) {
        CIPERROR(CIP_ERR_INTERNAL, E_MRRequestSize, 0);
        return nullptr;
    }
    QByteArray request;
    appendByte(request, service);
    appendByte(request, unsigned(path_len / 2));
    request.append(reinterpret_cast<const char *>(path), path_len);
    request.append(static_cast<const char *>(data), data_len);
    auto *block = heapCopy(request.constData(), request.size());
    if (!block) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    *size = request.size();
    return block;
}

_MR_Reply *_ExSendMRRequest(_Eip_Session *session, const uint8_t *request, int request_len, int *size)
{
    *size = 0;
    if (request_len < 0 || request_len > UINT16_MAX)
        return failWith(E_BufferTooSmall);
    _Cpf_Item address{ITEM_NULL, 0};
    _Cpf_Item data{ITEM_UNCONNECTED_DATA, uint16_t(request_len)};
    std::unique_ptr<_Encap_Header, FreeBlock> frame(_SendRRData(session, &address, nullptr, &data, request));
    if (!frame)
        return nullptr;
    const _Cpf_Item *item = _GetDataItem(frame.get());
    if (!item) {
        CIPERROR(CIP_ERR_EIP, int(frame->status), 0);
        return nullptr;
    }
    int replySize = 0;
    const _MR_Reply *reply = replyInItem(item, &replySize);
    if (!reply || MRReplyDataSize(reply, replySize) < 0)
        return failWith(E_ReplyTooShort);
    auto *copy = heapCopy<_MR_Reply>(reply, replySize);
    if (!copy) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    recordMRStatus(copy);
    *size = replySize;
    return copy;
}

_MR_Reply *_SendMRRequest(_Eip_Session *session, uint8_t service, const uint8_t *path, int path_len,
                          const void *data, int data_len, int *size)
{
    int requestSize = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildMRRequest(service, path, path_len, data, data_len, &requestSize));
    if (!request) {
        *size = 0;
        return nullptr;
    }
    return _ExSendMRRequest(session, request.get(), requestSize, size);
}

uint8_t *_Build_Unconnected_Send_Request(int *size, uint8_t priority, uint8_t timeout_ticks, const uint8_t *request,
                                         int request_len, const uint8_t *route, int route_len)
{
    *size = 0;
    if (request_len < 0 || request_len > UINT16_MAX || route_len < 0 || route_len > 2 * 0xFF + 1) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return nullptr;
    }
    QByteArray data;
    appendByte(data, priority);
    appendByte(data, timeout_ticks);
    appendLe16(data, unsigned(request_len));
    appendPadded(data, request, request_len);
    appendByte(data, unsigned(route_len / 2));
    appendByte(data, 0);
    appendPadded(data, route, route_len);
    auto *block = heapCopy(data.constData(), data.size());
    if (!block) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    *size = data.size();
    return block;
}

_MR_Reply *_UnconnectedSend(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, const uint8_t *request,
                            int request_len, const uint8_t *route, int route_len, int *size)
{
    *size = 0;
    if (!request || request_len <= 0)
        return failWith(E_NothingToSend);
    const uint8_t expected = uint8_t(request[0] | CIP_REPLY);
    _MR_Reply *reply = nullptr;
    bool viaConnectionManager = false;
    if (route && route_len > 0) {
        int dataSize = 0;
        std::unique_ptr<uint8_t, FreeBlock> data(
            _Build_Unconnected_Send_Request(&dataSize, priority, timeout_ticks, request, request_len, route, route_len));
        if (!data)
            return nullptr;
        reply = _SendMRRequest(session, CM_UNCONNECTED_SEND, CM_PATH, sizeof CM_PATH, data.get(), dataSize, size);
        viaConnectionManager = true;
    } else {
        reply = _ExSendMRRequest(session, request, request_len, size);
    }
    if (!reply)
        return nullptr;
    // Through a route the connection manager may answer for the device.
    const bool ours = reply->service == expected
                      || (viaConnectionManager && reply->service == (CM_UNCONNECTED_SEND | CIP_REPLY));
    if (!ours) {
        free(reply);
        *size = 0;
        return failWith(E_UnsolicitedMsg);
    }
    recordMRStatus(reply);
    return reply;
}

const _MR_Reply *_GetMRReply(const _Encap_Header *frame)
{
    int size = 0;
    const _MR_Reply *reply = replyInItem(_GetDataItem(frame), &size);
    return reply && MRReplyDataSize(reply, size) >= 0 ? reply : nullptr;
}

const _MR_Reply *_GetCMReply(const _Encap_Header *frame)
{
    return _GetMRReply(frame);
}

int _GetMRReplySize(const _Encap_Header *frame)
{
    int size = 0;
    return replyInItem(_GetDataItem(frame), &size) ? size : 0;
}

int _GetMRDataSize(const _Encap_Header *frame)
{
    int size = 0;
    const _MR_Reply *reply = replyInItem(_GetDataItem(frame), &size);
    return reply ? MRReplyDataSize(reply, size) : -1;
}

int MRReplyDataSize(const _MR_Reply *reply, int size)
{
    if (!reply || size < MR_REPLY_HEADER_SIZE)
        return -1;
    const int data = size - MR_REPLY_HEADER_SIZE - 2 * reply->additional_size;
    return data >= 0 ? data : -1;
}

int _GetMRExtendedStatus(const _MR_Reply *reply)
{
    if (!reply)
        return -1;
    const auto *words = reinterpret_cast<const uint8_t *>(reply) + MR_REPLY_HEADER_SIZE;
    if (reply->additional_size == 1)
        return int16_t(readLe16(words));
    if (reply->additional_size == 2)
        return int(readLe32(words));
    return 0;
}

const uint8_t *_GetMRData(const _MR_Reply *reply)
{
    return reinterpret_cast<const uint8_t *>(reply) + MR_REPLY_HEADER_SIZE + 2 * reply->additional_size;
}

namespace {

_Eip_Connection *forwardOpen(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint32_t o_t_id,
                             uint32_t t_o_id, uint16_t connection_serial, uint16_t vendor_id,
                             uint32_t originator_serial, uint8_t timeout_multiplier, uint32_t rpi_ms,
                             uint16_t connection_parameters, uint8_t transport, const uint8_t *path, int path_len)
{
    if (path_len < 0 || path_len > CONNECTION_PATH_MAX || (path_len > 0 && !path)) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return nullptr;
    }
    QByteArray data;
    appendByte(data, priority);
    appendByte(data, timeout_ticks);
    appendLe32(data, o_t_id);
    appendLe32(data, t_o_id);
    appendLe16(data, connection_serial);
    appendLe16(data, vendor_id);
    appendLe32(data, originator_serial);
    appendByte(data, timeout_multiplier);
    data.append(3, '\0');
    appendLe32(data, rpi_ms * 1000);
    appendLe16(data, connection_parameters);
    appendLe32(data, rpi_ms * 1000);
    appendLe16(data, connection_parameters);
    appendByte(data, transport);
    appendByte(data, unsigned(path_len + 1) / 2);
    appendPadded(data, path, path_len);
    Q_ASSERT(data.size() == forwardOpenFixedPart + 2 * ((path_len + 1) / 2));

    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(
        _SendMRRequest(session, CM_FORWARD_OPEN, CM_PATH, sizeof CM_PATH, data.constData(), data.size(), &size));
    if (!reply)
        return nullptr;
    // A refusal leaves its general and extended status as the error.
    if (reply->general_status != 0)
        return nullptr;
    if (MRReplyDataSize(reply.get(), size) < 8) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    auto *connection = static_cast<_Eip_Connection *>(calloc(1, sizeof(_Eip_Connection)));
    if (!connection) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    const uint8_t *ids = _GetMRData(reply.get());
    connection->session = session;
    connection->connection_serial = connection_serial;
    connection->vendor_id = vendor_id;
    connection->originator_serial = originator_serial;
    connection->ot_connection_id = readLe32(ids);
    connection->to_connection_id = readLe32(ids + 4);
    connection->path_length = uint8_t(path_len);
    if (path_len > 0)
        memcpy(connection->path, path, size_t(path_len));
    return connection;
}

} // namespace

_Eip_Connection *_Forward_Open2(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint32_t t_o_id,
                               uint16_t connection_serial, uint16_t vendor_id, uint32_t originator_serial,
                               uint8_t timeout_multiplier, uint32_t rpi_ms, uint16_t connection_parameters,
                               uint8_t transport, const uint8_t *path, int path_len)
{
    return forwardOpen(session, priority, timeout_ticks, (t_o_id & 0x8000000F) + 1, t_o_id, connection_serial,
                       vendor_id, originator_serial, timeout_multiplier, rpi_ms, connection_parameters, transport,
                       path, path_len);
}

_Eip_Connection *_Forward_Open(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint32_t t_o_id,
                              uint16_t connection_serial, uint16_t vendor_id, uint32_t originator_serial,
                              uint8_t timeout_multiplier, uint32_t rpi_ms, uint16_t connection_parameters,
                              uint8_t transport, const uint8_t *path, int path_len)
{
    return forwardOpen(session, priority, timeout_ticks, 0, t_o_id, connection_serial, vendor_id, originator_serial,
                       timeout_multiplier, rpi_ms, connection_parameters, transport, path, path_len);
}

_Eip_Connection *_ConnectPLCOverCNET2(_Eip_Session *session, int controller_family, uint8_t priority,
                                     uint8_t timeout_ticks, uint32_t t_o_id, uint16_t connection_serial,
                                     uint16_t vendor_id, uint32_t originator_serial, uint8_t timeout_multiplier,
                                     uint32_t rpi_ms, uint8_t transport, const uint8_t *route, int route_len)
{
    QByteArray path;
    if (!joinPath(path, route, route_len, ROUTER_PATH, sizeof ROUTER_PATH))
        return nullptr;
    const uint16_t parameters = controller_family == 1 || controller_family == 2 ? smallConnection : largeConnection;
    return _Forward_Open2(session, priority, timeout_ticks, t_o_id, connection_serial, vendor_id, originator_serial,
                          timeout_multiplier, rpi_ms, parameters, transport,
                          reinterpret_cast<const uint8_t *>(path.constData()), path.size());
}

namespace {

// A connection with the library's defaults through the route to `target`.
_Eip_Connection *connectWithDefaults(_Eip_Session *session, int controller_family, uint32_t t_o_id,
                                     uint16_t connection_serial, uint32_t rpi_ms, const uint8_t *route, int route_len,
                                     const uint8_t *target, int target_len)
{
    QByteArray path;
    if (!joinPath(path, route, route_len, target, target_len))
        return nullptr;
    const uint16_t parameters = controller_family == 1 || controller_family == 2 ? smallConnection : largeConnection;
    return _Forward_Open(session, _Priority, _TimeOut_Ticks, t_o_id, connection_serial, _OriginatorVendorID,
                         _OriginatorSerialNumber, _TimeOutMultiplier, rpi_ms, parameters, _Transport,
                         reinterpret_cast<const uint8_t *>(path.constData()), path.size());
}

} // namespace

_Eip_Connection *_ConnectPLCOverCNET(_Eip_Session *session, int controller_family, uint8_t, uint8_t, uint32_t t_o_id,
                                    uint16_t connection_serial, uint16_t, uint32_t, uint8_t, uint32_t rpi_ms, uint8_t,
                                    const uint8_t *route, int route_len)
{
    return connectWithDefaults(session, controller_family, t_o_id, connection_serial, rpi_ms, route, route_len,
                               ROUTER_PATH, sizeof ROUTER_PATH);
}

_Eip_Connection *_ConnectPLCOverDHP(_Eip_Session *session, int controller_family, uint8_t, uint8_t, uint32_t t_o_id,
                                   uint16_t connection_serial, uint16_t, uint32_t, uint8_t, uint32_t rpi_ms, uint8_t,
                                   int channel, const uint8_t *route, int route_len)
{
    return connectWithDefaults(session, controller_family, t_o_id, connection_serial, rpi_ms, route, route_len,
                               channel == 1 ? DHPA_PROXY_PATH : DHPB_PROXY_PATH, sizeof DHPA_PROXY_PATH);
}

int _ExForward_Close(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint16_t connection_serial,
                     uint16_t vendor_id, uint32_t originator_serial, const uint8_t *path, int path_len)
{
    if (path_len < 0 || path_len > CONNECTION_PATH_MAX || (path_len > 0 && !path)) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return -1;
    }
    QByteArray data;
    appendByte(data, priority);
    appendByte(data, timeout_ticks);
    appendLe16(data, connection_serial);
    appendLe16(data, vendor_id);
    appendLe32(data, originator_serial);
    appendByte(data, unsigned(path_len + 1) / 2);
    appendByte(data, 0);
    appendPadded(data, path, path_len);
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(
        _SendMRRequest(session, CM_FORWARD_CLOSE, CM_PATH, sizeof CM_PATH, data.constData(), data.size(), &size));
    if (!reply)
        return -1;
    LogCip(3, "_ExForward_Close : reply=%p (%d)\n", static_cast<void *>(reply.get()), size);
    recordMRStatus(reply.get());
    return reply->general_status;
}

int _Forward_Close(_Eip_Connection *connection)
{
    if (!connection)
        return -1;
    const int result = _ExForward_Close(connection->session, _Priority, _TimeOut_Ticks, connection->connection_serial,
                                        connection->vendor_id, connection->originator_serial, connection->path,
                                        connection->path_length);
    free(connection);
    return result;
}

void DeleteConnection(_Eip_Connection **connection)
{
    if (!connection)
        return;
    free(*connection);
    *connection = nullptr;
}

_Cpf_Item *_ConnectedSend(_Eip_Session *session, _Eip_Connection *connection, const void *message, int message_len)
{
    LogCip(2, "->Entering ConnectedSend \n");
    if (message_len < 0 || message_len > UINT16_MAX - 2) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return nullptr;
    }
    connection->sequence = uint16_t(connection->sequence + 1);
    _Cpf_Connected_Address address{ITEM_CONNECTED_ADDRESS, 0, connection->ot_connection_id};
    _Cpf_Connected_Data data{ITEM_CONNECTED_DATA, uint16_t(message_len), connection->sequence};
    std::unique_ptr<_Encap_Header, FreeBlock> frame(
        _SendData_WaitReply(session, EIP_SEND_UNIT_DATA, reinterpret_cast<_Cpf_Item *>(&address), nullptr,
                            reinterpret_cast<_Cpf_Item *>(&data), message));
    if (!frame) {
        LogCip(2, "!Exiting ConnectedSend with no response\n");
        return nullptr;
    }
    const _Cpf_Item *item = _GetDataItem(frame.get());
    if (!item) {
        CIPERROR(CIP_ERR_EIP, int(frame->status), 0);
        LogCip(2, "!Exiting ConnectedSend with error : %s\n", cip_err_msg());
        return nullptr;
    }
    if (item->length < 2) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        LogCip(2, "!Exiting ConnectedSend with error : %s\n", cip_err_msg());
        return nullptr;
    }
    const uint16_t sequence = reinterpret_cast<const _Cpf_Connected_Data *>(item)->sequence;
    if (frame->command != EIP_SEND_UNIT_DATA || sequence != connection->sequence) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsolicitedMsg, 0);
        LogCip(2, "!Exiting ConnectedSend with error : %s\n", cip_err_msg());
        return nullptr;
    }
    if (frame->status != 0)
        CIPERROR(CIP_ERR_EIP, int(frame->status), 0);
    else
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    auto *copy = static_cast<_Cpf_Item *>(malloc(6 + size_t(item->length)));
    if (!copy) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    memcpy(copy, item, sizeof(_Cpf_Item) + item->length);
    LogCip(2, "<-Exiting ConnectedSend : size=%d (%p)\n", int(sizeof(_Cpf_Item) + item->length),
           static_cast<void *>(copy));
    return copy;
}
