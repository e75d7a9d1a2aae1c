// PCCC commands in CIP: addresses, descriptors, the two ways of sending
// and the services on top.
#include "cippccc.h"

#include "cipbytes.h"
#include "cipconnection.h"
#include "ciperror.h"
#include "eipencap.h"

#include <QVector>

#include <cctype>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeBlock
{
    void operator()(void *p) const { free(p); }
};
using Block = std::unique_ptr<uint8_t, FreeBlock>;

constexpr int levelBytesRoom = PLC_ADDRESS_BIT_MASK - 2; // between the mask byte and the bit mask
constexpr int maxLevels = 7;                             // bits 1 to 7 of the level mask
constexpr int pcccReplyHeader = 4;                       // CMD, STS, TNS
constexpr uint8_t typedRead = 0x68;
constexpr uint8_t typedWrite = 0x67;
constexpr uint8_t threeAddressRead = 0xA2;
constexpr uint8_t threeAddressWrite = 0xAA;
constexpr uint8_t threeAddressMaskedWrite = 0xAB;
constexpr uint8_t arrayDescriptor = 0x99;

struct Mnemonic
{
    const char *text;
    int level;
    int bit; // -1: none
};

// Longer names first, so that "CTL0" is not taken for "CTL".
const Mnemonic mnemonics[] = {
    {"CTL0", 0, -1}, {"CTL1", 1, -1}, {"CTL", 0, -1}, {"PRE", 1, -1}, {"ACC", 2, -1}, {"SWM", 0, 4},
    {"OLL", 1, 10},  {"OLH", 1, 9},   {"SP", 2, -1},  {"KP", 4, -1},  {"KI", 6, -1},  {"KD", 8, -1},
    {"PV", 26, -1},  {"EN", 0, 15},   {"CU", 0, 15},  {"TT", 0, 14},  {"DN", 0, 13},  {"OV", 0, 12},
    {"MO", 0, 1},
};

const Mnemonic *mnemonicAt(const char *text)
{
    for (const Mnemonic &m : mnemonics) {
        if (strncasecmp(text, m.text, strlen(m.text)) == 0)
            return &m;
    }
    return nullptr;
}

// An element or level number: one byte up to 254, else 0xFF and two bytes.
void appendNumber(QByteArray &bytes, unsigned value)
{
    if (value <= 254) {
        appendByte(bytes, value);
    } else {
        appendByte(bytes, 0xFF);
        appendLe16(bytes, value);
    }
}

void appendCommandHead(QByteArray &command, uint16_t tns, uint8_t function)
{
    appendByte(command, PCCC_CMD);
    appendByte(command, 0);
    appendLe16(command, tns);
    appendByte(command, function);
}

uint8_t *handOut(const QByteArray &bytes, int *size)
{
    uint8_t *block = heapCopy(bytes.constData(), bytes.size());
    if (!block) {
        CIPERROR(CIP_ERR_SYSTEM, errno, 0);
        *size = 0;
        return nullptr;
    }
    *size = bytes.size();
    return block;
}

QByteArray requestorId()
{
    QByteArray id;
    appendByte(id, 7);
    appendLe16(id, _OriginatorVendorID);
    appendLe32(id, _OriginatorSerialNumber);
    return id;
}

uint8_t *fail(int code, int *size)
{
    CIPERROR(CIP_ERR_INTERNAL, code, 0);
    *size = 0;
    return nullptr;
}

// The one-byte fields of a three-address command; an element takes more.
bool fitsThreeAddressFields(int file, int type, int element, int subelement)
{
    const auto isByte = [](int value) { return value >= 0 && value <= 0xFF; };
    return isByte(file) && isByte(type) && isByte(subelement) && element >= 0 && element <= 0xFFFF;
}

// The PCCC reply behind an echoed requestor ID, once it holds its header
// (and EXT STS when STS says one follows); its STS as the error.
uint8_t *pcccReply(const uint8_t *data, int dataSize, int *size)
{
    if (dataSize < 1 || data[0] < 1 || data[0] > dataSize)
        return fail(E_ReplyTooShort, size);
    const uint8_t *reply = data + data[0];
    const int replySize = dataSize - data[0];
    if (replySize < pcccReplyHeader || (reply[1] == PCCC_EXT_STS && replySize < pcccReplyHeader + 1))
        return fail(E_ReplyTooShort, size);
    if (reply[1] != 0)
        CIPERROR(CIP_ERR_PCCC, reply[1], reply[1] == PCCC_EXT_STS ? reply[4] : 0);
    else
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return handOut(QByteArray(reinterpret_cast<const char *>(reply), replySize), size);
}

// Where the services send: on the connection, or unconnected through the
// route.
struct Destination
{
    _Eip_Session *session;
    _Eip_Connection *connection;
    const uint8_t *dh_plus;
    const uint8_t *route;
    int route_len;

    // The reply to a built command (null when building it failed).
    Block exchange(const Block &command, int commandSize, int *size) const
    {
        *size = 0;
        if (!command)
            return nullptr;
        if (connection)
            return Block(_SendConnectedPCCCRequest(session, connection, dh_plus, command.get(), commandSize, size));
        return Block(_SendUnConnectedPCCCRequest(session, dh_plus, command.get(), commandSize, route, route_len, size));
    }

    // A write's STS, or -1 with no reply; a non-zero STS is the error.
    int write(const Block &command, int commandSize) const;
};

int Destination::write(const Block &command, int commandSize) const
{
    int size = 0;
    const Block reply = exchange(command, commandSize, &size);
    if (!reply)
        return -1;
    if (size < pcccReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return -1;
    }
    const int sts = reply.get()[1];
    if (sts != 0)
        CIPERROR(CIP_ERR_PCCC, sts, 0);
    else
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    return sts;
}

// The reply of a read to this command (its CMD and TNS) with STS 0; null
// otherwise, the STS of a refusal being the error.
Block readReply(const Destination &to, const Block &command, int commandSize, uint16_t tns, int *size)
{
    Block reply = to.exchange(command, commandSize, size);
    if (!reply)
        return nullptr;
    if (*size < pcccReplyHeader || reply.get()[0] != (PCCC_CMD | PCCC_REPLY) || readLe16(reply.get() + 2) != tns) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return nullptr;
    }
    if (reply.get()[1] != 0)
        return nullptr;
    return reply;
}

// One flag byte of a descriptor with the bytes it says follow.
struct DescriptorField
{
    int type = 0;
    int size = 0;
    int length = 0; // the flag byte and its extra bytes
};

bool readVariable(const uint8_t *p, int count, int available, int &value)
{
    if ((count != 1 && count != 2 && count != 4) || count > available)
        return false;
    value = count == 1 ? p[0] : count == 2 ? readLe16(p) : int(readLe32(p));
    return true;
}

bool readField(const uint8_t *p, int available, DescriptorField &field)
{
    if (available < 1)
        return false;
    const uint8_t flag = p[0];
    field.length = 1;
    if (flag & 0x80) {
        const int count = (flag >> 4) & 0x07;
        if (!readVariable(p + field.length, count, available - field.length, field.type))
            return false;
        field.length += count;
    } else {
        field.type = (flag >> 4) & 0x07;
    }
    if (flag & 0x08) {
        const int count = flag & 0x07;
        if (!readVariable(p + field.length, count, available - field.length, field.size))
            return false;
        field.length += count;
    } else {
        field.size = flag & 0x0F;
    }
    return true;
}

} // namespace

int _BuildLogicalBinaryAddress(const char *address, uint8_t block[PLC_ADDRESS_BLOCK])
{
    memset(block, 0, PLC_ADDRESS_BLOCK);
    QVector<unsigned long> levels;
    uint32_t bitMask = 0;
    bool bitNumberNext = false;
    for (const char *at = address; *at;) {
        if (isdigit(uchar(*at))) {
            char *end = nullptr;
            const unsigned long value = strtoul(at, &end, 0);
            at = end;
            if (bitNumberNext)
                bitMask |= value < 32 ? 1u << value : 0;
            else
                levels.append(value);
            bitNumberNext = false;
        } else if (*at == '/') {
            bitNumberNext = true;
            ++at;
        } else if (const Mnemonic *mnemonic = mnemonicAt(at)) {
            levels.append(unsigned(mnemonic->level));
            if (mnemonic->bit >= 0)
                bitMask |= 1u << mnemonic->bit;
            // Its other letters are looked at one by one, a digit in it too.
            ++at;
        } else {
            ++at;
        }
    }
    QByteArray values;
    for (unsigned long level : qAsConst(levels)) {
        if (level > 0xFFFF)
            return -1;
        appendNumber(values, unsigned(level));
    }
    if (levels.size() > maxLevels || values.size() > levelBytesRoom)
        return -1;
    block[0] = uint8_t(1 + values.size());
    block[1] = uint8_t(((1u << levels.size()) - 1) << 1);
    memcpy(block + 2, values.constData(), size_t(values.size()));
    memcpy(block + PLC_ADDRESS_BIT_MASK, &bitMask, sizeof bitMask);
    return block[0];
}

int _BuildThreeAddressField(const char *address, _PLC_Three_Address *fields)
{
    static const struct
    {
        char letter;
        uint8_t type;
    } fileTypes[] = {{'B', 0x85}, {'C', 0x87}, {'F', 0x8A}, {'I', 0x8C},
                     {'N', 0x89}, {'O', 0x8B}, {'S', 0x84}, {'T', 0x86}};
    *fields = {};
    const char letter = char(toupper(uchar(address[0])));
    for (const auto &fileType : fileTypes) {
        if (fileType.letter == letter)
            fields->file_type = fileType.type;
    }
    if (!fields->file_type)
        return -1;
    char *end = nullptr;
    const char *at = address + 1;
    if (!isdigit(uchar(*at)))
        return -1;
    fields->file = uint16_t(strtoul(at, &end, 10));
    if (*end != ':' || !isdigit(uchar(end[1])))
        return -1;
    fields->element = uint16_t(strtoul(end + 1, &end, 10));
    if ((*end == '.' || *end == '/') && isdigit(uchar(end[1])))
        fields->sub_element = uint16_t(strtoul(end + 1, &end, 10));
    return *end == '\0' ? 0 : -1;
}

int _GetPLCDataSize(int type)
{
    switch (type) {
    case PLC_BYTE: return 1;
    case PLC_INTEGER: return 2;
    case PLC_TIMER:
    case PLC_COUNTER:
    case PLC_CONTROL: return 6;
    case PLC_FLOAT: return 4;
    default: return -1;
    }
}

int _PLCDataType(int n)
{
    static const int types[] = {PLC_BYTE, PLC_INTEGER, PLC_INTEGER, PLC_INTEGER, PLC_FLOAT, PLC_TIMER, PLC_COUNTER};
    return n >= 1 && n <= 7 ? types[n - 1] : -1;
}

int _EncodePLCDataType(int type, int count, uint8_t out[5])
{
    const int elementSize = _GetPLCDataSize(type);
    if (elementSize < 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return -1;
    }
    // A type above 7 does not fit the flag's three bits: it follows in a
    // byte of its own, which the array's size counts too.
    const bool typeByte = type > 7;
    const int size = count * elementSize + 1 + (typeByte ? 1 : 0);
    if (count <= 0 || size > 0xFF) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return -1;
    }
    out[0] = arrayDescriptor;
    out[1] = PLC_ARRAY;
    out[2] = uint8_t(size);
    if (!typeByte) {
        out[3] = uint8_t(type * 16 + elementSize);
        return 4;
    }
    out[3] = uint8_t(0x90 + elementSize);
    out[4] = uint8_t(type);
    return 5;
}

int _DecodePLCDataType(const uint8_t *descriptor, int available, int *type, int *size, int *count)
{
    DescriptorField outer;
    if (!readField(descriptor, available, outer))
        return -1;
    int length = outer.length;
    int elementType = outer.type;
    int elementSize = outer.size;
    int dataLength = outer.size - 1;
    if (outer.type == PLC_ARRAY) {
        DescriptorField element;
        if (!readField(descriptor + length, available - length, element))
            return -1;
        length += element.length;
        elementType = element.type;
        elementSize = element.size;
        dataLength = outer.size - (element.length - 1) - 1;
    }
    if (elementSize <= 0 || dataLength / elementSize <= 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return -1;
    }
    *type = elementType;
    *size = elementSize;
    *count = dataLength / elementSize;
    return length;
}

_PLC_Read *_DecodePCCC(const uint8_t *reply, int size)
{
    if (!reply || size < pcccReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    if (reply[1] != 0)
        return nullptr;
    int type = 0;
    int elementSize = 0;
    int count = 0;
    const uint8_t *descriptor = reply + pcccReplyHeader;
    const int available = size - pcccReplyHeader;
    const int descriptorLength = _DecodePLCDataType(descriptor, available, &type, &elementSize, &count);
    if (descriptorLength < 0)
        return nullptr;
    const int length = count * elementSize;
    if (descriptorLength + length > available) {
        CIPERROR(CIP_ERR_INTERNAL, E_ReplyTooShort, 0);
        return nullptr;
    }
    return NewReadRecord(type, count, length, elementSize, descriptor + descriptorLength);
}

uint8_t *_BuildPLCReadDataRequest(uint16_t tns, const uint8_t block[PLC_ADDRESS_BLOCK], int count, int *size)
{
    QByteArray command;
    appendCommandHead(command, tns, typedRead);
    appendLe16(command, 0);
    appendLe16(command, unsigned(count));
    command.append(reinterpret_cast<const char *>(block + 1), block[0]);
    appendLe16(command, unsigned(count));
    return handOut(command, size);
}

uint8_t *_BuildPLCWriteDataRequest(uint16_t tns, const uint8_t block[PLC_ADDRESS_BLOCK], int type, const void *data,
                                   int count, int *size)
{
    uint8_t descriptor[5];
    const int descriptorLength = _EncodePLCDataType(type, count, descriptor);
    if (descriptorLength < 0) {
        *size = 0;
        return nullptr;
    }
    QByteArray command;
    appendCommandHead(command, tns, typedWrite);
    appendLe16(command, 0);
    appendLe16(command, unsigned(count));
    command.append(reinterpret_cast<const char *>(block + 1), block[0]);
    command.append(reinterpret_cast<const char *>(descriptor), descriptorLength);
    command.append(static_cast<const char *>(data), count * _GetPLCDataSize(type));
    return handOut(command, size);
}

namespace {

// A three-address command up to its data: the byte count, file, file type,
// element and sub-element; null (size 0) for fields their bytes cannot hold.
bool threeAddressHead(QByteArray &command, uint16_t tns, uint8_t function, int byte_count, int file, int type,
                      int element, int subelement)
{
    if (byte_count < 0 || byte_count > 0xFF || !fitsThreeAddressFields(file, type, element, subelement)) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return false;
    }
    appendCommandHead(command, tns, function);
    appendByte(command, unsigned(byte_count));
    appendByte(command, unsigned(file));
    appendByte(command, unsigned(type));
    appendNumber(command, unsigned(element));
    appendByte(command, unsigned(subelement));
    return true;
}

// The PCCC Execute request to the PCCC object: the requestor ID, the DH+
// routing when there is one, then the `len` bytes of `command`.
Block pcccExecuteRequest(const uint8_t *dhPlus, const uint8_t *command, int len, int *size)
{
    QByteArray data = requestorId();
    if (dhPlus)
        data.append(reinterpret_cast<const char *>(dhPlus), DHP_ROUTING_SIZE);
    data.append(reinterpret_cast<const char *>(command), len);
    return Block(_BuildMRRequest(PCCC_EXECUTE, PCCC_PATH, sizeof PCCC_PATH, data.constData(), data.size(), size));
}

} // namespace

uint8_t *_BuildPLCReadDataRequestPlus(uint16_t tns, int file, int type, int element, int byte_count, int *size)
{
    QByteArray command;
    if (!threeAddressHead(command, tns, threeAddressRead, byte_count, file, type, element, 0))
        return fail(E_BufferTooSmall, size);
    return handOut(command, size);
}

uint8_t *_BuildPLCWriteBytesRequest(uint16_t tns, int file, int type, int element, int subelement, const void *data,
                                    int len, int *size)
{
    QByteArray command;
    if (!threeAddressHead(command, tns, threeAddressWrite, len, file, type, element, subelement))
        return fail(E_BufferTooSmall, size);
    command.append(static_cast<const char *>(data), len);
    return handOut(command, size);
}

uint8_t *_BuildPLCWriteWithMaskRequest(uint16_t tns, int file, int type, int element, int subelement,
                                       const uint16_t mask_and_value[2], int *size)
{
    QByteArray command;
    if (!threeAddressHead(command, tns, threeAddressMaskedWrite, 2, file, type, element, subelement))
        return fail(E_BufferTooSmall, size);
    appendLe16(command, mask_and_value[0]);
    appendLe16(command, mask_and_value[1]);
    return handOut(command, size);
}

uint8_t *_SendUnConnectedPCCCRequest(_Eip_Session *session, const uint8_t *dh_plus, const uint8_t *command, int len,
                                     const uint8_t *route, int route_len, int *size)
{
    CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    LogCip(2, "->Entering SendUnConnectedPCCCRequest \n");
    *size = 0;
    int requestSize = 0;
    const Block request = pcccExecuteRequest(dh_plus, command, len, &requestSize);
    if (!request)
        return nullptr;
    int replySize = 0;
    std::unique_ptr<_MR_Reply, FreeBlock> reply(_UnconnectedSend(session, _Priority, _TimeOut_Ticks, request.get(),
                                                                 requestSize, route, route_len, &replySize));
    if (!reply || reply->general_status != 0) {
        LogCip(2, "!Exiting SendUnConnectedPCCCRequest with error : %s\n", cip_err_msg());
        return nullptr;
    }
    uint8_t *pccc = pcccReply(_GetMRData(reply.get()), MRReplyDataSize(reply.get(), replySize), size);
    if (!pccc)
        LogCip(2, "!Exiting SendUnConnectedPCCCRequest with error : %s\n", cip_err_msg());
    else
        LogCip(2, "->Exiting SendUnConnectedPCCCRequest : size=%d (%p)\n", *size, static_cast<void *>(pccc));
    return pccc;
}

uint8_t *_SendConnectedPCCCRequest(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                                   const uint8_t *command, int len, int *size)
{
    *size = 0;
    uint8_t *pccc = nullptr;
    if (dh_plus) {
        LogCip(2, "->Entering SendConnectedPCCCRequest method is DH+\n");
        QByteArray message(reinterpret_cast<const char *>(dh_plus), DHP_ROUTING_SIZE);
        message.append(reinterpret_cast<const char *>(command), len);
        std::unique_ptr<_Cpf_Item, FreeBlock> item(
            _ConnectedSend(session, connection, message.constData(), message.size()));
        if (!item)
            return nullptr;
        // Behind the sequence count: the echoed routing, then the reply.
        const int replySize = item->length - 2 - DHP_ROUTING_SIZE;
        const auto *reply = reinterpret_cast<const uint8_t *>(item.get()) + sizeof(_Cpf_Item) + 2 + DHP_ROUTING_SIZE;
        if (replySize < pcccReplyHeader || (reply[1] == PCCC_EXT_STS && replySize < pcccReplyHeader + 1)) {
            fail(E_ReplyTooShort, size);
        } else {
            if (reply[1] != 0)
                CIPERROR(CIP_ERR_PCCC, reply[1], reply[1] == PCCC_EXT_STS ? reply[4] : 0);
            pccc = handOut(QByteArray(reinterpret_cast<const char *>(reply), replySize), size);
        }
    } else {
        LogCip(2, "->Entering SendConnectedPCCCRequest method is NOT DH+\n");
        int requestSize = 0;
        const Block request = pcccExecuteRequest(nullptr, command, len, &requestSize);
        if (!request)
            return nullptr;
        std::unique_ptr<_Cpf_Item, FreeBlock> item(_ConnectedSend(session, connection, request.get(), requestSize));
        if (!item)
            return nullptr;
        const int replySize = item->length - 2;
        const auto *reply =
            reinterpret_cast<const _MR_Reply *>(reinterpret_cast<const uint8_t *>(item.get()) + sizeof(_Cpf_Item) + 2);
        const int dataSize = MRReplyDataSize(reply, replySize);
        if (dataSize < 0) {
            fail(E_ReplyTooShort, size);
        } else if (reply->service != (PCCC_EXECUTE | CIP_REPLY)) {
            fail(E_UnsolicitedMsg, size);
        } else if (reply->general_status != 0) {
            CIPERROR(CIP_ERR_MR, reply->general_status, _GetMRExtendedStatus(reply));
        } else {
            pccc = pcccReply(_GetMRData(reply), dataSize, size);
        }
    }
    if (!pccc)
        LogCip(2, "!Exiting SendConnectedPCCCRequest with error : %s\n", cip_err_msg());
    return pccc;
}

_PLC_Read *_ReadPLCData(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                        const uint8_t *route, int route_len, int plc, uint16_t tns, const char *address, int count)
{
    uint8_t block[PLC_ADDRESS_BLOCK];
    if (_BuildLogicalBinaryAddress(address, block) < 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return nullptr;
    }
    return _ReadPLCData_Ex(session, connection, dh_plus, route, route_len, plc, tns, block, count);
}

_PLC_Read *_ReadPLCData_Ex(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                           const uint8_t *route, int route_len, int, uint16_t tns,
                           const uint8_t block[PLC_ADDRESS_BLOCK], int count)
{
    int commandSize = 0;
    const Block command(_BuildPLCReadDataRequest(tns, block, count, &commandSize));
    int size = 0;
    const Block reply = readReply({session, connection, dh_plus, route, route_len}, command, commandSize, tns, &size);
    if (!reply)
        return nullptr;
    _PLC_Read *read = _DecodePCCC(reply.get(), size);
    if (read) {
        memcpy(&read->mask, block + PLC_ADDRESS_BIT_MASK, sizeof read->mask);
        CIPERROR(CIP_ERR_INTERNAL, E_Success, 0);
    }
    return read;
}

int _WritePLCData(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus, const uint8_t *route,
                  int route_len, int, uint16_t tns, const char *address, int type, const void *data, int count)
{
    uint8_t block[PLC_ADDRESS_BLOCK];
    if (_BuildLogicalBinaryAddress(address, block) < 0) {
        CIPERROR(CIP_ERR_INTERNAL, E_BufferTooSmall, 0);
        return -1;
    }
    int commandSize = 0;
    const Block command(_BuildPLCWriteDataRequest(tns, block, type, data, count, &commandSize));
    return command ? Destination{session, connection, dh_plus, route, route_len}.write(command, commandSize) : -1;
}

int _ReadPLCData_ExPlus(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                        const uint8_t *route, int route_len, int, uint16_t tns, int file, int type, int element,
                        int byte_count, void *destination)
{
    int commandSize = 0;
    const Block command(_BuildPLCReadDataRequestPlus(tns, file, type, element, byte_count, &commandSize));
    int size = 0;
    const Block reply = readReply({session, connection, dh_plus, route, route_len}, command, commandSize, tns, &size);
    if (!reply)
        return 0;
    if (size != byte_count + pcccReplyHeader) {
        CIPERROR(CIP_ERR_INTERNAL, E_InvalidReply, 0);
        return 0;
    }
    memcpy(destination, reply.get() + pcccReplyHeader, size_t(byte_count));
    return 1;
}

int WriteBytesToPLC(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus, const uint8_t *route,
                    int route_len, uint16_t tns, int file, int type, int element, int subelement, const void *data,
                    int len)
{
    int commandSize = 0;
    const Block command(_BuildPLCWriteBytesRequest(tns, file, type, element, subelement, data, len, &commandSize));
    return command ? Destination{session, connection, dh_plus, route, route_len}.write(command, commandSize) : -1;
}

int WriteMaskAndDataToPLC(_Eip_Session *session, _Eip_Connection *connection, const uint8_t *dh_plus,
                          const uint8_t *route, int route_len, uint16_t tns, int file, int type, int element,
                          int subelement, const uint16_t mask_and_value[2])
{
    int commandSize = 0;
    const Block command(_BuildPLCWriteWithMaskRequest(tns, file, type, element, subelement, mask_and_value, &commandSize));
    return command ? Destination{session, connection, dh_plus, route, route_len}.write(command, commandSize) : -1;
}

namespace {

struct Number
{
    bool ok = false;
    double value = 0;
    int bits = 0; // an integer's value, a float's bit pattern
};

// Element `index` as a number; not ok (with -20, -21 or -24) when there is none.
Number numberAt(const _PLC_Read *read, int index)
{
    Number number;
    if (!LGXReadHasElement(read, index))
        return number;
    const uint8_t *element = read->data + index * read->elem_size;
    if (read->type == PLC_INTEGER && read->elem_size >= 2) {
        number.bits = int16_t(readLe16(element));
        number.value = number.bits;
    } else if (read->type == PLC_FLOAT && read->elem_size >= 4) {
        const uint32_t raw = readLe32(element);
        float real = 0;
        memcpy(&real, &raw, sizeof real);
        number.bits = int(raw);
        number.value = real;
    } else {
        CIPERROR(CIP_ERR_INTERNAL, E_UnsupportedDataType, 0);
        return number;
    }
    number.ok = true;
    return number;
}

// What a getter answers without a number: -1 for a type that has none, 0
// for a missing element.
int noNumber()
{
    return _cip_errno == E_UnsupportedDataType ? -1 : 0;
}

bool isMasked(const _PLC_Read *read)
{
    return read->mask != 0 && read->mask != -1;
}

// A float's whole part as an int: NaN gives 0, values beyond the range
// its nearest end.
int wholePart(double value)
{
    if (std::isnan(value))
        return 0;
    return int(qBound<double>(INT_MIN, value, INT_MAX));
}

} // namespace

int _PCCC_GetValueAsBoolean(const _PLC_Read *read, int index)
{
    const Number number = numberAt(read, index);
    if (!number.ok)
        return noNumber();
    return isMasked(read) ? (number.bits & read->mask) != 0 : wholePart(number.value);
}

int _PCCC_GetValueAsInteger(const _PLC_Read *read, int index)
{
    const Number number = numberAt(read, index);
    return number.ok ? wholePart(number.value) : noNumber();
}

float _PCCC_GetValueAsFloat(const _PLC_Read *read, int index)
{
    const Number number = numberAt(read, index);
    return number.ok ? float(number.value) : float(noNumber());
}

void _FreePLCRead(_PLC_Read *read)
{
    free(read);
}
