#ifndef DAVES5_H
#define DAVES5_H

#include "nodave.h"

// The AS511 transport of the S5 programming port and the S5 services on
// it, in the build of the library whose interfaces speak AS511
// (hmi_s7_as511). AS511 is half duplex: the panel and the S5 take turns,
// every block of data is framed with DLE pairs (a data byte 0x10 sent
// twice) and every step is acknowledged with DLE ACK. The S7 PDU services
// of this build cannot reach a PLC: every PDU exchange is refused with
// daveResNotSupportedForS5.

enum {
    daveResNotSupportedForS5 = -131,
    daveResS5ProgramBlocksNotOffered = -134,
    // The most data bytes one read or write carries; also the room of the
    // panel frame, DLE pairs and DLE EOT included.
    daveS5MaxBytes = 2048,
    // The shortest replies the services take.
    daveS5SystemParametersLength = 47,
    daveS5BlockAddressLength = 15,
};

// AS511 function codes.
enum {
    daveS5FuncWrite = 0x03,
    daveS5FuncRead = 0x04,
    daveS5FuncCompress = 0x07,
    daveS5FuncLoad = 0x08,
    daveS5FuncRun = 0x09,
    daveS5FuncSystemParameters = 0x18,
    daveS5FuncBlockAddress = 0x1A,
};

// Areas of the S5 byte services besides the S7 codes of nodave.h.
enum {
    daveS5RawMemory = 0x00,
    daveS5SystemData = 0x86,
};

// Where the S5 keeps its areas, learned by the connect sequence.
struct _daveS5AreaStarts
{
    int inputs;
    int outputs;
    int flags;
    int timers;
    int counters;
    int systemData;
    int unused;
};

// Where one data block lies: its start (an S5 memory address) and the
// length of its data in bytes.
struct _daveS5AreaInfo
{
    int start;
    int length;
};

// The transport.
int _daveSendDLEACK(_daveInterface *di);
// The number of bytes `data` takes as a panel frame: DLE pairs and DLE EOT.
int _daveAS511FrameLength(const uc *data, int length);
// Sends `data` as one panel frame; -1, with nothing sent, when the frame
// would not fit into daveS5MaxBytes.
int _daveSendWithDLEDup(_daveInterface *di, const uc *data, int length);
// Takes the DLE pairs out of a received S5 frame into the receive buffer's
// start; -1 for a DLE that is not doubled.
int _daveDLEDeDup(_daveConnection *dc, const uc *frame, int length);
int _daveReqTrans(_daveConnection *dc, uc functionCode);
int _daveEndTrans(_daveConnection *dc);
// One whole transaction: open, panel frame, the S5's frame (for the codes
// that answer with one), close. `maxLength` is not used.
int _daveExchangeAS511(_daveConnection *dc, const uc *data, int length, int maxLength, int functionCode);
int _daveConnectPLCAS511(_daveConnection *dc);
int _daveDisconnectPLCAS511(_daveConnection *dc);
int _daveFakeExchangeAS511(_daveConnection *dc, PDU *p);

// Block types of the block-address look-up.
int areaFromBlockType(int area);
int _daveIsS5BlockArea(uc area);
int _daveIsS5DBlockArea(uc area);
int _daveReadS5BlockAddress(_daveConnection *dc, uc area, uc blockNumber, _daveS5AreaInfo *info);

// The data-block addresses of each connection, shared by the poll
// threads of the process. The entries of a connection go when it connects
// again or disconnects, and an entry when an access to its block fails,
// so that a block the S5 moved is looked up again.
bool GetDBAreaInfoFromCache(const _daveConnection *dc, uc blockNumber, _daveS5AreaInfo &info);
bool InsertDBAreaInfoToCache(const _daveConnection *dc, uc blockNumber, const _daveS5AreaInfo &info);
void RemoveDBAreaInfoFromCache(const _daveConnection *dc, uc blockNumber);
void ClearDBAreaInfoCache(const _daveConnection *dc);

// The S5 byte services: the answer of a read stays in the receive buffer
// for the daveGet*Bytes functions below.
int daveReadS5Bytes(_daveConnection *dc, uc area, uc blockNumber, int start, int count);
int daveWriteS5Bytes(_daveConnection *dc, uc area, uc blockNumber, int start, int count, const void *data);
int daveGetS5Bytes(_daveConnection *dc, uc *buffer, int count);
// The value byte (the second) of each 16-bit word: inputs, outputs, flags.
int daveGetQFIBytes(_daveConnection *dc, uc *buffer, int count);
// As daveGetQFIBytes, into the odd positions of the buffer.
int daveGetQFIBytes2(_daveConnection *dc, uc *buffer, int count);
// Big-endian 16-bit words as little-endian ones.
int daveGetTimerCounters(_daveConnection *dc, uc *buffer, int size);
int daveStopS5(_daveConnection *dc);
int daveStartS5(_daveConnection *dc);
int daveGetS5ProgramBlock(_daveConnection *dc, int blockType, int number, char *buffer, int *length);

#endif // DAVES5_H
