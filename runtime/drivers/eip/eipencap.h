#ifndef EIPENCAP_H
#define EIPENCAP_H

// EtherNet/IP encapsulation: the 24-byte header with its command data, the
// common packet format items that carry CIP messages, and the session with
// a target (RegisterSession, UnRegisterSession). Frames are single blocks
// from the process heap, released by their owner with free(). Nothing here
// touches a socket: every frame passes through the session's I/O hook.
// Failures are negative numbers or null, with the thread's last error
// (ciperror.h) telling why. Wire values are little-endian, as the host.

#include <cstdint>

class CipCallback;

// Encapsulation commands.
enum {
    EIP_NOP = 0x0000,
    EIP_LIST_TARGETS = 0x0001,
    EIP_LIST_SERVICES = 0x0004,
    EIP_LIST_IDENTITY = 0x0063,
    EIP_LIST_INTERFACES = 0x0064,
    EIP_REGISTER_SESSION = 0x0065,
    EIP_UNREGISTER_SESSION = 0x0066,
    EIP_SEND_RR_DATA = 0x006F,
    EIP_SEND_UNIT_DATA = 0x0070,
    EIP_INDICATE_STATUS = 0x0072,
    EIP_CANCEL = 0x0073,
};

// Common packet format item types.
enum {
    ITEM_NULL = 0x0000,
    ITEM_CONNECTED_ADDRESS = 0x00A1,
    ITEM_CONNECTED_DATA = 0x00B1,
    ITEM_UNCONNECTED_DATA = 0x00B2,
    ITEM_SOCKADDR_OT = 0x8000,
    ITEM_SOCKADDR_TO = 0x8001,
    ITEM_SEQUENCED_ADDRESS = 0x8002,
};

enum {
    ENCAP_HEADER_SIZE = 24,
    // Bytes of command data a request may carry.
    ENCAP_MAX_DATA = 1000,
    EIP_PROTOCOL_VERSION = 1,
};

#pragma pack(push, 1)

struct _Encap_Header
{
    uint16_t command;
    uint16_t length;    // bytes of command data after the header
    uint32_t handle;    // session handle
    uint32_t status;
    uint32_t context[2]; // sender context
    uint32_t options;
};

// An item's type and length (bytes after these four); an item's own fields
// and its data follow.
struct _Cpf_Item
{
    uint16_t type;
    uint16_t length;
};

struct _Cpf_Connected_Address
{
    uint16_t type;
    uint16_t length;
    uint32_t connection_id;
};

struct _Cpf_Connected_Data
{
    uint16_t type;
    uint16_t length;
    uint16_t sequence;
};

#pragma pack(pop)

static_assert(sizeof(_Encap_Header) == ENCAP_HEADER_SIZE, "the encapsulation header is 24 bytes");
static_assert(sizeof(_Cpf_Connected_Address) == 8, "a connected address item is 8 bytes");
static_assert(sizeof(_Cpf_Connected_Data) == 6, "a connected data item's fixed part is 6 bytes");

struct _Eip_Session
{
    CipCallback *callback; // not owned
    uint32_t session_handle;
    uint32_t sender_context[2];
    int32_t timeout; // ms
    uint32_t reserved[2];
};

// The command data of a frame.
inline unsigned char *EncapData(_Encap_Header *frame)
{
    return reinterpret_cast<unsigned char *>(frame) + ENCAP_HEADER_SIZE;
}

inline const unsigned char *EncapData(const _Encap_Header *frame)
{
    return reinterpret_cast<const unsigned char *>(frame) + ENCAP_HEADER_SIZE;
}

// Session life.
_Eip_Session *NewSession(int timeout_ms, CipCallback *callback);
_Eip_Session *_OpenSession(const char *host, int port, int timeout_ms);
int _RegisterSession(_Eip_Session *session);
int _UnRegisterSession(_Eip_Session *session);
void CloseSession(_Eip_Session *session);
void DeleteSession(_Eip_Session **session);

// Discovery.
_Encap_Header *_ListServices(_Eip_Session *session);
_Encap_Header *_ListIdentity(_Eip_Session *session);
_Encap_Header *_ListInterfaces(_Eip_Session *session);
_Encap_Header *_GetServices(_Encap_Header *reply);
_Encap_Header *_GetIdentity(_Encap_Header *reply);
_Encap_Header *_GetInterfaces(_Encap_Header *reply);
bool IsEIP(const _Encap_Header *header);
uint32_t _GetEipStatus(const _Encap_Header *header);

// Frame building. The data part never grows beyond ENCAP_MAX_DATA.
void _InitHeader(_Encap_Header *header, uint32_t handle, uint32_t context1, uint32_t context2);
void _FillHeader(_Encap_Header *header, uint32_t handle, uint32_t context1, uint32_t context2);
// The new data length, or 0 when nothing was appended.
int _AddHeader(_Encap_Header *frame, const void *bytes, int n);
int _AddBYTE2Header(_Encap_Header *frame, uint8_t value);
int _AddINT2Header(_Encap_Header *frame, uint16_t value);
int _AddDINT2Header(_Encap_Header *frame, uint32_t value);
int _Addtab2Header(_Encap_Header *frame, const void *bytes, int n);
int _AddRR(_Encap_Header *frame, uint32_t interfaceHandle, uint16_t timeout);
// Bytes of an item's fixed part (type and length included) by its type;
// 0 for a type this library does not know.
int _GetItemSize(const _Cpf_Item *item);
// Appends the item, whose length field holds the length of `data` (or, with
// no separate data, of the bytes that follow the item's fixed part), and
// rewrites that field to the wire value. The rewritten length, or -1 when
// the item is refused (unknown type: -10; no room: -31), nothing appended.
int _AddItem(_Encap_Header *frame, _Cpf_Item *item, const void *data);
int _AddCPF(_Encap_Header *frame, _Cpf_Item *addressItem, const void *addressData, _Cpf_Item *dataItem,
            const void *data);
_Encap_Header *_BuildRequest(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                             _Cpf_Item *dataItem, const void *data, int timeout_ms);

// Sending; the caller frees every reply.
_Encap_Header *_SendData_WaitReply(_Eip_Session *session, int command, _Cpf_Item *addressItem,
                                   const void *addressData, _Cpf_Item *dataItem, const void *data);
_Encap_Header *_SendRRData(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                           _Cpf_Item *dataItem, const void *data);
_Encap_Header *_SendUnitData(_Eip_Session *session, _Cpf_Item *addressItem, const void *addressData,
                             _Cpf_Item *dataItem, const void *data);
int _SendData(_Eip_Session *session, int command, _Cpf_Item *addressItem, const void *addressData,
              _Cpf_Item *dataItem, const void *data);

// Reply navigation: pointers into a reply frame whose header length counts
// the bytes after it. Null when the frame has no common packet or the
// count, an item's header or its length reaches past the frame.
const uint16_t *_GetEipCPF(const _Encap_Header *frame);
const uint16_t *_GetEipCommonPacket(const _Encap_Header *frame);
const _Cpf_Item *_GetAdressItem(const _Encap_Header *frame);
const _Cpf_Item *_GetDataItem(const _Encap_Header *frame);
const void *_GetItem(const uint16_t *count, int minimum);

#endif // EIPENCAP_H
