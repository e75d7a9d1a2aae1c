// The S5 services on the AS511 transport: data-block addresses and their
// cache, byte reads and writes of every S5 area, and taking the answer in
// the layouts the S5 keeps its areas in.
#include "daves5.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

// S5 memory addresses are 16 bits wide.
const int largestAddress = 0xFFFF;

struct DBAreaCache
{
    std::mutex mutex;
    std::map<std::pair<const _daveConnection *, uc>, _daveS5AreaInfo> entries;
};

DBAreaCache &dbAreaCache()
{
    static DBAreaCache cache;
    return cache;
}

int readBigEndian16(const uc *b)
{
    return (b[0] << 8) | b[1];
}

// The start address of an area, for a data block from the cache or the
// S5; -1 for an area the services do not know or a connection that has
// not learned the area starts.
int findAreaStart(_daveConnection *dc, uc area, uc blockNumber, int &start, int *dataLength)
{
    if (area == daveS5RawMemory) {
        start = 0;
        return 0;
    }
    const _daveS5AreaStarts *starts = dc->areaStarts;
    if (!starts)
        return -1;
    switch (area) {
    case daveCounter: start = starts->counters; return 0;
    case daveTimer: start = starts->timers; return 0;
    case daveInputs: start = starts->inputs; return 0;
    case daveOutputs: start = starts->outputs; return 0;
    case daveFlags: start = starts->flags; return 0;
    case daveS5SystemData: start = starts->systemData; return 0;
    case daveDB: break;
    default: return -1;
    }
    _daveS5AreaInfo info{};
    if (!GetDBAreaInfoFromCache(dc, blockNumber, info)) {
        const int result = _daveReadS5BlockAddress(dc, area, blockNumber, &info);
        if (result != 0)
            return result - 50;
        InsertDBAreaInfoToCache(dc, blockNumber, info);
    }
    start = info.start;
    if (dataLength)
        *dataLength = info.length;
    return 0;
}

bool rangeFits(int first, int count)
{
    return count >= 1 && count <= daveS5MaxBytes && first >= 0 && first + count - 1 <= largestAddress;
}

// A failed access may mean the block is no longer where the cache says.
int forgetBlockOnFailure(_daveConnection *dc, uc area, uc blockNumber, int result)
{
    if (result != 0 && area == daveDB)
        RemoveDBAreaInfoFromCache(dc, blockNumber);
    return result;
}

const uc *receiveEnd(const _daveConnection *dc)
{
    return dc->msgIn + daveMaxRawLen;
}

} // namespace

int areaFromBlockType(int area)
{
    switch (area) {
    case 0x01:
    case 0x41:
    case daveDB: return 1;
    case 0x08:
    case 0x45: return 8;
    case 0x10:
    case 0x38: return 16;
    default: return area;
    }
}

int _daveIsS5BlockArea(uc area)
{
    switch (area) {
    case 2:
    case 4:
    case 5:
    case 8:
    case 12:
    case 16: return 0;
    default: return -1;
    }
}

int _daveIsS5DBlockArea(uc area)
{
    return area == daveDB ? 0 : -1;
}

int _daveReadS5BlockAddress(_daveConnection *dc, uc area, uc blockNumber, _daveS5AreaInfo *info)
{
    const uc type = uc(areaFromBlockType(area));
    const uc request[2] = {type, blockNumber};
    const int result = _daveExchangeAS511(dc, request, 2, 0, daveS5FuncBlockAddress);
    if (result != 0) {
        std::fprintf(stderr, "%s *** Error in BlockAddr.Exchange sequense.\n", dc->iface->name);
        return result - 10;
    }
    if (dc->answLen < daveS5BlockAddressLength) {
        std::fprintf(stderr, "%s *** Too few chars (%d) in BlockAddr data.\n", dc->iface->name, dc->answLen);
        return -2;
    }
    const uc *b = dc->msgIn;
    if (b[0] != 0x00 || b[3] != 0x70 || b[4] != 0x70 || b[5] != uc(type + 0x40) || b[6] != blockNumber) {
        std::fprintf(stderr, "%s *** Wrong BlockAddr data signature.\n", dc->iface->name);
        return -3;
    }
    info->start = readBigEndian16(b + 1);
    // The block length counts 16-bit words, the 5-word block header included.
    info->length = (readBigEndian16(b + 11) - 5) * 2;
    return 0;
}

bool GetDBAreaInfoFromCache(const _daveConnection *dc, uc blockNumber, _daveS5AreaInfo &info)
{
    DBAreaCache &cache = dbAreaCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    const auto found = cache.entries.find({dc, blockNumber});
    if (found == cache.entries.end())
        return false;
    info = found->second;
    return true;
}

bool InsertDBAreaInfoToCache(const _daveConnection *dc, uc blockNumber, const _daveS5AreaInfo &info)
{
    DBAreaCache &cache = dbAreaCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.entries.emplace(std::make_pair(dc, blockNumber), info).second;
}

void RemoveDBAreaInfoFromCache(const _daveConnection *dc, uc blockNumber)
{
    DBAreaCache &cache = dbAreaCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.entries.erase({dc, blockNumber});
}

void ClearDBAreaInfoCache(const _daveConnection *dc)
{
    DBAreaCache &cache = dbAreaCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.entries.lower_bound({dc, 0});
    while (it != cache.entries.end() && it->first.first == dc)
        it = cache.entries.erase(it);
}

int daveReadS5Bytes(_daveConnection *dc, uc area, uc blockNumber, int start, int count)
{
    int areaStart = 0;
    int result = findAreaStart(dc, area, blockNumber, areaStart, nullptr);
    if (result != 0)
        return result;
    const int first = areaStart + start;
    if (!rangeFits(first, count))
        return -1;
    const int last = first + count - 1;
    const uc request[4] = {uc(first >> 8), uc(first), uc(last >> 8), uc(last)};
    result = _daveExchangeAS511(dc, request, 4, 0, daveS5FuncRead);
    if (result != 0)
        return forgetBlockOnFailure(dc, area, blockNumber, result - 10);
    if (dc->answLen < count + 7)
        return forgetBlockOnFailure(dc, area, blockNumber, -5);
    for (int i = 0; i < 5; ++i) {
        if (dc->msgIn[i] != 0)
            return forgetBlockOnFailure(dc, area, blockNumber, -6);
    }
    dc->answLen -= 7;
    dc->resultPointer = dc->msgIn + 5;
    dc->resultBase = dc->msgIn + 5;
    return 0;
}

int daveWriteS5Bytes(_daveConnection *dc, uc area, uc blockNumber, int start, int count, const void *data)
{
    int areaStart = 0;
    int dataLength = 0;
    int result = findAreaStart(dc, area, blockNumber, areaStart, &dataLength);
    if (result != 0)
        return result;
    if (area == daveDB && start + count > dataLength)
        return forgetBlockOnFailure(dc, area, blockNumber, -1); // the block may have grown since
    const int address = areaStart + start;
    if (!rangeFits(address, count))
        return -1;
    uc request[2 + daveS5MaxBytes];
    request[0] = uc(address >> 8);
    request[1] = uc(address);
    memcpy(request + 2, data, size_t(count));
    if (_daveAS511FrameLength(request, 2 + count) > daveS5MaxBytes)
        return -1;
    result = _daveExchangeAS511(dc, request, 2 + count, 0, daveS5FuncWrite);
    return forgetBlockOnFailure(dc, area, blockNumber, result != 0 ? result - 10 : 0);
}

int daveReadBytes(_daveConnection *dc, int area, int DB, int start, int count, void *)
{
    return daveReadS5Bytes(dc, uc(area), uc(DB), start, count);
}

int daveWriteBytes(_daveConnection *dc, int area, int DB, int start, int count, const void *buffer)
{
    return daveWriteS5Bytes(dc, uc(area), uc(DB), start, count, buffer);
}

int daveGetS5Bytes(_daveConnection *dc, uc *buffer, int count)
{
    int i = 0;
    for (; i < count && dc->resultPointer < receiveEnd(dc); ++i)
        buffer[i] = *dc->resultPointer++;
    return i;
}

int daveGetQFIBytes(_daveConnection *dc, uc *buffer, int count)
{
    int i = 0;
    ++dc->resultPointer;
    for (; i < count && dc->resultPointer < receiveEnd(dc); ++i) {
        buffer[i] = *dc->resultPointer;
        dc->resultPointer += 2;
    }
    return i;
}

int daveGetQFIBytes2(_daveConnection *dc, uc *buffer, int count)
{
    int copied = 0;
    ++dc->resultPointer;
    for (int i = 1; i < count && dc->resultPointer < receiveEnd(dc); i += 2) {
        buffer[i] = *dc->resultPointer;
        dc->resultPointer += 2;
        ++copied;
    }
    return copied;
}

int daveGetTimerCounters(_daveConnection *dc, uc *buffer, int size)
{
    if (!buffer || size <= 0 || size % 2 != 0)
        return 0;
    int i = 0;
    for (; i < size && dc->resultPointer + 1 < receiveEnd(dc); i += 2) {
        buffer[i] = dc->resultPointer[1];
        buffer[i + 1] = dc->resultPointer[0];
        dc->resultPointer += 2;
    }
    return i;
}

int daveStopS5(_daveConnection *dc)
{
    const uc stop[2] = {0x88, 0x04};
    return daveWriteS5Bytes(dc, daveS5SystemData, 0, 12, 2, stop);
}

int daveStartS5(_daveConnection *dc)
{
    const uc run[2] = {0x68, 0x00};
    return daveWriteS5Bytes(dc, daveS5SystemData, 0, 12, 2, run);
}

int daveGetS5ProgramBlock(_daveConnection *, int, int, char *, int *)
{
    return daveResS5ProgramBlocksNotOffered;
}
