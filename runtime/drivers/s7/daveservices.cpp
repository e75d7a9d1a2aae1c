// The user-data services (system state lists, the PLC clock) and the job
// services that start and stop the PLC. No driver calls them; they share
// the PDU building and the reply checks of the read and write services.
#include "nodave.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {

const int userDataGroupSzl = 4;
const int userDataGroupClock = 7;
// A PLC that keeps saying "more follows" is not followed for ever.
const int maximumFollowUps = 256;

int readWord(const uc *b)
{
    return (b[0] << 8) | b[1];
}

void prepare(_daveConnection *dc, PDU *p, int type)
{
    p->header = dc->msgOut + dc->PDUstartO;
    p->room = daveMaxRawLen - dc->PDUstartO;
    _daveInitPDUheader(p, type);
}

// The parameter part of a first user-data request.
int userDataRequest(_daveConnection *dc, PDU *reply, int group, int subfunction, const uc *data, int dataLength)
{
    const uc param[] = {0x00, 0x01, 0x12, 0x04, 0x11, uc(0x40 + group), uc(subfunction), 0x00};
    return daveBuildAndSendPDU(dc, reply, param, sizeof param, data, dataLength);
}

// Whether a user-data reply says that more parts follow.
bool moreFollows(const PDU &reply)
{
    return reply.plen >= 10 && reply.param[9] != 0;
}

int jobService(_daveConnection *dc, const uc *param, int length)
{
    PDU request;
    prepare(dc, &request, daveMsgJob);
    int result = _daveAddParam(&request, param, static_cast<unsigned short>(length));
    if (result == 0)
        result = _daveExchange(dc, &request);
    PDU reply;
    return result != 0 ? result : _daveSetupReceivedPDU(dc, &reply);
}

void keepResult(_daveConnection *dc, const PDU &reply)
{
    dc->answLen = reply.udlen;
    dc->resultPointer = reply.udata;
    dc->resultBase = reply.udata;
}

} // namespace

int _daveTestPGReadResult(PDU *p)
{
    if (p->plen < 1 || p->param[0] != 0)
        return daveResUnexpectedFunc;
    if (p->plen == 12 && readWord(p->param + 10) != 0)
        return readWord(p->param + 10);
    return _daveTestResultData(p);
}

int daveBuildAndSendPDU(_daveConnection *dc, PDU *reply, const uc *param, int paramLength, const uc *data,
                        int dataLength)
{
    PDU request;
    prepare(dc, &request, daveMsgUserData);
    int result = _daveAddParam(&request, param, static_cast<unsigned short>(paramLength));
    if (result == 0 && data) {
        result = _daveAddUserData(&request, data, dataLength);
    } else if (result == 0 && dataLength != 0) {
        const uc noData[] = {0x0A, 0x00, 0x00, 0x00};
        result = _daveAddData(&request, noData, sizeof noData);
    }
    if (result == 0)
        result = _daveExchange(dc, &request);
    if (result == 0)
        result = _daveSetupReceivedPDU(dc, reply);
    return result != 0 ? result : _daveTestPGReadResult(reply);
}

int daveReadSZL(_daveConnection *dc, int id, int index, void *buffer, int size)
{
    dc->answLen = 0;
    const uc request[] = {uc(id >> 8), uc(id), uc(index >> 8), uc(index)};
    PDU reply;
    int result = userDataRequest(dc, &reply, userDataGroupSzl, 1, request, sizeof request);
    const uc sequence = result == 0 && reply.plen >= 8 ? reply.param[7] : 0;
    int total = 0;
    for (int followUps = 0; result == 0; ++followUps) {
        if (buffer && reply.udlen > 0 && total < size)
            memcpy(static_cast<uc *>(buffer) + total, reply.udata, std::min(reply.udlen, size - total));
        total += reply.udlen;
        keepResult(dc, reply);
        if (!moreFollows(reply) || followUps == maximumFollowUps)
            break;
        const uc next[] = {0x00, 0x01, 0x12, 0x08, 0x12, uc(0x40 + userDataGroupSzl), 0x01, sequence,
                           0x00, 0x00, 0x00, 0x00};
        result = daveBuildAndSendPDU(dc, &reply, next, sizeof next, nullptr, 4);
    }
    dc->answLen = total;
    return result;
}

int daveGetOrderCode(_daveConnection *dc, char *buffer)
{
    uc list[daveMaxRawLen];
    const int result = daveReadSZL(dc, 0x0111, 1, list, sizeof list);
    if (result != 0)
        return result;
    // The order number lies at offset 10 of the list, 20 characters and a blank.
    if (daveGetAnswLen(dc) < 10 + 21)
        return daveResCPUNoData;
    memcpy(buffer, list + 10, 21);
    buffer[21] = 0;
    return 0;
}

int daveReadPLCTime(_daveConnection *dc)
{
    PDU reply;
    const int result = userDataRequest(dc, &reply, userDataGroupClock, 1, nullptr, 4);
    if (result == 0)
        keepResult(dc, reply);
    return result;
}

int daveSetPLCTime(_daveConnection *dc, const uc *ts)
{
    PDU reply;
    int result = userDataRequest(dc, &reply, userDataGroupClock, 2, ts, 10);
    // The PLC acknowledges a set clock with "no data" (0A 00 00 00): done.
    if (result == daveResItemNotAvailable && reply.dlen == 4 && readWord(reply.data + 2) == 0)
        result = 0;
    if (result == 0)
        keepResult(dc, reply);
    return result;
}

int daveSetPLCTimeToSystime(_daveConnection *dc)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    const int microseconds = time.msec() * 1000;
    const uc ts[] = {0x00,
                     0x19,
                     daveToBCD(uc(date.year() % 100)),
                     daveToBCD(uc(date.month())),
                     daveToBCD(uc(date.day())),
                     daveToBCD(uc(time.hour())),
                     daveToBCD(uc(time.minute())),
                     daveToBCD(uc(time.second())),
                     daveToBCD(uc(microseconds / 10000)),
                     daveToBCD(uc(microseconds / 100 % 100))};
    return daveSetPLCTime(dc, ts);
}

int daveStart(_daveConnection *dc)
{
    const uc param[] = {0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFD, 0x00, 0x00,
                        0x09, 'P',  '_',  'P',  'R',  'O',  'G',  'R',  'A',  'M'};
    return jobService(dc, param, sizeof param);
}

int daveStop(_daveConnection *dc)
{
    const uc param[] = {0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 'P', '_', 'P', 'R', 'O', 'G', 'R', 'A', 'M'};
    return jobService(dc, param, sizeof param);
}

int daveCopyRAMtoROM(_daveConnection *dc)
{
    const uc param[] = {0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFD, 0x00,
                        0x02, 0x45, 0x50, 0x05, '_',  'M',  'O',  'D',  'U'};
    return jobService(dc, param, sizeof param);
}
