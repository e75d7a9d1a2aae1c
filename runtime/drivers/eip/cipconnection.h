#ifndef CIPCONNECTION_H
#define CIPCONNECTION_H

// The CIP layer of the EtherNet/IP library: tag paths (IOI), message-router
// requests and replies, unconnected sends (bare, or through the connection
// manager's Unconnected_Send to a device behind a route), the class 3
// connection (Forward_Open, Forward_Close) and messages sent on it with
// their sequence count. Records and replies come from the process heap and
// are released by the caller with free().

#include <cstdint>

struct _Eip_Session;
struct _Encap_Header;
struct _Cpf_Item;

// Fixed paths: a class and an instance segment each, the proxies' a
// connection point too.
extern const uint8_t CM_PATH[4];
extern const uint8_t ROUTER_PATH[4];
extern const uint8_t PCCC_PATH[4];
extern const uint8_t BACKPLANE_DATA_PATH[4];
extern const uint8_t DHPA_PROXY_PATH[6];
extern const uint8_t DHPB_PROXY_PATH[6];

// Library defaults.
extern uint8_t _Priority;
extern uint8_t _TimeOut_Ticks;
extern uint8_t _TimeOutMultiplier;
extern uint8_t _Transport;
extern uint16_t _Parameters;
extern uint16_t _OriginatorVendorID;
extern uint32_t _OriginatorSerialNumber;
extern const uint8_t _PCCC_RequestorID[7];

// CIP services of the connection manager, and the reply flag.
enum {
    CIP_REPLY = 0x80,
    CM_FORWARD_CLOSE = 0x4E,
    CM_UNCONNECTED_SEND = 0x52,
    CM_FORWARD_OPEN = 0x54,
};

enum { MR_REPLY_HEADER_SIZE = 4, CONNECTION_PATH_MAX = 255 };

#pragma pack(push, 1)

// A message-router reply: service | 0x80, reserved, general status, the
// number of 16-bit additional status words, those words, then the data.
struct _MR_Reply
{
    uint8_t service;
    uint8_t reserved;
    uint8_t general_status;
    uint8_t additional_size;
};

#pragma pack(pop)

struct _Eip_Connection
{
    _Eip_Session *session;
    uint32_t reserved[2];
    uint16_t connection_serial;
    uint16_t vendor_id;
    uint32_t originator_serial;
    uint32_t ot_connection_id;
    uint32_t to_connection_id;
    uint16_t sequence; // incremented before each connected send
    uint8_t path_length;
    uint8_t path[CONNECTION_PATH_MAX];
};

// Tag paths: each writes its segments to `buf` (when not null) and returns
// their byte count.
int _AddSegmentValue(uint8_t *buf, uint32_t value);
int _BuildIOIString(uint8_t *buf, const char *text, int max_len);
int _BuildIOIArray(uint8_t *buf, const char *text, int max_len);
// -1 for a tag text that cannot be a path (a '[' without its ']').
int _BuildIOI(uint8_t *buf, const char *tag);

// Message-router requests and unconnected sends. The replies are checked
// against their item: a reply too short for its header or its additional
// status is -101 and null.
uint8_t *_BuildMRRequest(uint8_t service, const uint8_t *path, int path_len, const void *data, int data_len,
                         int *size);
_MR_Reply *_ExSendMRRequest(_Eip_Session *session, const uint8_t *request, int request_len, int *size);
_MR_Reply *_SendMRRequest(_Eip_Session *session, uint8_t service, const uint8_t *path, int path_len,
                          const void *data, int data_len, int *size);
_MR_Reply *_UnconnectedSend(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, const uint8_t *request,
                            int request_len, const uint8_t *route, int route_len, int *size);
uint8_t *_Build_Unconnected_Send_Request(int *size, uint8_t priority, uint8_t timeout_ticks, const uint8_t *request,
                                         int request_len, const uint8_t *route, int route_len);

// Reply access. The frame forms give the reply inside a reply frame's data
// item (null when there is none or it is too short to hold one).
const _MR_Reply *_GetMRReply(const _Encap_Header *frame);
const _MR_Reply *_GetCMReply(const _Encap_Header *frame);
int _GetMRReplySize(const _Encap_Header *frame);
int _GetMRDataSize(const _Encap_Header *frame);
int _GetMRExtendedStatus(const _MR_Reply *reply);
const uint8_t *_GetMRData(const _MR_Reply *reply);
// Bytes of data after the reply's status, -1 when the reply of `size` bytes
// cannot hold its header and additional status.
int MRReplyDataSize(const _MR_Reply *reply, int size);

// Connections.
_Eip_Connection *_Forward_Open2(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint32_t t_o_id,
                               uint16_t connection_serial, uint16_t vendor_id, uint32_t originator_serial,
                               uint8_t timeout_multiplier, uint32_t rpi_ms, uint16_t connection_parameters,
                               uint8_t transport, const uint8_t *path, int path_len);
_Eip_Connection *_Forward_Open(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint32_t t_o_id,
                              uint16_t connection_serial, uint16_t vendor_id, uint32_t originator_serial,
                              uint8_t timeout_multiplier, uint32_t rpi_ms, uint16_t connection_parameters,
                              uint8_t transport, const uint8_t *path, int path_len);
_Eip_Connection *_ConnectPLCOverCNET2(_Eip_Session *session, int controller_family, uint8_t priority,
                                     uint8_t timeout_ticks, uint32_t t_o_id, uint16_t connection_serial,
                                     uint16_t vendor_id, uint32_t originator_serial, uint8_t timeout_multiplier,
                                     uint32_t rpi_ms, uint8_t transport, const uint8_t *route, int route_len);
_Eip_Connection *_ConnectPLCOverCNET(_Eip_Session *session, int controller_family, uint8_t priority,
                                    uint8_t timeout_ticks, uint32_t t_o_id, uint16_t connection_serial,
                                    uint16_t vendor_id, uint32_t originator_serial, uint8_t timeout_multiplier,
                                    uint32_t rpi_ms, uint8_t transport, const uint8_t *route, int route_len);
_Eip_Connection *_ConnectPLCOverDHP(_Eip_Session *session, int controller_family, uint8_t priority,
                                   uint8_t timeout_ticks, uint32_t t_o_id, uint16_t connection_serial,
                                   uint16_t vendor_id, uint32_t originator_serial, uint8_t timeout_multiplier,
                                   uint32_t rpi_ms, uint8_t transport, int channel, const uint8_t *route,
                                   int route_len);
int _Forward_Close(_Eip_Connection *connection);
int _ExForward_Close(_Eip_Session *session, uint8_t priority, uint8_t timeout_ticks, uint16_t connection_serial,
                     uint16_t vendor_id, uint32_t originator_serial, const uint8_t *path, int path_len);
void DeleteConnection(_Eip_Connection **connection);
// A copy of the reply's data item (type, length, sequence count, the
// message-router reply), or null.
_Cpf_Item *_ConnectedSend(_Eip_Session *session, _Eip_Connection *connection, const void *message,
                          int message_len);

#endif // CIPCONNECTION_H
