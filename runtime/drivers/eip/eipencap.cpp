// Encapsulation frames, common packet items, the session and reply
// navigation.
#include "eipencap.h"

#include "ciperror.h"
#include "ciphooks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Interface handle and time-out ahead of the common packet of SendRRData
// and SendUnitData.
constexpr int rrPrefixSize = 6;
// The common packet's item count.
constexpr int itemCountSize = 2;

struct FreeFrame
{
    void operator()(_Encap_Header *frame) const { free(frame); }
};

void fillRequestHeader(_Encap_Header &header, int command, int length, const _Eip_Session &session)
{
    memset(&header, 0, sizeof header);
    header.command = uint16_t(command);
    header.length = uint16_t(length);
    header.handle = session.session_handle;
    memcpy(header.context, session.sender_context, sizeof header.context);
}

// A hook's send that failed has said why; one that gave nothing without
// failing is a time-out.
int failedSend(int sent)
{
    if (_cip_err_type == CIP_ERR_INTERNAL && _cip_errno == E_Success)
        CIPERROR(CIP_ERR_INTERNAL, E_TimeOut, 0);
    return sent < 0 ? sent : -1;
}

// A bare-header request of the session and its reply of the same command;
// null when nothing or another command came back.
_Encap_Header *exchangeBareRequest(_Eip_Session *session, int command)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    _Encap_Header request;
    fillRequestHeader(request, command, 0, *session);
    const int sent = CipSendData(session->callback, &request);
    if (sent <= 0) {
        failedSend(sent);
        return nullptr;
    }
    _Encap_Header *reply = CipRecvData(session->callback, session->timeout);
    if (!reply) {
        CIPERROR(CIP_ERR_INTERNAL, E_TimeOut, 0);
        return nullptr;
    }
    if (reply->command != command) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsolicitedMsg, 0);
        free(reply);
        return nullptr;
    }
    return reply;
}

// The reply's encapsulation status as the thread's error (0: success).
uint32_t recordStatus(const _Encap_Header &reply)
{
    if (reply.status != 0)
        CIPERROR(CIP_ERR_EIP, int(reply.status), 0);
    else
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return reply.status;
}

_Encap_Header *listRequest(_Eip_Session *session, int command)
{
    _Encap_Header *reply = exchangeBareRequest(session, command);
    if (!reply)
        return nullptr;
    if (recordStatus(*reply) != 0) {
        free(reply);
        return nullptr;
    }
    return reply;
}

const unsigned char *frameEnd(const _Encap_Header *frame)
{
    return EncapData(frame) + frame->length;
}

// The item at `at` when its header and the length it announces lie inside
// the frame.
const _Cpf_Item *itemInFrame(const _Encap_Header *frame, const unsigned char *at)
{
    const unsigned char *end = frameEnd(frame);
    if (end - at < int(sizeof(_Cpf_Item)))
        return nullptr;
    const auto *item = reinterpret_cast<const _Cpf_Item *>(at);
    if (end - at - int(sizeof(_Cpf_Item)) < item->length)
        return nullptr;
    return item;
}

const unsigned char *afterItem(const _Cpf_Item *item)
{
    return reinterpret_cast<const unsigned char *>(item) + sizeof(_Cpf_Item) + item->length;
}

} // namespace

_Eip_Session *NewSession(int timeout_ms, CipCallback *callback)
{
    auto *session = static_cast<_Eip_Session *>(calloc(1, sizeof(_Eip_Session)));
    if (!session) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    session->callback = callback;
    session->timeout = timeout_ms;
    return session;
}

_Eip_Session *_OpenSession(const char *, int, int timeout_ms)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return NewSession(timeout_ms, nullptr);
}

int _RegisterSession(_Eip_Session *session)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    session->session_handle = 0;
#pragma pack(push, 1)
    struct
    {
        _Encap_Header header;
        uint16_t version;
        uint16_t options;
    } request;
#pragma pack(pop)
    fillRequestHeader(request.header, EIP_REGISTER_SESSION, 4, *session);
    request.version = EIP_PROTOCOL_VERSION;
    request.options = 0;
    const int sent = CipSendData(session->callback, &request.header);
    if (sent <= 0)
        return failedSend(sent);
    _Encap_Header *reply = CipRecvData(session->callback, session->timeout);
    if (!reply) {
        CIPERROR(CIP_ERR_INTERNAL, E_TimeOut, 0);
        return -1;
    }
    if (reply->command != EIP_REGISTER_SESSION) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsolicitedMsg, 0);
        free(reply);
        return -1;
    }
    const int status = int(recordStatus(*reply));
    if (status == 0)
        session->session_handle = reply->handle;
    free(reply);
    return status;
}

int _UnRegisterSession(_Eip_Session *session)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    _Encap_Header request;
    fillRequestHeader(request, EIP_UNREGISTER_SESSION, 0, *session);
    return CipSendData(session->callback, &request);
}

void CloseSession(_Eip_Session *session)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    free(session);
}

void DeleteSession(_Eip_Session **session)
{
    if (!session)
        return;
    free(*session);
    *session = nullptr;
}

_Encap_Header *_ListServices(_Eip_Session *session)
{
    return listRequest(session, EIP_LIST_SERVICES);
}

_Encap_Header *_ListIdentity(_Eip_Session *session)
{
    return listRequest(session, EIP_LIST_IDENTITY);
}

_Encap_Header *_ListInterfaces(_Eip_Session *session)
{
    return listRequest(session, EIP_LIST_INTERFACES);
}

_Encap_Header *_GetServices(_Encap_Header *reply)
{
    return reply && reply->length > 1 ? reply : nullptr;
}

_Encap_Header *_GetIdentity(_Encap_Header *reply)
{
    return _GetServices(reply);
}

_Encap_Header *_GetInterfaces(_Encap_Header *reply)
{
    return _GetServices(reply);
}

bool IsEIP(const _Encap_Header *header)
{
    if (!header)
        return false;
    switch (header->command) {
    case EIP_NOP:
    case EIP_LIST_TARGETS:
    case EIP_LIST_SERVICES:
    case EIP_LIST_IDENTITY:
    case EIP_LIST_INTERFACES:
    case EIP_REGISTER_SESSION:
    case EIP_UNREGISTER_SESSION:
    case EIP_SEND_RR_DATA:
    case EIP_SEND_UNIT_DATA:
    case EIP_INDICATE_STATUS:
    case EIP_CANCEL:
        return true;
    default:
        return false;
    }
}

uint32_t _GetEipStatus(const _Encap_Header *header)
{
    return header->status;
}

void _InitHeader(_Encap_Header *header, uint32_t handle, uint32_t context1, uint32_t context2)
{
    memset(header, 0, sizeof *header);
    _FillHeader(header, handle, context1, context2);
}

void _FillHeader(_Encap_Header *header, uint32_t handle, uint32_t context1, uint32_t context2)
{
    header->handle = handle;
    header->context[0] = context1;
    header->context[1] = context2;
}

int _AddHeader(_Encap_Header *frame, const void *bytes, int n)
{
    if (n <= 0 || frame->length + n > ENCAP_MAX_DATA)
        return 0;
    memcpy(EncapData(frame) + frame->length, bytes, size_t(n));
    frame->length = uint16_t(frame->length + n);
    return frame->length;
}

int _AddBYTE2Header(_Encap_Header *frame, uint8_t value)
{
    return _AddHeader(frame, &value, sizeof value);
}

int _AddINT2Header(_Encap_Header *frame, uint16_t value)
{
    return _AddHeader(frame, &value, sizeof value);
}

int _AddDINT2Header(_Encap_Header *frame, uint32_t value)
{
    return _AddHeader(frame, &value, sizeof value);
}

int _Addtab2Header(_Encap_Header *frame, const void *bytes, int n)
{
    return _AddHeader(frame, bytes, n);
}

int _AddRR(_Encap_Header *frame, uint32_t interfaceHandle, uint16_t timeout)
{
    if (_AddDINT2Header(frame, interfaceHandle) == 0)
        return 0;
    return _AddINT2Header(frame, timeout);
}

int _GetItemSize(const _Cpf_Item *item)
{
    if (!item)
        return 0;
    switch (item->type) {
    case ITEM_NULL: return 4;
    case ITEM_CONNECTED_ADDRESS: return 8;
    case ITEM_CONNECTED_DATA: return 6;
    case ITEM_UNCONNECTED_DATA: return 4;
    case ITEM_SOCKADDR_OT:
    case ITEM_SOCKADDR_TO: return 28;
    case ITEM_SEQUENCED_ADDRESS: return 12;
    default: return 0;
    }
}

int _AddItem(_Encap_Header *frame, _Cpf_Item *item, const void *data)
{
    const int fixedPart = _GetItemSize(item);
    if (fixedPart == 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_ItemUnknow, 0);
        return -1;
    }
    const int dataLength = item->length;
    const int wireLength = dataLength + fixedPart - int(sizeof(_Cpf_Item));
    // The whole item or nothing: a length field must never announce data
    // that the frame does not carry.
    if (frame->length + fixedPart + dataLength > ENCAP_MAX_DATA || wireLength > UINT16_MAX) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return -1;
    }
    item->length = uint16_t(wireLength);
    if (!data) {
        _AddHeader(frame, item, fixedPart + dataLength);
        return wireLength;
    }
    _AddHeader(frame, item, fixedPart);
    if (wireLength == 0)
        return 0;
    _AddHeader(frame, data, dataLength);
    return wireLength;
}

int _AddCPF(_Encap_Header *frame, _Cpf_Item *addressItem, const void *addressData, _Cpf_Item *dataItem,
            const void *data)
{
    if (_AddINT2Header(frame, 2) == 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return -1;
    }
    if (_AddItem(frame, addressItem, addressData) < 0 || _AddItem(frame, dataItem, data) < 0)
        return -1;
    return frame->length;
}

_Encap_Header *_BuildRequest(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                             _Cpf_Item *dataItem, const void *data, int timeout_ms)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    LogCip(2, "->Entering BuildRequest \n");
    const size_t size = size_t(_GetItemSize(addressItem)) + (addressItem ? addressItem->length : 0)
                        + size_t(_GetItemSize(dataItem)) + (dataItem ? dataItem->length : 0)
                        + ENCAP_HEADER_SIZE + rrPrefixSize + itemCountSize;
    std::unique_ptr<_Encap_Header, FreeFrame> frame(static_cast<_Encap_Header *>(calloc(1, size)));
    if (!frame) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        LogCip(2, "!Exiting BuildRequest with error : %s\n", cip_err_msg());
        return nullptr;
    }
    _FillHeader(frame.get(), session->session_handle, session->sender_context[0], session->sender_context[1]);
    _AddRR(frame.get(), 0, uint16_t(timeout_ms / 1000));
    // A request missing an item, or an item cut short, would still announce
    // two whole items: it is never sent.
    if (_AddCPF(frame.get(), addressItem, addressData, dataItem, data) < 0) {
        LogCip(2, "!Exiting BuildRequest with error : %s\n", cip_err_msg());
        return nullptr;
    }
    FlushCipBuffer(3, frame.get(), ENCAP_HEADER_SIZE + frame->length);
    LogCip(2, "<-Exiting BuildRequest : size=%d (%p)\n", ENCAP_HEADER_SIZE + frame->length,
           static_cast<void *>(frame.get()));
    return frame.release();
}

_Encap_Header *_SendData_WaitReply(_Eip_Session *session, int command, _Cpf_Item *addressItem,
                                   const void *addressData, _Cpf_Item *dataItem, const void *data)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    LogCip(2, "->Entering SendData_WaitReply\n");
    std::unique_ptr<_Encap_Header, FreeFrame> request(
        _BuildRequest(session, addressItem, addressData, dataItem, data, session->timeout));
    if (!request) {
        LogCip(2, "!Exiting SendData with error : %s\n", cip_err_msg());
        return nullptr;
    }
    request->command = uint16_t(command);
    _Encap_Header *reply =
        CipSendData_WaitReply(session->callback, request.get(), session->timeout, session->timeout);
    LogCip(2, "<-Exiting SendData_WaitReply : %p\n", static_cast<void *>(reply));
    return reply;
}

_Encap_Header *_SendRRData(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                           _Cpf_Item *dataItem, const void *data)
{
    return _SendData_WaitReply(session, EIP_SEND_RR_DATA, addressItem, addressData, dataItem, data);
}

_Encap_Header *_SendUnitData(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                             _Cpf_Item *dataItem, const void *data)
{
    return _SendData_WaitReply(session, EIP_SEND_UNIT_DATA, addressItem, addressData, dataItem, data);
}

int _SendData(_Eip_Session *session, int command, _Cpf_Item *addressItem, const void *addressData,
              _Cpf_Item *dataItem, const void *data)
{
    std::unique_ptr<_Encap_Header, FreeFrame> request(
        _BuildRequest(session, addressItem, addressData, dataItem, data, session->timeout));
    if (!request)
        return -1;
    request->command = uint16_t(command);
    return CipSendData(session->callback, request.get());
}

const uint16_t *_GetEipCPF(const _Encap_Header *frame)
{
    if (!frame || frame->length <= 1)
        return nullptr;
    int offset = 0;
    switch (frame->command) {
    case EIP_LIST_SERVICES:
    case EIP_LIST_IDENTITY:
    case EIP_LIST_INTERFACES:
        offset = 0;
        break;
    case EIP_SEND_RR_DATA:
    case EIP_SEND_UNIT_DATA:
        offset = rrPrefixSize;
        break;
    default:
        return nullptr;
    }
    if (frame->length < offset + itemCountSize)
        return nullptr;
    return reinterpret_cast<const uint16_t *>(EncapData(frame) + offset);
}

const uint16_t *_GetEipCommonPacket(const _Encap_Header *frame)
{
    return _GetEipCPF(frame);
}

const _Cpf_Item *_GetAdressItem(const _Encap_Header *frame)
{
    const uint16_t *count = _GetEipCPF(frame);
    if (!count || *count < 1)
        return nullptr;
    return itemInFrame(frame, reinterpret_cast<const unsigned char *>(count) + itemCountSize);
}

const _Cpf_Item *_GetDataItem(const _Encap_Header *frame)
{
    const _Cpf_Item *address = _GetAdressItem(frame);
    if (!address || *_GetEipCPF(frame) < 2)
        return nullptr;
    return itemInFrame(frame, afterItem(address));
}

const void *_GetItem(const uint16_t *count, int minimum)
{
    if (!count || *count < minimum)
        return nullptr;
    return count + 1;
}
