#ifndef CIPPCCC_H
#define CIPPCCC_H

// PCCC, the command set of the older controllers, carried in CIP: wrapped
// in the PCCC object's Execute PCCC service and sent unconnected (through
// Unconnected_Send) or on a connection, or raw on a connection to a DH+
// proxy. Typed reads and writes by logical binary address, reads and
// writes by three address fields, masked writes, and the decoding of a
// typed read's type/size descriptor. Every PCCC reply is checked against
// the bytes that came.

#include "ciplogix.h"

#include <cstdint>

struct _Eip_Session;
struct _Eip_Connection;

// A decoded typed read, laid out as a Logix read; `type` is the PCCC type.
using _PLC_Read = _LGX_Read;

// PCCC data types.
enum {
    PLC_BYTE = 3,
    PLC_INTEGER = 4,
    PLC_TIMER = 5,
    PLC_COUNTER = 6,
    PLC_CONTROL = 7,
    PLC_FLOAT = 8,
    PLC_ARRAY = 9,
};

enum {
    PCCC_CMD = 0x0F,
    PCCC_REPLY = 0x40,
    PCCC_EXECUTE = 0x4B,
    PCCC_EXT_STS = 0xF0,
    // The work block of a logical binary address: count, level mask, the
    // level values, then the 32-bit bit mask at its end.
    PLC_ADDRESS_BLOCK = 15,
    PLC_ADDRESS_BIT_MASK = 11,
    DHP_ROUTING_SIZE = 8,
};

// File type, file, element and sub-element of an address such as N7:0.
struct _PLC_Three_Address
{
    uint8_t file_type;
    uint16_t file;
    uint16_t element;
    uint16_t sub_element;
};

// Addresses and descriptors.
// The address bytes' count (block[0]); -1 when the levels do not fit.
int _BuildLogicalBinaryAddress(const char *address, uint8_t block[PLC_ADDRESS_BLOCK]);
int _BuildThreeAddressField(const char *address, _PLC_Three_Address *fields);
int _GetPLCDataSize(int type);
int _PLCDataType(int n);
// The array descriptor of a typed write into `out`; its length (4, or 5 for
// an element type above 7, which takes a byte of its own), or
// -1 (-24 for a type without a size, -31 for data its size byte cannot say).
int _EncodePLCDataType(int type, int count, uint8_t out[5]);
// The descriptor at `descriptor` (`available` bytes): element type, element
// size and count; the descriptor's own length, or -1.
int _DecodePLCDataType(const uint8_t *descriptor, int available, int *type, int *size, int *count);
// A typed read's reply (CMD, STS, TNS, descriptor, data) of `size` bytes.
_PLC_Read *_DecodePCCC(const uint8_t *reply, int size);

// Commands (CMD 0x0F, STS 0, TNS, FNC and their fields); the caller frees.
uint8_t *_BuildPLCReadDataRequest(uint16_t tns, const uint8_t block[PLC_ADDRESS_BLOCK], int count, int *size);
uint8_t *_BuildPLCWriteDataRequest(uint16_t tns, const uint8_t block[PLC_ADDRESS_BLOCK], int type, const void *data,
                                   int count, int *size);
uint8_t *_BuildPLCReadDataRequestPlus(uint16_t tns, int file, int type, int element, int byte_count, int *size);
uint8_t *_BuildPLCWriteBytesRequest(uint16_t tns, int file, int type, int element, int subelement, const void *data,
                                    int len, int *size);
uint8_t *_BuildPLCWriteWithMaskRequest(uint16_t tns, int file, int type, int element, int subelement,
                                       const uint16_t mask_and_value[2], int *size);

// Sending: the PCCC reply (CMD, STS, TNS, EXT STS when STS is 0xF0, data)
// and its size, or null. A non-zero STS is the thread's error (type 6).
uint8_t *_SendUnConnectedPCCCRequest(_Eip_Session *session, const uint8_t *dh_plus, const uint8_t *command, int len,
                                     const uint8_t *route, int route_len, int *size);
uint8_t *_SendConnectedPCCCRequest(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                                   const uint8_t *command, int len, int *size);

// The services; on `connection` when it is not null, else unconnected
// through `route`. `plc` is not used.
_PLC_Read *_ReadPLCData(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                        const uint8_t *route, int route_len, int plc, uint16_t tns, const char *address, int count);
_PLC_Read *_ReadPLCData_Ex(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                           const uint8_t *route, int route_len, int plc, uint16_t tns,
                           const uint8_t block[PLC_ADDRESS_BLOCK], int count);
int _WritePLCData(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus, const uint8_t *route,
                  int route_len, int plc, uint16_t tns, const char *address, int type, const void *data, int count);
int _ReadPLCData_ExPlus(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                        const uint8_t *route, int route_len, int plc, uint16_t tns, int file, int type, int element,
                        int byte_count, void *destination);
int WriteBytesToPLC(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus, const uint8_t *route,
                    int route_len, uint16_t tns, int file, int type, int element, int subelement, const void *data,
                    int len);
int WriteMaskAndDataToPLC(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                          const uint8_t *route, int route_len, uint16_t tns, int file, int type, int element,
                          int subelement, const uint16_t mask_and_value[2]);

// Value getters: integers (signed 16 bits) and floats; -21 and nothing
// read for an index at or beyond the count.
int _PCCC_GetValueAsBoolean(const _PLC_Read *read, int index);
int _PCCC_GetValueAsInteger(const _PLC_Read *read, int index);
float _PCCC_GetValueAsFloat(const _PLC_Read *read, int index);
void _FreePLCRead(_PLC_Read *read);

#endif // CIPPCCC_H
