// The AS511 transport: one exchange primitive over the device channel, and
// the connect sequence that learns where the S5 keeps its areas.
#include "abstractdeviceinterface.h"
#include "daves5.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const uc STX = 0x02;
const uc ETX = 0x03;
const uc EOT = 0x04;
const uc ACK = 0x06;
const uc DLE = 0x10;

const unsigned short dleAck[] = {DLE, ACK};
const unsigned short requestAccepted[] = {0x16, DLE, ETX};
const unsigned short endAccepted[] = {0x12, DLE, ETX};

// Reads `count` bytes and compares them with `pattern`; a short read is a
// mismatch like a wrong byte.
bool expect(_daveInterface *di, const unsigned short *pattern, int count)
{
    uc bytes[3] = {};
    return _daveReadChars2(di, bytes, count) == count && _daveMemcmp(pattern, bytes, unsigned(count)) == 0;
}

bool expectDleAck(_daveInterface *di)
{
    return expect(di, dleAck, 2);
}

// Whether the bytes end with DLE ETX whose DLE is no half of a doubled data
// 0x10: the run of 0x10 in front of the ETX is odd.
bool endsWithDleEtx(const uc *bytes, int length)
{
    if (length < 2 || bytes[length - 1] != ETX)
        return false;
    int dles = 0;
    for (int i = length - 2; i >= 0 && bytes[i] == DLE; --i)
        ++dles;
    return dles % 2 == 1;
}

// Collects an S5 frame into the receive buffer and takes its DLE pairs out.
int receiveFrame(_daveConnection *dc)
{
    _daveInterface *di = dc->iface;
    _daveReadSingle(di); // the S5's STX
    _daveSendDLEACK(di);
    int received = 0;
    while (received < daveMaxRawLen) {
        const int got = di->channel->readSome(reinterpret_cast<char *>(dc->msgIn) + received,
                                              daveMaxRawLen - received);
        if (got <= 0)
            break;
        received += got;
        if (endsWithDleEtx(dc->msgIn, received))
            break;
    }
    dc->msgInLength = received;
    if (received < 2 || !endsWithDleEtx(dc->msgIn, received))
        return -4;
    if (_daveDLEDeDup(dc, dc->msgIn, received) != 0)
        return -3;
    _daveSendDLEACK(di);
    return 0;
}

// The second panel frame of a load (function 0x08).
int loadRest(_daveConnection *dc, const uc *data, int length)
{
    if (dc->msgIn[0] != 0x09)
        return -5;
    _daveSendSingle(dc->iface, STX);
    if (!expectDleAck(dc->iface))
        return -6;
    if (_daveSendWithDLEDup(dc->iface, data + 4, length - 4) != 0)
        return -1;
    return expectDleAck(dc->iface) ? 0 : -7;
}

int readBigEndian16(const uc *b)
{
    return (b[0] << 8) | b[1];
}

} // namespace

int _daveSendDLEACK(_daveInterface *di)
{
    char ack[2] = {char(DLE), char(ACK)};
    return di->channel->write(ack, 2) == 2 ? 0 : -1;
}

int _daveAS511FrameLength(const uc *data, int length)
{
    int frame = length + 2;
    for (int i = 0; i < length; ++i)
        frame += data[i] == DLE ? 1 : 0;
    return frame;
}

int _daveSendWithDLEDup(_daveInterface *di, const uc *data, int length)
{
    if (length < 0 || _daveAS511FrameLength(data, length) > daveS5MaxBytes)
        return -1;
    uc frame[daveS5MaxBytes];
    int n = 0;
    for (int i = 0; i < length; ++i) {
        frame[n++] = data[i];
        if (data[i] == DLE)
            frame[n++] = DLE;
    }
    frame[n++] = DLE;
    frame[n++] = EOT;
    di->channel->write(reinterpret_cast<char *>(frame), n);
    return 0;
}

int _daveDLEDeDup(_daveConnection *dc, const uc *frame, int length)
{
    uc *out = dc->msgIn;
    if (length <= 2) {
        memmove(out, frame, size_t(length > 0 ? length : 0));
        dc->answLen = 2;
        return 0;
    }
    // The doubling lies in the data before the closing DLE ETX: a 0x10
    // whose partner would be that DLE is not doubled. Writing never
    // overtakes reading, so the frame may lie in the receive buffer.
    const int data = length - 2;
    int n = 0;
    for (int i = 0; i < data; ++i) {
        out[n++] = frame[i];
        if (frame[i] != DLE)
            continue;
        if (i + 1 >= data || frame[i + 1] != DLE)
            return -1;
        ++i;
    }
    out[n++] = frame[data];
    out[n++] = frame[data + 1];
    dc->answLen = n;
    return 0;
}

int _daveReqTrans(_daveConnection *dc, uc functionCode)
{
    _daveInterface *di = dc->iface;
    _daveSendSingle(di, STX);
    if (!expectDleAck(di))
        return -1;
    _daveSendSingle(di, functionCode);
    uc stx = 0;
    if (_daveReadChars2(di, &stx, 1) != 1 || stx != STX)
        return -2;
    _daveSendDLEACK(di);
    if (!expect(di, requestAccepted, 3))
        return -3;
    _daveSendDLEACK(di);
    return 0;
}

int _daveEndTrans(_daveConnection *dc)
{
    _daveInterface *di = dc->iface;
    _daveReadSingle(di); // the S5's STX
    _daveSendDLEACK(di);
    if (!expect(di, endAccepted, 3))
        return -2;
    _daveSendDLEACK(di);
    return 0;
}

int _daveExchangeAS511(_daveConnection *dc, const uc *data, int length, int, int functionCode)
{
    const int firstLength = functionCode == daveS5FuncLoad ? std::min(4, length) : length;
    // A frame that does not fit is refused before the transaction opens.
    if (_daveAS511FrameLength(data, firstLength) > daveS5MaxBytes
        || (functionCode == daveS5FuncLoad && length > 4
            && _daveAS511FrameLength(data + 4, length - 4) > daveS5MaxBytes))
        return -1;
    int result = _daveReqTrans(dc, uc(functionCode));
    if (result != 0)
        return result - 10;
    _daveSendWithDLEDup(dc->iface, data, firstLength);
    if (!expectDleAck(dc->iface))
        return -1;
    const bool answers = functionCode != daveS5FuncWrite && functionCode != daveS5FuncCompress
                         && functionCode != daveS5FuncRun;
    if (answers) {
        dc->answLen = 0;
        result = receiveFrame(dc);
        if (result == 0 && functionCode == daveS5FuncLoad)
            result = loadRest(dc, data, length);
        if (result != 0)
            return result;
    }
    result = _daveEndTrans(dc);
    return result != 0 ? result - 30 : 0;
}

int _daveConnectPLCAS511(_daveConnection *dc)
{
    dc->maxPDUlength = 240;
    // The blocks of an earlier connection may lie elsewhere now.
    ClearDBAreaInfoCache(dc);
    free(dc->areaStarts);
    dc->areaStarts = static_cast<_daveS5AreaStarts *>(calloc(1, sizeof(_daveS5AreaStarts)));
    if (!dc->areaStarts)
        return -1;
    const int result = _daveExchangeAS511(dc, nullptr, 0, 0, daveS5FuncSystemParameters);
    if (result != 0)
        return result - 10;
    if (dc->answLen < daveS5SystemParametersLength)
        return -2;
    const uc *b = dc->msgIn;
    _daveS5AreaStarts *starts = dc->areaStarts;
    starts->inputs = readBigEndian16(b + 5);
    starts->outputs = readBigEndian16(b + 7);
    starts->flags = readBigEndian16(b + 9);
    starts->timers = readBigEndian16(b + 11);
    starts->counters = readBigEndian16(b + 13);
    starts->systemData = readBigEndian16(b + 15);
    starts->unused = 0;
    return 0;
}

int _daveDisconnectPLCAS511(_daveConnection *dc)
{
    ClearDBAreaInfoCache(dc);
    free(dc->areaStarts);
    dc->areaStarts = nullptr;
    return 0;
}

int _daveFakeExchangeAS511(_daveConnection *, PDU *)
{
    return daveResNotSupportedForS5;
}
