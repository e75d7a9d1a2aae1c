// The S7 PDU: building requests in place in a connection's send buffer,
// decoding replies in place in its receive buffer, and the read, write and
// setup-communication services on top. Every length taken from a reply is
// checked against the bytes that arrived before it is used; every request
// is checked against the room of the send buffer before it grows.
#include "nodave.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const int variableItemLength = 12;
const int dataItemHeaderLength = 4;

int readWord(const uc *b)
{
    return (b[0] << 8) | b[1];
}

void writeWord(uc *b, int value)
{
    b[0] = uc(value >> 8);
    b[1] = uc(value);
}

bool isTimerOrCounter(int area)
{
    return area >= daveCounter && area <= daveTimer200;
}

bool isAnalog200(int area)
{
    return area == daveAnaIn || area == daveAnaOut;
}

bool isReply(int type)
{
    return type == daveMsgAck || type == daveMsgAckData;
}

int used(const PDU *p)
{
    return p->hlen + p->plen + p->dlen;
}

bool fits(const PDU *p, int extra)
{
    return extra >= 0 && used(p) + extra <= p->room;
}

// The fields of a variable item are 16 bits (count, DB) and 24 bits
// (address) wide: anything larger would address other memory.
bool itemFieldsFit(int DB, int address, int count)
{
    return DB >= 0 && DB <= 0xFFFF && address >= 0 && address <= 0xFFFFFF && count >= 0 && count <= 0xFFFF;
}

void prepareRequest(_daveConnection *dc, PDU *p, uc function)
{
    p->header = dc->msgOut + dc->PDUstartO;
    p->room = daveMaxRawLen - dc->PDUstartO;
    _daveInitPDUheader(p, daveMsgJob);
    const uc param[] = {function, 0};
    _daveAddParam(p, param, sizeof param);
}

// The bytes of a data item's payload, by its transport size; -1 for a
// transport size that has no length rule.
int itemPayloadLength(uc transportSize, int lengthField)
{
    switch (transportSize) {
    case 4: return lengthField / 8;
    case 3:
    case 9: return lengthField;
    default: return -1;
    }
}

void clearResult(_daveConnection *dc)
{
    dc->answLen = 0;
    dc->resultPointer = nullptr;
    dc->resultBase = nullptr;
}

int exchangeAndDecode(_daveConnection *dc, PDU *request, PDU *reply)
{
    int result = _daveExchange(dc, request);
    if (result == 0)
        result = _daveSetupReceivedPDU(dc, reply);
    return result;
}

// One request of a splitting transfer at a time: `chunk` is the largest a
// PDU of the negotiated length carries.
template<typename Transfer>
int transferInChunks(_daveConnection *dc, int start, int count, int chunkOverhead, Transfer transfer)
{
    if (count <= 0)
        return daveResInvalidLength;
    const int largest = dc->maxPDUlength - chunkOverhead - 1;
    if (largest < 1)
        return daveResCannotEvaluatePDU; // a PDU length that carries no data
    int result = 0;
    for (int done = 0; done < count && result == 0;) {
        const int remaining = count - done;
        const int chunk = remaining < largest + 1 ? remaining : largest;
        result = transfer(start + done, chunk, done);
        done += chunk;
    }
    return result;
}

} // namespace

PDU *daveNewPDU()
{
    return static_cast<PDU *>(calloc(1, sizeof(PDU)));
}

void daveFillVarItem(uc *item, int transportSize, int count, int DB, int area, int address)
{
    item[0] = 0x12;
    item[1] = 0x0A;
    item[2] = 0x10;
    item[3] = uc(transportSize);
    writeWord(item + 4, count);
    writeWord(item + 6, DB);
    item[8] = uc(area);
    item[9] = uc(address >> 16);
    item[10] = uc(address >> 8);
    item[11] = uc(address);
}

void _daveInitPDUheader(PDU *p, int type)
{
    memset(p->header, 0, 12);
    p->header[0] = 0x32;
    p->header[1] = uc(type);
    p->hlen = isReply(type) ? 12 : 10;
    p->param = p->header + p->hlen;
    p->plen = 0;
    p->dlen = 0;
    p->udlen = 0;
    p->data = nullptr;
    p->udata = nullptr;
}

int _daveAddParam(PDU *p, const uc *bytes, unsigned short length)
{
    if (p->hlen + length > p->room)
        return daveResRequestTooLong;
    memcpy(p->param, bytes, length);
    p->plen = length;
    p->dlen = 0;
    writeWord(p->header + 6, p->plen);
    writeWord(p->header + 8, 0);
    p->data = p->param + p->plen;
    return 0;
}

int _daveAddData(PDU *p, const void *bytes, int length)
{
    if (!fits(p, length))
        return daveResRequestTooLong;
    memcpy(p->data + p->dlen, bytes, length);
    p->dlen += length;
    writeWord(p->header + 8, p->dlen);
    return 0;
}

int _daveAddValue(PDU *p, const void *bytes, int length)
{
    // The value belongs to the data item whose 4-byte header ends the data part.
    if (p->dlen < dataItemHeaderLength || !fits(p, length))
        return daveResRequestTooLong;
    uc *itemHeader = p->data + p->dlen - dataItemHeaderLength;
    int lengthField = readWord(itemHeader + 2);
    switch (itemHeader[1]) {
    case 4: lengthField += length * 8; break;
    case 3:
    case 9: lengthField += length; break;
    default: break;
    }
    writeWord(itemHeader + 2, lengthField);
    if (!p->udata)
        p->udata = p->data + dataItemHeaderLength;
    p->udlen += length;
    return _daveAddData(p, bytes, length);
}

int _daveAddUserData(PDU *p, const uc *bytes, int length)
{
    if (p->dlen == 0) {
        const uc header[] = {0xFF, 0x09, 0x00, 0x00};
        if (!fits(p, dataItemHeaderLength + length))
            return daveResRequestTooLong;
        _daveAddData(p, header, sizeof header);
    }
    return _daveAddValue(p, bytes, length);
}

void davePrepareReadRequest(_daveConnection *dc, PDU *p)
{
    prepareRequest(dc, p, daveFuncRead);
}

void davePrepareWriteRequest(_daveConnection *dc, PDU *p)
{
    prepareRequest(dc, p, daveFuncWrite);
}

int daveAddToReadRequest(PDU *p, int area, int DB, int start, int count, int isBit)
{
    int transportSize = 2;
    int address = start * 8;
    if (isTimerOrCounter(area)) {
        transportSize = area;
        address = start;
    } else if (isAnalog200(area)) {
        transportSize = 4;
    } else if (isBit) {
        transportSize = 1;
        address = start;
    }
    if (start < 0 || start > 0xFFFFFF || !itemFieldsFit(DB, address, count))
        return daveAddressOutOfRange;
    if (p->dlen != 0 || !fits(p, variableItemLength))
        return daveResRequestTooLong;
    daveFillVarItem(p->param + p->plen, transportSize, count, DB, area, address);
    p->param[1]++;
    p->plen += variableItemLength;
    writeWord(p->header + 6, p->plen);
    p->data = p->param + p->plen;
    p->dlen = 0;
    writeWord(p->header + 8, 0);
    return 0;
}

int daveAddVarToReadRequest(PDU *p, int area, int DB, int start, int count)
{
    return daveAddToReadRequest(p, area, DB, start, count, 0);
}

int daveAddBitVarToReadRequest(PDU *p, int area, int DB, int start, int count)
{
    return daveAddToReadRequest(p, area, DB, start, count, 1);
}

int daveAddToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value,
                          const uc *dataHeader, int dataHeaderLength, const uc *item, int itemLength)
{
    if (itemLength != variableItemLength || dataHeaderLength != dataItemHeaderLength || byteCount < 0)
        return daveResRequestTooLong;
    int count = byteCount;
    int transportSize = item[3];
    if (isTimerOrCounter(area)) {
        transportSize = area;
        count = (byteCount + 1) / 2;
    } else if (isAnalog200(area)) {
        transportSize = 4;
        count = (byteCount + 1) / 2;
    }
    if (!itemFieldsFit(DB, start, count))
        return daveAddressOutOfRange;
    uc filled[variableItemLength];
    daveFillVarItem(filled, transportSize, count, DB, area, start);

    const int fill = p->dlen % 2;
    if (!fits(p, itemLength + fill + dataHeaderLength + byteCount))
        return daveResRequestTooLong;
    if (fill)
        _daveAddData(p, dataHeader, 1);
    p->param[1]++;
    memmove(p->data + itemLength, p->data, p->dlen);
    memcpy(p->param + p->plen, filled, itemLength);
    p->plen += itemLength;
    writeWord(p->header + 6, p->plen);
    p->data = p->param + p->plen;
    if (p->udata)
        p->udata += itemLength;
    _daveAddData(p, dataHeader, dataHeaderLength);
    return _daveAddValue(p, value, byteCount);
}

int daveAddVarToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value)
{
    const uc item[] = {0x12, 0x0A, 0x10, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
    const bool counted = area == daveCounter || area == daveTimer;
    const uc dataHeader[] = {0x00, uc(counted ? 0x09 : 0x04), 0x00, 0x00};
    if (start < 0 || (!counted && start > 0xFFFFFF / 8))
        return daveAddressOutOfRange;
    return daveAddToWriteRequest(p, area, DB, counted ? start : start * 8, byteCount, value, dataHeader,
                                 sizeof dataHeader, item, sizeof item);
}

int daveAddBitVarToWriteRequest(PDU *p, int area, int DB, int start, int byteCount, const void *value)
{
    const uc item[] = {0x12, 0x0A, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    const uc dataHeader[] = {0x00, 0x03, 0x00, 0x00};
    return daveAddToWriteRequest(p, area, DB, start, byteCount, value, dataHeader, sizeof dataHeader, item,
                                 sizeof item);
}

int _daveSetupReceivedPDU(_daveConnection *dc, PDU *p)
{
    p->header = dc->msgIn + dc->PDUstartI;
    p->room = 0;
    p->hlen = 10;
    p->plen = 0;
    p->dlen = 0;
    p->udata = nullptr;
    p->udlen = 0;
    p->param = p->header + p->hlen;
    p->data = p->param;
    const int received = std::min(dc->msgInLength, int(daveMaxRawLen)) - dc->PDUstartI;
    if (received < 10 || p->header[0] != 0x32)
        return daveResCannotEvaluatePDU;
    const int type = p->header[1];
    const int hlen = isReply(type) ? 12 : 10;
    const int plen = readWord(p->header + 6);
    const int dlen = readWord(p->header + 8);
    if (hlen + plen + dlen > received)
        return daveResCannotEvaluatePDU; // the header claims more than arrived
    p->hlen = hlen;
    p->plen = plen;
    p->dlen = dlen;
    p->param = p->header + hlen;
    p->data = p->param + plen;
    return daveGetPDUerror(p);
}

int _daveTestReadResult(PDU *p)
{
    if (p->plen < 1 || p->param[0] != daveFuncRead)
        return daveResUnexpectedFunc;
    return _daveTestResultData(p);
}

int _daveTestResultData(PDU *p)
{
    if (p->dlen < 1)
        return daveResCPUNoData;
    const int returnCode = p->data[0];
    if (returnCode != 0xFF || p->dlen < 5)
        return returnCode;
    const int length = itemPayloadLength(p->data[1], readWord(p->data + 2));
    if (length < 0)
        return daveResUnknownDataUnitSize;
    if (length > p->dlen - dataItemHeaderLength)
        return daveResCannotEvaluatePDU;
    p->udata = p->data + dataItemHeaderLength;
    p->udlen = length;
    return 0;
}

int _daveTestWriteResult(PDU *p)
{
    if (p->plen < 1 || p->param[0] != daveFuncWrite)
        return daveResUnexpectedFunc;
    if (p->dlen < 1)
        return daveResCannotEvaluatePDU;
    return p->data[0] == 0xFF ? 0 : p->data[0];
}

bool daveIsItemRefusal(int code)
{
    switch (code) {
    case daveResNoPeripheralAtAddress:
    case daveResItemNotAvailable200:
    case daveAddressOutOfRange:
    case daveResMultipleBitsNotSupported:
    case daveWriteDataSizeMismatch:
    case daveResItemNotAvailable:
    case 0x8103: // object access not allowed
    case 0x8105: // invalid address
    case 0x8106: // data type not supported
    case 0x8107: // data type not consistent
    case 0x810A: // object does not exist
    case 0x8702: // address invalid
        return true;
    default:
        return false;
    }
}

int daveGetPDUerror(PDU *p)
{
    return isReply(p->header[1]) ? readWord(p->header + 10) : 0;
}

int _daveExchange(_daveConnection *dc, PDU *p)
{
    if (p->header[4] == 0 && p->header[5] == 0) {
        dc->PDUnumber++;
        writeWord(p->header + 4, dc->PDUnumber & 0xFFFF);
    }
    return dc->iface->exchange(dc, p);
}

namespace {

// One item read; at most `room` bytes of its data go into the buffer.
int readOneItem(_daveConnection *dc, int area, int DB, int start, int count, int isBit, int room, void *buffer)
{
    clearResult(dc);
    PDU request;
    davePrepareReadRequest(dc, &request);
    int result = daveAddToReadRequest(&request, area, DB, start, count, isBit);
    if (result != 0)
        return result;
    PDU reply;
    result = exchangeAndDecode(dc, &request, &reply);
    if (result == 0)
        result = _daveTestReadResult(&reply);
    if (result != 0)
        return result;
    if (reply.udlen == 0)
        return daveResCPUNoData;
    if (buffer)
        memcpy(buffer, reply.udata, std::min(reply.udlen, room));
    dc->answLen = reply.udlen;
    dc->resultPointer = reply.udata;
    dc->resultBase = reply.udata;
    return 0;
}

} // namespace

#ifndef DAVE_TRANSPORT_AS511
// The S5 build reads and writes S5 memory instead.
int daveReadBytes(_daveConnection *dc, int area, int DB, int start, int count, void *buffer)
{
    // Two bytes a timer or counter.
    const int elements = area == daveTimer || area == daveCounter ? count / 2 : count;
    return readOneItem(dc, area, DB, start, elements, 0, count, buffer);
}

#endif

int daveReadBits(_daveConnection *dc, int area, int DB, int start, int count, void *buffer)
{
    // One byte a bit at most: the caller's buffer holds `count` of them.
    return readOneItem(dc, area, DB, start, count, 1, count, buffer);
}

namespace {

int writeWith(_daveConnection *dc, int (*addItem)(PDU *, int, int, int, int, const void *), int area, int DB,
              int start, int count, const void *buffer)
{
    PDU request;
    davePrepareWriteRequest(dc, &request);
    int result = addItem(&request, area, DB, start, count, buffer);
    if (result != 0)
        return result;
    PDU reply;
    result = exchangeAndDecode(dc, &request, &reply);
    return result != 0 ? result : _daveTestWriteResult(&reply);
}

} // namespace

#ifndef DAVE_TRANSPORT_AS511
int daveWriteBytes(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer)
{
    return writeWith(dc, daveAddVarToWriteRequest, area, DB, start, count, buffer);
}

#endif

int daveWriteBits(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer)
{
    return writeWith(dc, daveAddBitVarToWriteRequest, area, DB, start, count, buffer);
}

int daveSetBit(_daveConnection *dc, int area, int DB, int byteAddress, int bitAddress)
{
    const uc one = 1;
    return daveWriteBits(dc, area, DB, byteAddress * 8 + bitAddress, 1, &one);
}

int daveClrBit(_daveConnection *dc, int area, int DB, int byteAddress, int bitAddress)
{
    const uc zero = 0;
    return daveWriteBits(dc, area, DB, byteAddress * 8 + bitAddress, 1, &zero);
}

int daveReadManyBytes(_daveConnection *dc, int area, int DB, int start, int count, void *buffer)
{
    if (!buffer)
        return daveResNoBuffer;
    auto *bytes = static_cast<uc *>(buffer);
    return transferInChunks(dc, start, count, 17, [&](int chunkStart, int chunk, int done) {
        const int result = daveReadBytes(dc, area, DB, chunkStart, chunk, bytes + done);
        // A chunk that came back short would leave a hole in the caller's buffer.
        return result == 0 && dc->answLen < chunk ? daveResShortPacket : result;
    });
}

int daveWriteManyBytes(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer)
{
    if (!buffer)
        return daveResNoBuffer;
    const auto *bytes = static_cast<const uc *>(buffer);
    return transferInChunks(dc, start, count, 27, [&](int chunkStart, int chunk, int done) {
        return daveWriteBytes(dc, area, DB, chunkStart, chunk, bytes + done);
    });
}

int daveExecReadRequest(_daveConnection *dc, PDU *p, daveResultSet *rs)
{
    PDU reply;
    int result = exchangeAndDecode(dc, p, &reply);
    if (result == 0)
        result = _daveTestReadResult(&reply);
    if (result != 0 || !rs)
        return result;
    if (reply.plen < 2)
        return daveResCannotEvaluatePDU;
    const int count = reply.param[1];
    auto *results = static_cast<daveResult *>(calloc(count ? count : 1, sizeof(daveResult)));
    if (!results)
        return daveResNoBuffer;
    const uc *item = reply.data;
    int remaining = reply.dlen;
    for (int i = 0; i < count; ++i) {
        daveResult &r = results[i];
        if (remaining < dataItemHeaderLength) {
            r.error = daveResCannotEvaluatePDU; // the reply holds fewer items than it counts
            continue;
        }
        const int returnCode = item[0];
        if (returnCode != 0xFF) {
            r.error = returnCode;
            item += dataItemHeaderLength;
            remaining -= dataItemHeaderLength;
            continue;
        }
        int length = readWord(item + 2);
        if (item[1] == 4)
            length /= 8;
        if (length > remaining - dataItemHeaderLength) {
            r.error = daveResCannotEvaluatePDU;
            remaining = 0;
            continue;
        }
        r.length = length;
        if (length > 0) {
            r.bytes = static_cast<uc *>(malloc(length));
            if (r.bytes)
                memcpy(r.bytes, item + dataItemHeaderLength, length);
        }
        const int step = std::min(remaining, dataItemHeaderLength + length + length % 2);
        item += step;
        remaining -= step;
    }
    rs->numResults = count;
    rs->results = results;
    return 0;
}

int daveExecWriteRequest(_daveConnection *dc, PDU *p, daveResultSet *rs)
{
    PDU reply;
    int result = exchangeAndDecode(dc, p, &reply);
    if (result == 0 && (reply.plen < 2 || reply.param[0] != daveFuncWrite))
        result = daveResUnexpectedFunc;
    if (result != 0 || !rs)
        return result;
    const int count = reply.param[1];
    auto *results = static_cast<daveResult *>(calloc(count ? count : 1, sizeof(daveResult)));
    if (!results)
        return daveResNoBuffer;
    for (int i = 0; i < count; ++i) {
        if (i >= reply.dlen) {
            results[i].error = daveResCannotEvaluatePDU;
            continue;
        }
        switch (reply.data[i]) {
        case 0xFF: results[i].error = 0; break;
        case 0x03: results[i].error = daveResItemNotAvailable; break;
        case 0x05:
        case 0x07:
        case 0x0A: results[i].error = reply.data[i]; break;
        default: results[i].error = daveUnknownError; break;
        }
    }
    rs->numResults = count;
    rs->results = results;
    return 0;
}

int _daveNegPDUlengthRequest(_daveConnection *dc, PDU *p)
{
    const uc setup[] = {daveFuncSetup, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0};
    p->header = dc->msgOut + dc->PDUstartO;
    p->room = daveMaxRawLen - dc->PDUstartO;
    _daveInitPDUheader(p, daveMsgJob);
    _daveAddParam(p, setup, sizeof setup);
    PDU reply;
    const int result = exchangeAndDecode(dc, p, &reply);
    if (result != 0)
        return result;
    if (reply.plen < 8 || reply.param[0] != daveFuncSetup)
        return daveResCannotEvaluatePDU;
    const int granted = readWord(reply.param + 6);
    if (granted < dc->maxPDUlength)
        dc->maxPDUlength = granted;
    return 0;
}

const char *daveAreaName(uc area)
{
    switch (area) {
    case daveSysInfo: return "System info mem.area of 200 family";
    case daveSysFlags: return "System flags of 200 family";
    case daveAnaIn: return "analog inputs of 200 family";
    case daveAnaOut: return "analog outputs of 200 family";
    case daveCounter: return "S7 counters";
    case daveTimer: return "S7 timers";
    case daveCounter200: return "IEC counters";
    case daveTimer200: return "IEC timers";
    case daveP: return "Peripheral I/O";
    case daveInputs: return "Inputs";
    case daveOutputs: return "Outputs";
    case daveFlags: return "Flags";
    case daveDB: return "DB";
    case daveDI: return "DI (instance data)";
    case daveLocal: return "local data";
    case daveV: return "caller's local data";
    default: return "unknown area!";
    }
}

const char *daveBlockName(uc blockType)
{
    switch (blockType) {
    case 0x38: return "OB";
    case 0x41: return "DB";
    case 0x42: return "SDB";
    case 0x43: return "FC";
    case 0x44: return "SFC";
    case 0x45: return "FB";
    case 0x46: return "SFB";
    default: return "unknown block type!";
    }
}
