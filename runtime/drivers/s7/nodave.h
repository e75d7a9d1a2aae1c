#ifndef NODAVE_H
#define NODAVE_H

// The S7 communication library: a plain function layer over two records
// from the process heap (released by their owner with free()). An
// interface stands for one port and carries the transport operations of
// one protocol; a connection stands for one PLC reached through it and
// holds the send and receive buffers, the PDU numbering and the last
// result. Every byte goes through the device channel handed to the
// interface. Operations answer 0 or an error number (daveStrerror gives
// its text); nothing is thrown. No locks: one thread at a time.

class AbstractDeviceInterface;

typedef unsigned char uc;

struct _daveInterface;
struct _daveConnection;
struct _daveS5AreaStarts;
struct PDU;

// Protocol codes.
enum {
    daveProtoMPI = 0,
    daveProtoMPI2 = 1,
    daveProtoMPI3 = 2,
    daveProtoMPI4 = 3,
    daveProtoPPI = 10,
    daveProtoAS511 = 20,
    daveProtoS7online = 50,
    daveProtoISOTCP = 122,
    daveProtoISOTCP243 = 123,
    daveProtoMPI_IBH = 223,
    daveProtoPPI_IBH = 224,
    daveProtoNLpro = 230,
    daveProtoUserTransport = 255,
};

// Area codes.
enum {
    daveSysInfo = 0x03,
    daveSysFlags = 0x05,
    daveAnaIn = 0x06,
    daveAnaOut = 0x07,
    daveCounter = 0x1C,
    daveTimer = 0x1D,
    daveCounter200 = 0x1E,
    daveTimer200 = 0x1F,
    daveP = 0x80,
    daveInputs = 0x81,
    daveOutputs = 0x82,
    daveFlags = 0x83,
    daveDB = 0x84,
    daveDI = 0x85,
    daveLocal = 0x86,
    daveV = 0x87,
};

// Results: positive numbers come from the PLC (item return codes, reply
// error words), negative ones from the library.
enum {
    daveResOK = 0,
    daveResNoPeripheralAtAddress = 1,
    daveResItemNotAvailable200 = 3,
    daveAddressOutOfRange = 5,
    daveResMultipleBitsNotSupported = 6,
    daveWriteDataSizeMismatch = 7,
    daveResItemNotAvailable = 10,
    daveResCannotEvaluatePDU = -123,
    daveResCPUNoData = -124,
    daveUnknownError = -125,
    daveEmptyResultError = -126,
    daveEmptyResultSetError = -127,
    daveResUnexpectedFunc = -128,
    daveResUnknownDataUnitSize = -129,
    daveResNoBuffer = -130,
    daveResInvalidLength = -132,
    daveResRequestTooLong = -133,
    daveResShortPacket = -1024,
    daveResTimeout = -1025,
    daveResCannotSend = -1026,
};

// Message types of the PDU header.
enum {
    daveMsgJob = 1,
    daveMsgAck = 2,
    daveMsgAckData = 3,
    daveMsgUserData = 7,
};

// Function codes of the parameter part.
enum {
    daveFuncRead = 0x04,
    daveFuncWrite = 0x05,
    daveFuncSetup = 0xF0,
};

enum {
    daveMaxRawLen = 2048,
    daveNameLength = 20,
};

typedef int (*_initAdapterFunc)(_daveInterface *);
typedef int (*_connectPLCFunc)(_daveConnection *);
typedef int (*_disconnectPLCFunc)(_daveConnection *);
typedef int (*_disconnectAdapterFunc)(_daveInterface *);
typedef int (*_exchangeFunc)(_daveConnection *, PDU *);
typedef int (*_sendMessageFunc)(_daveConnection *, PDU *);
typedef int (*_getResponseFunc)(_daveConnection *);
typedef int (*_listReachablePartnersFunc)(_daveInterface *, char *);

struct _daveInterface
{
    int timeout; // microseconds; the channel's own time-out governs every read
    AbstractDeviceInterface *channel;
    int localMPI;
    char *name; // points to nameStorage
    int protocol;
    int speed;
    int ackPos;
    int nextConnection;
    _initAdapterFunc initAdapter;
    _connectPLCFunc connectPLC;
    _disconnectPLCFunc disconnectPLC;
    _disconnectAdapterFunc disconnectAdapter;
    _exchangeFunc exchange;
    _sendMessageFunc sendMessage;
    _getResponseFunc getResponse;
    _listReachablePartnersFunc listReachablePartners;
    // The name cut to 20 characters; the extra byte keeps it terminated.
    char nameStorage[daveNameLength + 1];
    int seqNumber;
};

struct _daveConnection
{
    int answLen;
    uc *resultPointer;
    int maxPDUlength;
    int MPIAdr;
    _daveInterface *iface;
    int needAckNumber;
    int PDUnumber;
    int ibhSrcConn;
    int ibhDstConn;
    uc msgIn[daveMaxRawLen];
    uc msgOut[daveMaxRawLen];
    uc *resultBase;
    int PDUstartO;
    int PDUstartI;
    int rack;
    int slot;
    int connectionNumber;
    int connectionNumber2;
    uc messageNumber;
    uc packetNumber;
    uc connected;
    // Bytes of the last packet in msgIn: decoding never reads past them.
    int msgInLength;
    // Where an S5 keeps its areas (AS511 only): null until connected.
    _daveS5AreaStarts *areaStarts;
};

// A PDU in a connection's send buffer (requests) or receive buffer
// (replies); it owns no memory.
struct PDU
{
    uc *header;
    uc *param;
    uc *data;
    uc *udata;
    int hlen;
    int plen;
    int dlen;
    int udlen;
    // Bytes from the header start to the end of the buffer it lies in:
    // building refuses anything past them.
    int room;
};

struct daveResult
{
    int error;
    int length;
    uc *bytes;
};

struct daveResultSet
{
    int numResults;
    daveResult *results;
};

// Creation and dispatch.
_daveInterface *daveNewInterface(AbstractDeviceInterface *channel, const char *name, int localMPI, int protocol,
                                 int speed);
_daveConnection *daveNewConnection(_daveInterface *di, int mpiAddress, int rack, int slot);
int daveConnectPLC(_daveConnection *dc);
int daveDisconnectPLC(_daveConnection *dc);
int daveInitAdapter(_daveInterface *di);
int daveDisconnectAdapter(_daveInterface *di);
int daveListReachablePartners(_daveInterface *di, char *buffer);
int daveSendMessage(_daveConnection *dc, PDU *p);
int daveGetResponse(_daveConnection *dc);

// Accessors.
void daveSetTimeout(_daveInterface *di, int microseconds);
int daveGetTimeout(_daveInterface *di);
char *daveGetName(_daveInterface *di);
int daveGetMPIAdr(_daveConnection *dc);
int daveGetAnswLen(_daveConnection *dc);
int daveGetMaxPDULen(_daveConnection *dc);
void daveSetDebug(int mask);
int daveGetDebug();
void daveStringCopy(char *source, char *destination);
void daveFree(void *p);
const char *daveStrerror(int code);
// Whether `code`, the error word of a reply, is the PLC's refusal of the
// request's address or type (or, the same codes, an item's return code: no
// such object, an address beyond it, a type it does not take), rather than
// a failure of the PLC or of the line.
bool daveIsItemRefusal(int code);

// Result sets.
daveResultSet *daveNewResultSet();
void daveFreeResults(daveResultSet *rs);
int daveGetErrorOfResult(daveResultSet *rs, int number);
int daveUseResult(_daveConnection *dc, daveResultSet *rs, int number);

// Value conversion; S7 values are big-endian.
int daveGetS8(_daveConnection *dc);
int daveGetU8(_daveConnection *dc);
int daveGetS16(_daveConnection *dc);
int daveGetU16(_daveConnection *dc);
int daveGetS32(_daveConnection *dc);
unsigned int daveGetU32(_daveConnection *dc);
float daveGetFloat(_daveConnection *dc);
int daveGetS8At(_daveConnection *dc, int pos);
int daveGetU8At(_daveConnection *dc, int pos);
int daveGetS16At(_daveConnection *dc, int pos);
int daveGetU16At(_daveConnection *dc, int pos);
int daveGetS32At(_daveConnection *dc, int pos);
unsigned int daveGetU32At(_daveConnection *dc, int pos);
float daveGetFloatAt(_daveConnection *dc, int pos);
int daveGetS8from(const uc *b);
int daveGetU8from(const uc *b);
int daveGetS16from(const uc *b);
int daveGetU16from(const uc *b);
int daveGetS32from(const uc *b);
unsigned int daveGetU32from(const uc *b);
float daveGetFloatfrom(const uc *b);
uc *davePut8(uc *b, int value);
uc *davePut16(uc *b, int value);
uc *davePut32(uc *b, int value);
uc *davePutFloat(uc *b, float value);
void davePut8At(uc *b, int pos, int value);
void davePut16At(uc *b, int pos, int value);
void davePut32At(uc *b, int pos, int value);
void davePutFloatAt(uc *b, int pos, float value);
short daveSwapIed_16(short value);
int daveSwapIed_32(int value);
float toPLCfloat(float value);
int daveToPLCfloat(float value);
uc daveToBCD(uc value);
uc daveFromBCD(uc value);
float daveGetSeconds(_daveConnection *dc);
float daveGetSecondsAt(_daveConnection *dc, int pos);
int daveGetCounterValue(_daveConnection *dc);
int daveGetCounterValueAt(_daveConnection *dc, int pos);
float daveGetKG(_daveConnection *dc);
float daveGetKGAt(_daveConnection *dc, int pos);
float daveGetKGfrom(const uc *b);
void daveToKG(float value, uc *b);

// Byte-wise channel access.
int _daveSendSingle(_daveInterface *di, uc c);
int _daveReadSingle(_daveInterface *di);
int _daveReadChars2(_daveInterface *di, uc *buffer, int count);
int _daveReadOne(_daveInterface *di, uc *buffer);
int _daveMemcmp(const unsigned short *pattern, const uc *data, unsigned int length);
void _daveDump(const char *title, const void *data, int length);

// PDU building.
PDU *daveNewPDU();
// Writes one 12-byte variable item (12 0A 10, transport size, count, DB,
// area, 24-bit address) at `item`.
void daveFillVarItem(uc *item, int transportSize, int count, int DB, int area, int address);
void _daveInitPDUheader(PDU *p, int type);
int _daveAddParam(PDU *p, const uc *bytes, unsigned short length);
int _daveAddData(PDU *p, const void *bytes, int length);
int _daveAddValue(PDU *p, const void *bytes, int length);
int _daveAddUserData(PDU *p, const uc *bytes, int length);
void davePrepareReadRequest(_daveConnection *dc, PDU *p);
void davePrepareWriteRequest(_daveConnection *dc, PDU *p);
int daveAddToReadRequest(PDU *p, int area, int DB, int start, int count, int isBit);
int daveAddVarToReadRequest(PDU *p, int area, int DB, int start, int count);
int daveAddBitVarToReadRequest(PDU *p, int area, int DB, int start, int count);
int daveAddToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value,
                          const uc *dataHeader, int dataHeaderLength, const uc *item, int itemLength);
int daveAddVarToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value);
int daveAddBitVarToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value);

// PDU decoding and checks.
int _daveSetupReceivedPDU(_daveConnection *dc, PDU *p);
int _daveTestReadResult(PDU *p);
int _daveTestResultData(PDU *p);
int _daveTestWriteResult(PDU *p);
int daveGetPDUerror(PDU *p);
int _daveExchange(_daveConnection *dc, PDU *p);

// Read and write services.
int daveReadBytes(_daveConnection *dc, int area, int DB, int start, int count, void *buffer);
int daveReadBits(_daveConnection *dc, int area, int DB, int start, int count, void *buffer);
int daveWriteBytes(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer);
int daveWriteBits(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer);
int daveSetBit(_daveConnection *dc, int area, int DB, int byteAddress, int bitAddress);
int daveClrBit(_daveConnection *dc, int area, int DB, int byteAddress, int bitAddress);
int daveReadManyBytes(_daveConnection *dc, int area, int DB, int start, int count, void *buffer);
int daveWriteManyBytes(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer);
int daveExecReadRequest(_daveConnection *dc, PDU *p, daveResultSet *rs);
int daveExecWriteRequest(_daveConnection *dc, PDU *p, daveResultSet *rs);
int _daveNegPDUlengthRequest(_daveConnection *dc, PDU *p);

// User-data and job services.
int _daveTestPGReadResult(PDU *p);
int daveBuildAndSendPDU(_daveConnection *dc, PDU *reply, const uc *param, int paramLength, const uc *data,
                        int dataLength);
int daveReadSZL(_daveConnection *dc, int id, int index, void *buffer, int size);
int daveGetOrderCode(_daveConnection *dc, char *buffer);
int daveReadPLCTime(_daveConnection *dc);
int daveSetPLCTime(_daveConnection *dc, const uc *ts);
int daveSetPLCTimeToSystime(_daveConnection *dc);
int daveStart(_daveConnection *dc);
int daveStop(_daveConnection *dc);
int daveCopyRAMtoROM(_daveConnection *dc);

const char *daveAreaName(uc area);
const char *daveBlockName(uc blockType);

// The ISO-on-TCP transport (protocol codes 122 and 123).
int _daveConnectPLCTCP(_daveConnection *dc);
int _daveExchangeTCP(_daveConnection *dc, PDU *p);
int _daveSendISOPacket(_daveConnection *dc, int size);
int _daveReadISOPacket(_daveInterface *di, uc *buffer);
int _daveGetResponseISO_TCP(_daveConnection *dc);

#endif // NODAVE_H
