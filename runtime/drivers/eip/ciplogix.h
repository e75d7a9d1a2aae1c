#ifndef CIPLOGIX_H
#define CIPLOGIX_H

// Logix tag services on a CIP connection: Read Tag and Write Tag by
// symbolic path, the data-type codes every Logix part shares, and the read
// reply decoded into one heap record. Every length a reply announces is
// checked against the bytes that came before anything is copied.

#include <QByteArray>

#include <cstdint>

struct _Eip_Session;
struct _Eip_Connection;
struct _Cpf_Item;

enum _LGX_Data_Type {
    LGX_BOOL = 0xC1,
    LGX_SINT = 0xC2,
    LGX_INT = 0xC3,
    LGX_DINT = 0xC4,
    LGX_USINT = 0xC6,
    LGX_UINT = 0xC7,
    LGX_UDINT = 0xC8,
    LGX_REAL = 0xCA,
    LGX_LREAL = 0xCB,
    LGX_DWORD = 0xD3,
    LGX_STRING = 0xDA, // a length byte, then the characters
};

// Logix services and their replies.
enum {
    LGX_READ_TAG = 0x4C,
    LGX_WRITE_TAG = 0x4D,
    LGX_MULTIPLE_SERVICE_REPLY = 0x8A,
};

// A decoded read, one block from malloc.
struct _LGX_Read
{
    int type;
    int count;     // elements
    int length;    // bytes of data
    int elem_size; // bytes per element; a string's length
    int mask;      // 0 or -1: whole values; else the getters test value AND mask
    uint8_t data[]; // as received; a string without its length byte
};

// A new record holding `length` bytes of `data`; null (a system error)
// without memory.
_LGX_Read *NewReadRecord(int type, int count, int length, int elem_size, const uint8_t *data);

// Bytes per element; -1 (with -24) for a type without a fixed size, the
// string included.
int _GetLGXDataSize(int type);
int _LGXDataType(int n);

_LGX_Read *_ReadLgxData(_Eip_Session *session, _Eip_Connection *connection, const char *tag, int count);
// `count`: elements, for LGX_STRING the text's length. 1 on success, -1 on
// failure.
int _WriteLgxData(_Eip_Session *session, _Eip_Connection *connection, const char *tag, _LGX_Data_Type type,
                  const char *data, int count);
QByteArray GetLGXValueAsByteArray(const _LGX_Read *read);
void _FreeLGXRead(_LGX_Read *read);

uint8_t *_BuildLgxReadDataRequest(const char *tag, int count, int *size);
uint8_t *_BuildLgxWriteDataRequest(const char *tag, int type, const void *data, int data_len, int count, int *size);

// Service replies inside a connected send's data item.
const uint8_t *_GetService_Reply(const _Cpf_Item *data_item, int index);
int _GetService_ReplyNumber(const _Cpf_Item *data_item);
// Bytes from a reply `_GetService_Reply` found to the end of its item.
int ServiceReplySize(const _Cpf_Item *data_item, const uint8_t *reply);
int _GetExtendedStatus(const uint8_t *reply);
int _GetLGXDataType(const uint8_t *reply);
const uint8_t *_GetData(const uint8_t *reply);
_LGX_Read *_DecodeLGX(const uint8_t *reply, int reply_size);

// Whether element `index` lies in the record: -20 when it has no data, -21
// for an index outside it, success otherwise.
bool LGXReadHasElement(const _LGX_Read *read, int index);

// Value getters; an index at or beyond the element count is -21 and reads
// nothing.
uint32_t GetLGXValueAsUInt32(const _LGX_Read *read, int index);
uint32_t _GetLGXValueAsInteger(const _LGX_Read *read, int index);
float _GetLGXValueAsFloat(const _LGX_Read *read, int index);
double GetLGXValueAsDouble(const _LGX_Read *read, int index);
int GetLGXValueAsString(const _LGX_Read *read, char *buffer, int len);

// The controller's identifier list: the count, then the identifiers.
uint32_t *_GetIdList(_Eip_Session *session, const uint8_t *route, int route_len);

#endif // CIPLOGIX_H
