// Read Tag, Write Tag and their replies.
#include "ciplogix.h"

#include "cipbytes.h"
#include "cipconnection.h"
#include "ciperror.h"
#include "eipencap.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr int serviceReplyHeader = 4; // service, reserved, status word
constexpr int typedReplyHeader = 6;   // and the data type
constexpr uint16_t extendedStatusWord = 0x01FF;
const uint8_t idListPath[4] = {0x20, 0x6A, 0x24, 0x00};
constexpr uint8_t idListService = 0x4B;

struct FreeBlock
{
    void operator()(void *p) const { free(p); }
};

uint16_t statusWord(const uint8_t *reply)
{
    return readLe16(reply + 2);
}

bool isKnownType(int type)
{
    switch (type) {
    case LGX_BOOL:
    case LGX_SINT:
    case LGX_INT:
    case LGX_DINT:
    case LGX_USINT:
    case LGX_UINT:
    case LGX_UDINT:
    case LGX_REAL:
    case LGX_LREAL:
    case LGX_DWORD:
    case LGX_STRING: return true;
    default: return false;
    }
}

// A tag service request: the service, the tag's path, then `body`; null
// (size 0) when the tag text is no path.
uint8_t *tagRequest(uint8_t service, const char *tag, const QByteArray &body, int *size)
{
    *size = 0;
    const int pathSize = _BuildIOI(nullptr, tag);
    if (pathSize < 0)
        return nullptr;
    QByteArray path(pathSize, '\0');
    _BuildIOI(reinterpret_cast<uint8_t *>(path.data()), tag);
    return _BuildMRRequest(service, reinterpret_cast<const uint8_t *>(path.constData()), path.size(), body.constData(),
                           body.size(), size);
}

// The extended status of a reply of `size` bytes (0 when it has none).
int extendedStatus(const uint8_t *reply, int size)
{
    return statusWord(reply) == extendedStatusWord && size >= serviceReplyHeader + 2
               ? int16_t(readLe16(reply + serviceReplyHeader))
               : 0;
}

// A refusal's status as the error, once the status fits the reply.
void recordRefusal(const uint8_t *reply, int size)
{
    CIPERROR(CIP_ERR_AB, statusWord(reply), extendedStatus(reply, size));
}

// The reply region of a data item: behind the sequence count of a
// connected item, right behind the header of an unconnected one.
const uint8_t *replyRegion(const _Cpf_Item *item, int *size)
{
    if (!item) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return nullptr;
    }
    int offset = 0;
    if (item->type == ITEM_CONNECTED_DATA) {
        offset = 2;
    } else if (item->type != ITEM_UNCONNECTED_DATA) {
        CIPERROR(CIP_ERR_INTERNAL, E_ItemUnknow, 0);
        return nullptr;
    }
    *size = item->length - offset;
    if (*size < serviceReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    return reinterpret_cast<const uint8_t *>(item) + sizeof(_Cpf_Item) + offset;
}

bool isTagServiceReply(uint8_t service)
{
    return service == 0xCB || service == 0xCC || service == 0xCD;
}

bool masked(const _LGX_Read *read)
{
    return read->mask != 0 && read->mask != -1;
}

} // namespace

bool LGXReadHasElement(const _LGX_Read *read, int index)
{
    if (!read || read->count <= 0 || read->length <= 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return false;
    }
    if (index < 0 || index >= read->count || (index + 1) * read->elem_size > read->length) {
        CIPERROR(CIP_ERR_INTERNAL, E_RangeError, 0);
        return false;
    }
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return true;
}

_LGX_Read *NewReadRecord(int type, int count, int length, int elem_size, const uint8_t *data)
{
    auto *read = static_cast<_LGX_Read *>(calloc(1, sizeof(_LGX_Read) + size_t(length)));
    if (!read) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    read->type = type;
    read->count = count;
    read->length = length;
    read->elem_size = elem_size;
    if (length > 0)
        memcpy(read->data, data, size_t(length));
    return read;
}

int _GetLGXDataSize(int type)
{
    switch (type) {
    case LGX_BOOL:
    case LGX_SINT:
    case LGX_USINT: return 1;
    case LGX_INT:
    case LGX_UINT: return 2;
    case LGX_DINT:
    case LGX_UDINT:
    case LGX_REAL:
    case LGX_DWORD: return 4;
    case LGX_LREAL: return 8;
    default:
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return -1;
    }
}

int _LGXDataType(int n)
{
    static const int types[] = {LGX_BOOL, LGX_SINT, LGX_INT, LGX_DINT, LGX_REAL};
    return n >= 1 && n <= 5 ? types[n - 1] : -1;
}

uint8_t *_BuildLgxReadDataRequest(const char *tag, int count, int *size)
{
    QByteArray body;
    appendLe16(body, unsigned(count));
    return tagRequest(LGX_READ_TAG, tag, body, size);
}

uint8_t *_BuildLgxWriteDataRequest(const char *tag, int type, const void *data, int data_len, int count, int *size)
{
    QByteArray body;
    appendLe16(body, unsigned(type));
    appendLe16(body, unsigned(count));
    body.append(static_cast<const char *>(data), data_len);
    return tagRequest(LGX_WRITE_TAG, tag, body, size);
}

const uint8_t *_GetService_Reply(const _Cpf_Item *data_item, int index)
{
    int size = 0;
    const uint8_t *reply = replyRegion(data_item, &size);
    if (!reply)
        return nullptr;
    if (isTagServiceReply(reply[0])) {
        if (index != 0) {
            CIPERROR(CIP_ERR_INTERNAL, E_RangeError, 0);
            return nullptr;
        }
        return reply;
    }
    if (reply[0] != LGX_MULTIPLE_SERVICE_REPLY) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedService, 0);
        return nullptr;
    }
    // The number of replies, then their offsets counted from that number.
    const int tableSize = size - serviceReplyHeader;
    const uint8_t *number = reply + serviceReplyHeader;
    if (tableSize < 2 || tableSize < 2 + 2 * readLe16(number)) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    if (index < 0 || index >= readLe16(number)) {
        CIPERROR(CIP_ERR_INTERNAL, E_RangeError, 0);
        return nullptr;
    }
    const int offset = readLe16(number + 2 + 2 * index);
    if (offset + serviceReplyHeader > tableSize) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    return number + offset;
}

int _GetService_ReplyNumber(const _Cpf_Item *data_item)
{
    int size = 0;
    const uint8_t *reply = replyRegion(data_item, &size);
    if (!reply)
        return 0;
    if (isTagServiceReply(reply[0]))
        return 1;
    if (reply[0] == LGX_MULTIPLE_SERVICE_REPLY && size >= serviceReplyHeader + 2)
        return readLe16(reply + serviceReplyHeader);
    CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedService, 0);
    return 0;
}

int ServiceReplySize(const _Cpf_Item *data_item, const uint8_t *reply)
{
    const auto *end = reinterpret_cast<const uint8_t *>(data_item) + sizeof(_Cpf_Item) + data_item->length;
    return int(end - reply);
}

int _GetExtendedStatus(const uint8_t *reply)
{
    if (!reply) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return 0;
    }
    return statusWord(reply) == extendedStatusWord ? int16_t(readLe16(reply + serviceReplyHeader)) : 0;
}

int _GetLGXDataType(const uint8_t *reply)
{
    if (!reply) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return 0;
    }
    if (statusWord(reply) != 0) {
        CIPERROR(CIP_ERR_AB, statusWord(reply), _GetExtendedStatus(reply));
        return 0;
    }
    if (reply[0] != (LGX_READ_TAG | CIP_REPLY)) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return 0;
    }
    return int16_t(readLe16(reply + serviceReplyHeader));
}

const uint8_t *_GetData(const uint8_t *reply)
{
    if (!reply) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return nullptr;
    }
    if (statusWord(reply) != 0) {
        CIPERROR(CIP_ERR_AB, statusWord(reply), _GetExtendedStatus(reply));
        return nullptr;
    }
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    const int type = _GetLGXDataType(reply);
    if (!isKnownType(type & 0xFFFF)) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return nullptr;
    }
    return reply + typedReplyHeader;
}

_LGX_Read *_DecodeLGX(const uint8_t *reply, int reply_size)
{
    if (!reply || reply_size < serviceReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    if (statusWord(reply) != 0) {
        recordRefusal(reply, reply_size);
        return nullptr;
    }
    // A reply of the read service, too short for its data type, has none.
    const bool typed = reply[0] == (LGX_READ_TAG | CIP_REPLY);
    if (typed && reply_size < typedReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    const int type = _GetLGXDataType(reply) & 0xFFFF;
    const uint8_t *data = typed ? _GetData(reply) : nullptr;
    int elementSize = 0;
    if (data && type == LGX_STRING) {
        if (reply_size < typedReplyHeader + 1 || reply_size < typedReplyHeader + 1 + data[0]) {
            CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
            return nullptr;
        }
        elementSize = data[0];
        ++data;
    } else if (data) {
        elementSize = _GetLGXDataSize(type);
    }
    if (!data || (type != LGX_STRING && elementSize <= 0)) {
        CIPERROR(CIP_ERR_INTERNAL, E_LgxReplyEmpty, 0);
        return nullptr;
    }
    const int length = reply_size - int(data - reply);
    int count = 0;
    if (type == LGX_STRING)
        count = elementSize == 0 ? 1 : length / elementSize;
    else
        count = length / elementSize;
    if (count <= 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_LgxReplyEmpty, 0);
        return nullptr;
    }
    _LGX_Read *read = NewReadRecord(type, count, length, elementSize, data);
    if (read)
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return read;
}

_LGX_Read *_ReadLgxData(_Eip_Session *session, _Eip_Connection *connection, const char *tag, int count)
{
    int size = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(_BuildLgxReadDataRequest(tag, count, &size));
    if (!request)
        return nullptr;
    std::unique_ptr<_Cpf_Item, FreeBlock> item(_ConnectedSend(session, connection, request.get(), size));
    if (!item)
        return nullptr;
    const uint8_t *reply = _GetService_Reply(item.get(), 0);
    if (!reply)
        return nullptr;
    const int replySize = ServiceReplySize(item.get(), reply);
    if (serviceReplyHeader + 2 * reply[3] > replySize) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    if (statusWord(reply) != 0) {
        recordRefusal(reply, replySize);
        return nullptr;
    }
    return _DecodeLGX(reply, replySize);
}

int _WriteLgxData(_Eip_Session *session, _Eip_Connection *connection, const char *tag, _LGX_Data_Type type,
                  const char *data, int count)
{
    QByteArray values;
    int countField = uint16_t(count);
    if (type == LGX_STRING) {
        // One length byte says how many characters follow.
        if (count < 0 || count > 0xFF) {
            CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
            return -1;
        }
        countField = 1;
        appendByte(values, unsigned(count));
        values.append(data, count);
    } else {
        const int elementSize = _GetLGXDataSize(type);
        if (elementSize < 0)
            return -1;
        values = QByteArray(data, elementSize * countField);
    }
    int size = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(
        _BuildLgxWriteDataRequest(tag, type, values.constData(), values.size(), countField, &size));
    if (!request)
        return -1;
    std::unique_ptr<_Cpf_Item, FreeBlock> item(_ConnectedSend(session, connection, request.get(), size));
    if (!item)
        return -1;
    const uint8_t *reply = _GetService_Reply(item.get(), 0);
    if (!reply)
        return -1;
    if (statusWord(reply) == 0)
        return _GetService_ReplyNumber(item.get());
    recordRefusal(reply, ServiceReplySize(item.get(), reply));
    return -1;
}

QByteArray GetLGXValueAsByteArray(const _LGX_Read *read)
{
    if (!read)
        return QByteArray();
    const int size = read->type == LGX_STRING ? qMin(read->elem_size, read->length) : read->length;
    return QByteArray(reinterpret_cast<const char *>(read->data), size);
}

void _FreeLGXRead(_LGX_Read *read)
{
    free(read);
}

uint32_t GetLGXValueAsUInt32(const _LGX_Read *read, int index)
{
    if (!LGXReadHasElement(read, index))
        return 0;
    uint32_t value = 0;
    const uint8_t *element = read->data + index * read->elem_size;
    switch (read->type) {
    case LGX_BOOL:
    case LGX_SINT:
    case LGX_USINT: value = element[0]; break;
    case LGX_INT:
    case LGX_UINT: value = readLe16(element); break;
    case LGX_DINT:
    case LGX_UDINT:
    case LGX_REAL:
    case LGX_DWORD: value = readLe32(element); break;
    default: CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0); return uint32_t(-1);
    }
    if (masked(read))
        return (value & uint32_t(read->mask)) != 0;
    return value;
}

uint32_t _GetLGXValueAsInteger(const _LGX_Read *read, int index)
{
    return GetLGXValueAsUInt32(read, index);
}

float _GetLGXValueAsFloat(const _LGX_Read *read, int index)
{
    if (!LGXReadHasElement(read, index))
        return 0;
    if (read->type != LGX_REAL) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return -1;
    }
    const uint32_t bits = readLe32(read->data + index * read->elem_size);
    if (masked(read))
        return (bits & uint32_t(read->mask)) != 0 ? 1.0f : 0.0f;
    float value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

double GetLGXValueAsDouble(const _LGX_Read *read, int index)
{
    if (!LGXReadHasElement(read, index))
        return 0;
    if (read->type != LGX_LREAL) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return -1;
    }
    const uint64_t bits = readLe32(read->data + index * 8) | uint64_t(readLe32(read->data + index * 8 + 4)) << 32;
    double value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

int GetLGXValueAsString(const _LGX_Read *read, char *buffer, int len)
{
    if (!LGXReadHasElement(read, 0))
        return 0;
    if (read->type != LGX_STRING) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return -1;
    }
    memcpy(buffer, read->data, size_t(qMax(0, qMin(len, read->elem_size))));
    return 0;
}

uint32_t *_GetIdList(_Eip_Session *session, const uint8_t *route, int route_len)
{
    int requestSize = 0;
    std::unique_ptr<uint8_t, FreeBlock> request(
        _BuildMRRequest(idListService, idListPath, sizeof idListPath, nullptr, 0, &requestSize));
    if (!request)
        return nullptr;
    int size = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(
        _UnconnectedSend(session, _Priority, _TimeOut_Ticks, request.get(), requestSize, route, route_len, &size));
    const int dataSize = reply ? MRReplyDataSize(reply.get(), size) : -1;
    if (dataSize < 4)
        return nullptr;
    const int count = dataSize / 4;
    auto *ids = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * size_t(count + 1)));
    if (!ids) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        return nullptr;
    }
    ids[0] = uint32_t(count);
    for (int i = 0; i < count; ++i)
        ids[i + 1] = readLe32(_GetMRData(reply.get()) + 4 * i);
    return ids;
}
