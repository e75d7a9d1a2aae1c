// The interface and connection records, the dispatch through the
// interface's operation table, result sets and the error texts.
#include "nodave.h"
#ifdef DAVE_TRANSPORT_AS511
#include "daves5.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_debug = 0;

int doNothing(_daveInterface *)
{
    return 0;
}

int listNoPartners(_daveInterface *, char *)
{
    return 0;
}

#ifdef DAVE_TRANSPORT_AS511
// The one transport of this build: AS511. PDUs cannot be exchanged.
void fillOperations(_daveInterface *di)
{
    di->initAdapter = doNothing;
    di->connectPLC = _daveConnectPLCAS511;
    di->disconnectPLC = _daveDisconnectPLCAS511;
    di->disconnectAdapter = doNothing;
    di->exchange = _daveFakeExchangeAS511;
    di->sendMessage = _daveFakeExchangeAS511;
    di->getResponse = nullptr;
    di->listReachablePartners = listNoPartners;
}
#else
int clearConnected(_daveConnection *dc)
{
    dc->connected = 0;
    return 0;
}

// The one transport of this build: ISO on TCP.
void fillOperations(_daveInterface *di)
{
    di->initAdapter = doNothing;
    di->connectPLC = _daveConnectPLCTCP;
    di->disconnectPLC = clearConnected;
    di->disconnectAdapter = doNothing;
    di->exchange = _daveExchangeTCP;
    di->sendMessage = nullptr;
    di->getResponse = _daveGetResponseISO_TCP;
    di->listReachablePartners = listNoPartners;
}
#endif

struct PduOffsets
{
    int out;
    int in;
};

} // namespace

_daveInterface *daveNewInterface(AbstractDeviceInterface *channel, const char *name, int localMPI, int protocol,
                                 int speed)
{
    auto *di = static_cast<_daveInterface *>(calloc(1, sizeof(_daveInterface)));
    if (!di)
        return nullptr;
    di->timeout = 1000000;
    di->channel = channel;
    di->localMPI = localMPI;
    if (name)
        strncpy(di->nameStorage, name, daveNameLength);
    di->name = di->nameStorage;
    di->protocol = protocol;
    di->speed = speed;
    di->nextConnection = 0x14;
    fillOperations(di);
    return di;
}

_daveConnection *daveNewConnection(_daveInterface *di, int mpiAddress, int rack, int slot)
{
    auto *dc = static_cast<_daveConnection *>(calloc(1, sizeof(_daveConnection)));
    if (!dc)
        return nullptr;
    dc->iface = di;
    dc->MPIAdr = mpiAddress;
    dc->rack = rack;
    dc->slot = slot;
    dc->maxPDUlength = 1920;
    dc->PDUnumber = 0xFFFE;
    dc->connectionNumber = di->nextConnection;

    PduOffsets offsets{8, 8};
#ifdef DAVE_TRANSPORT_AS511
    if (di->protocol == daveProtoAS511)
        offsets = {0, 0};
    else
        fprintf(stderr, "Unknown protocol on interface %s\n", di->name);
#else
    switch (di->protocol) {
    case daveProtoMPI: di->ackPos = 6; break;
    case daveProtoMPI2:
    case daveProtoMPI4:
        offsets = {6, 6};
        di->ackPos = 4;
        break;
    case daveProtoMPI3:
        offsets = {8, 12};
        di->ackPos = 10;
        break;
    case daveProtoPPI: offsets = {3, 7}; break;
    case daveProtoAS511:
    case daveProtoUserTransport: offsets = {0, 0}; break;
    case daveProtoS7online: offsets = {80, 80}; break;
    case daveProtoISOTCP:
    case daveProtoISOTCP243:
        offsets = {7, 7};
        di->timeout = 1500000;
        break;
    case daveProtoMPI_IBH:
        offsets = {15, 15};
        dc->maxPDUlength = 240;
        break;
    case daveProtoPPI_IBH:
        offsets = {13, 14};
        dc->maxPDUlength = 240;
        break;
    case daveProtoNLpro:
        offsets = {6, 8};
        di->ackPos = 4;
        break;
    default: fprintf(stderr, "Unknown protocol on interface %s\n", di->name); break;
    }
#endif
    dc->PDUstartO = offsets.out;
    dc->PDUstartI = offsets.in;
    return dc;
}

int daveConnectPLC(_daveConnection *dc)
{
    return dc->iface->connectPLC(dc);
}

int daveDisconnectPLC(_daveConnection *dc)
{
    return dc->iface->disconnectPLC(dc);
}

int daveInitAdapter(_daveInterface *di)
{
    return di->initAdapter(di);
}

int daveDisconnectAdapter(_daveInterface *di)
{
    return di->disconnectAdapter(di);
}

int daveListReachablePartners(_daveInterface *di, char *buffer)
{
    return di->listReachablePartners(di, buffer);
}

int daveSendMessage(_daveConnection *dc, PDU *p)
{
    // ISO on TCP has no separate send: only the whole exchange.
    return dc->iface->sendMessage ? dc->iface->sendMessage(dc, p) : daveUnknownError;
}

int daveGetResponse(_daveConnection *dc)
{
    if (!dc->iface->getResponse)
        return daveUnknownError;
    return dc->iface->getResponse(dc);
}

void daveSetTimeout(_daveInterface *di, int microseconds)
{
    di->timeout = microseconds;
}

int daveGetTimeout(_daveInterface *di)
{
    return di->timeout;
}

char *daveGetName(_daveInterface *di)
{
    return di->name;
}

int daveGetMPIAdr(_daveConnection *dc)
{
    return dc->MPIAdr;
}

int daveGetAnswLen(_daveConnection *dc)
{
    return dc->answLen;
}

int daveGetMaxPDULen(_daveConnection *dc)
{
    return dc->maxPDUlength;
}

void daveSetDebug(int mask)
{
    g_debug = mask;
}

int daveGetDebug()
{
    return g_debug;
}

void daveStringCopy(char *source, char *destination)
{
    int i = 0;
    for (; i < 255 && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

void daveFree(void *p)
{
    free(p);
}

#ifndef DAVE_TRANSPORT_AS511
// The S5 build has texts of its own.
const char *daveStrerror(int code)
{
    switch (code) {
    case daveResOK: return "ok";
    case daveResNoPeripheralAtAddress: return "No data from I/O module";
    case daveResItemNotAvailable200: return "desired item is not available in the PLC (200 family)";
    case daveAddressOutOfRange: return "desired address is beyond limit for this PLC";
    case daveResMultipleBitsNotSupported: return "CPU does not support reading a bit block of length<>1";
    case daveWriteDataSizeMismatch: return "Write data size error";
    case daveResItemNotAvailable: return "desired item is not available in the PLC";
    case 0x8000: return "function already occupied.";
    case 0x8001: return "not allowed in current operating status.";
    case 0x8101: return "hardware fault.";
    case 0x8103: return "object access not allowed.";
    case 0x8104: return "context is not supported. Step7 says:Function not implemented or error in telgram.";
    case 0x8105: return "invalid address.";
    case 0x8106: return "data type not supported.";
    case 0x8107: return "data type not consistent.";
    case 0x810A: return "object does not exist.";
    case 0x8301: return "insufficient CPU memory ?";
    case 0x8402: return "CPU already in RUN or already in STOP ?";
    case 0x8404: return "severe error ?";
    case 0x8500: return "incorrect PDU size.";
    case 0x8702: return "address invalid.";
    case 0xD002: return "Step7:variant of command is illegal.";
    case 0xD004: return "Step7:status for this command is illegal.";
    case 0xD0A1: return "Step7:function is not allowed in the current protection level.";
    case 0xD201: return "block name syntax error.";
    case 0xD202: return "syntax error function parameter.";
    case 0xD203: return "syntax error block type.";
    case 0xD204: return "no linked block in storage medium.";
    case 0xD205:
    case 0xD206: return "object already exists.";
    case 0xD207: return "block exists in EPROM.";
    case 0xD209: return "block does not exist/could not be found.";
    case 0xD20E: return "no block present.";
    case 0xD210: return "block number too big.";
    case 0xD240: return "Coordination rules were violated.";
    case 0xD241: return "Operation not permitted in current protection level.";
    case 0xD242:
        return "protection violation while processing F-blocks. F-blocks can only be processed after password input.";
    case 0xD401: return "invalid SZL ID.";
    case 0xD402: return "invalid SZL index.";
    case 0xD406: return "diagnosis: info not available.";
    case 0xD409: return "diagnosis: DP error.";
    case 0xDC01: return "invalid BCD code or Invalid time format?";
    case daveResCannotEvaluatePDU: return "cannot evaluate the received PDU";
    case daveResCPUNoData: return "PLC returned a packet with no result data";
    case daveUnknownError: return "PLC returned an error code not understood";
    case daveEmptyResultError: return "this result contains no data";
    case daveEmptyResultSetError: return "cannot work with an undefined result set";
    case daveResUnexpectedFunc: return "Unexpected function code in answer";
    case daveResUnknownDataUnitSize: return "PLC responds with an unknown data type";
    case daveResRequestTooLong: return "request does not fit into one PDU";
    case daveResShortPacket: return "Short packet from PLC";
    case daveResTimeout: return "Timeout when waiting for PLC response";
    case daveResCannotSend: return "cannot send the request to the PLC";
    default: return "unknow error";
    }
}
#endif

daveResultSet *daveNewResultSet()
{
    return static_cast<daveResultSet *>(calloc(1, sizeof(daveResultSet)));
}

void daveFreeResults(daveResultSet *rs)
{
    if (!rs)
        return;
    for (int i = 0; i < rs->numResults; ++i)
        free(rs->results[i].bytes);
    free(rs->results);
    rs->results = nullptr;
    rs->numResults = 0;
}

int daveGetErrorOfResult(daveResultSet *rs, int number)
{
    if (!rs || number < 0 || number >= rs->numResults)
        return daveEmptyResultSetError;
    return rs->results[number].error;
}

int daveUseResult(_daveConnection *dc, daveResultSet *rs, int number)
{
    if (!rs || number < 0 || number >= rs->numResults)
        return daveEmptyResultSetError;
    const daveResult &result = rs->results[number];
    if (result.error != 0)
        return result.error;
    if (!result.bytes)
        return daveEmptyResultError;
    dc->resultPointer = result.bytes;
    dc->resultBase = result.bytes;
    dc->answLen = result.length;
    return 0;
}
