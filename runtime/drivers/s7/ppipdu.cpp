// The S7-200 PDUs, laid out with the S7 library's header and item builders.
#include "ppipdu.h"

#include "drivertools.h"
#include "nodave.h"
#include "ppiframe.h"

namespace {

const unsigned char transportBits = 0x01;
const unsigned char transportBytes = 0x02;
const unsigned char transportWords = 0x04;
const unsigned char transportDWords = 0x06;
const unsigned char transportOctets = 0x09;
const unsigned char transportHsc = 0x20;
const unsigned char areaSequenceRelays = 0x04;
const unsigned char areaHsc = 0x20;
const unsigned char returnSuccess = 0xFF;
const int variableItemLength = 12;
// Function, item count, then the data item's return code, transport size
// and 16-bit length.
const int readReplyHeadLength = 6;

QByteArray bytesOf(const uc *data, int count)
{
    return QByteArray(reinterpret_cast<const char *>(data), count);
}

QByteArray header(unsigned short &pduRef, unsigned short paramLength, unsigned short dataLength)
{
    uc bytes[Ppi::ReplyHeaderLength];
    PDU pdu = {};
    pdu.header = bytes;
    _daveInitPDUheader(&pdu, daveMsgJob);
    ++pduRef;
    davePut16At(bytes, 4, pduRef);
    davePut16At(bytes, 6, paramLength);
    davePut16At(bytes, 8, dataLength);
    return bytesOf(bytes, pdu.hlen);
}

QByteArray paramBlock(unsigned char function, unsigned char transportSize, unsigned short count,
                      const QByteArray &prefix, unsigned int address)
{
    uc bytes[2 + variableItemLength] = {function, 1};
    const int db = prefix.startsWith('V') ? 1 : 0;
    daveFillVarItem(bytes + 2, transportSize, count, db, g_s7_200_ppi_area_table.value(prefix, 0),
                    int(S7_200_PPIGetAddrOffset(prefix, address) & 0xFFFFFF));
    return bytesOf(bytes, sizeof bytes);
}

QByteArray readPdu(unsigned short &pduRef, unsigned char transportSize, const QByteArray &prefix,
                   unsigned int address, unsigned short count)
{
    const QByteArray param = S7_200_PPIPackLayer7ReadReqParamBlock(transportSize, count, prefix, address);
    return S7_200_PPIPackLayer7ReadReqHeader(pduRef, param.size()) + param;
}

QByteArray writePdu(unsigned short &pduRef, const QByteArray &prefix, unsigned int address,
                    unsigned char transportSize, unsigned short count, const QByteArray &dataBytes)
{
    const QByteArray param = S7_200_PPIPackLayer7WriteByteWordDWordReqParamBlock(prefix, address, transportSize,
                                                                                 count);
    const QByteArray data = S7_200_PPIPackLayer7WriteByteWordDWordReqDataBlock(dataBytes);
    return S7_200_PPIPackLayer7WriteReqHeader(pduRef, param.size(), data.size()) + param + data;
}

// Each 16-bit value of `values` (low byte first) as `zeros` zero bytes and
// the value high byte first.
QByteArray objectData(const QByteArray &values, int zeros)
{
    QByteArray data;
    for (int i = 0; i + 1 < values.size(); i += 2)
        data.append(QByteArray(zeros, '\0')).append(values.at(i + 1)).append(values.at(i));
    return data;
}

// The fields in front of a read reply's data, when they arrived.
struct ReadReplyItem
{
    unsigned char function = 0;
    unsigned char count = 0;
    unsigned char returnCode = 0;
    unsigned char transportSize = 0;
    int length = 0;
    const uc *data = nullptr;
};

bool readItem(const uc *param, int available, ReadReplyItem &item, unsigned char &returnCode)
{
    if (available < 3)
        return false;
    returnCode = param[2];
    if (available < readReplyHeadLength)
        return false;
    item.function = param[0];
    item.count = param[1];
    item.returnCode = param[2];
    item.transportSize = param[3];
    item.length = daveGetU16from(param + 4);
    item.data = param + readReplyHeadLength;
    return true;
}

bool isGoodRead(const ReadReplyItem &item, unsigned char transportSize)
{
    return item.function == daveFuncRead && item.count == 1 && item.returnCode == returnSuccess &&
           item.transportSize == transportSize;
}

// The bytes an item's length field announces, by its transport size.
int payloadBytes(unsigned char transportSize, int length)
{
    return transportSize == 0x03 || transportSize == 0x04 ? (length + 7) / 8 : length;
}

// The object entries of a read of timers, counters or high-speed counters
// (transport size 9, the length in bytes); false when the reply is refused.
template<typename TakeEntry>
bool readEntries(const uc *param, int available, int entryLength, unsigned char &returnCode, TakeEntry take)
{
    ReadReplyItem item;
    if (!readItem(param, available, item, returnCode) || !isGoodRead(item, transportOctets) ||
        !S7_200_PPIRspItemFits(param, available, entryLength))
        return false;
    for (int at = 0; at < item.length; at += entryLength)
        take(item.data + at);
    return true;
}

} // namespace

QHash<QByteArray, unsigned char> g_s7_200_ppi_area_table;

S7_200_PPI_AreaTableInitializer::S7_200_PPI_AreaTableInitializer()
{
    const struct
    {
        const char *prefixes[4];
        unsigned char area;
    } areas[] = {
        {{"I", "IB", "IW", "ID"}, daveInputs},       {{"Q", "QB", "QW", "QD"}, daveOutputs},
        {{"M", "MB", "MW", "MD"}, daveFlags},        {{"V", "VB", "VW", "VD"}, daveDB},
        {{"SM", "SMB", "SMW", "SMD"}, daveSysFlags}, {{"S", "SB", "SW", "SD"}, areaSequenceRelays},
        {{"AIW"}, daveAnaIn},                        {{"AQW"}, daveAnaOut},
        {{"T"}, daveTimer200},                       {{"C"}, daveCounter200},
        {{"HC"}, areaHsc},
    };
    for (const auto &area : areas) {
        for (const char *prefix : area.prefixes) {
            if (prefix)
                g_s7_200_ppi_area_table.insert(QByteArray(prefix), area.area);
        }
    }
}

static S7_200_PPI_AreaTableInitializer g_s7_200_ppi_area_table_initializer;

bool S7_200_PPIIsObj(const QByteArray &prefix)
{
    return prefix == "C" || prefix == "T" || prefix == "HC";
}

unsigned int S7_200_PPIGetAddrOffset(const QByteArray &prefix, unsigned int address)
{
    return S7_200_PPIIsObj(prefix) ? address : address * 8;
}

int S7_200_PPIUnitSize(const QByteArray &prefix)
{
    if (prefix.endsWith('D'))
        return 4;
    if (prefix.endsWith('W'))
        return 2;
    return 1;
}

QByteArray S7_200_PPIPackLayer7ReadReqHeader(unsigned short &pduRef, unsigned short paramLength)
{
    return header(pduRef, paramLength, 0);
}

QByteArray S7_200_PPIPackLayer7WriteReqHeader(unsigned short &pduRef, unsigned short paramLength,
                                              unsigned short dataLength)
{
    return header(pduRef, paramLength, dataLength);
}

QByteArray S7_200_PPIPackLayer7ReadReqParamBlock(unsigned char transportSize, unsigned short count,
                                                 const QByteArray &prefix, unsigned int address)
{
    return paramBlock(daveFuncRead, transportSize, count, prefix, address);
}

QByteArray S7_200_PPIPackLayer7WriteByteWordDWordReqParamBlock(const QByteArray &prefix, unsigned int address,
                                                               unsigned char transportSize, unsigned short count)
{
    return paramBlock(daveFuncWrite, transportSize, count, prefix, address);
}

QByteArray S7_200_PPIPackLayer7WriteByteWordDWordReqDataBlock(const QByteArray &data)
{
    uc item[4] = {0x00, transportWords};
    davePut16At(item, 2, data.size() * 8);
    return bytesOf(item, sizeof item) + data;
}

QByteArray S7_200_PPIPackLayer7ReadBytesReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int address, unsigned short count)
{
    return readPdu(pduRef, transportBytes, prefix, address, count);
}

QByteArray S7_200_PPIPackLayer7ReadWordsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int address, unsigned short count)
{
    return readPdu(pduRef, transportWords, prefix, address, count);
}

QByteArray S7_200_PPIPackLayer7ReadDWordsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                unsigned int address, unsigned short count)
{
    return readPdu(pduRef, transportDWords, prefix, address, count);
}

QByteArray S7_200_PPIPackLayer7ReadObjectsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                 unsigned int number, unsigned short count)
{
    unsigned char transportSize = transportHsc;
    if (prefix == "C")
        transportSize = daveCounter200;
    else if (prefix == "T")
        transportSize = daveTimer200;
    return readPdu(pduRef, transportSize, prefix, number, count);
}

QByteArray S7_200_PPIPackLayer7WriteCountersReqPDU(unsigned short &pduRef, unsigned int number,
                                                   const QByteArray &values)
{
    return writePdu(pduRef, "C", number, daveCounter200, values.size() / 2, objectData(values, 1));
}

QByteArray S7_200_PPIPackLayer7WriteTimersReqPDU(unsigned short &pduRef, unsigned int number,
                                                 const QByteArray &values)
{
    return writePdu(pduRef, "T", number, daveTimer200, values.size() / 2, objectData(values, 3));
}

QByteArray S7_200_PPIPackLayer7WriteBytesReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                unsigned int byteAddress, const QByteArray &value)
{
    switch (S7_200_PPIUnitSize(prefix)) {
    case 4: {
        const QByteArray data = toBigEndianULongArray(value);
        return writePdu(pduRef, prefix, byteAddress, transportDWords, data.size() / 4, data);
    }
    case 2: {
        const QByteArray data = toBigEndianUShortArray(value);
        return writePdu(pduRef, prefix, byteAddress, transportWords, data.size() / 2, data);
    }
    default:
        return writePdu(pduRef, prefix, byteAddress, transportBytes, value.size(), value);
    }
}

QByteArray S7_200_PPIPackLayer7WriteBitsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int byteAddress, unsigned int bit, const QByteArray &values)
{
    uc bytes[Ppi::MaxPduLength];
    PDU pdu = {};
    pdu.header = bytes;
    pdu.room = sizeof bytes;
    _daveInitPDUheader(&pdu, daveMsgJob);
    const uc param[] = {daveFuncWrite, 0};
    _daveAddParam(&pdu, param, sizeof param);
    const int db = prefix.startsWith('V') ? 1 : 0;
    const int area = g_s7_200_ppi_area_table.value(prefix, 0);
    const unsigned int first = byteAddress * 8 + bit;
    for (int i = 0; i < values.size(); ++i) {
        const uc value = uc(values.at(i));
        if (daveAddBitVarToWriteRequest(&pdu, area, db, int((first + i) & 0xFFFFFF), 1, &value) != 0)
            return QByteArray();
    }
    ++pduRef;
    davePut16At(bytes, 4, pduRef);
    return bytesOf(bytes, pdu.hlen + pdu.plen + pdu.dlen);
}

QByteArray S7_200_PPIPackReadBytesReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                      const QByteArray &prefix, unsigned int address, unsigned short byteCount)
{
    QByteArray pdu;
    switch (S7_200_PPIUnitSize(prefix)) {
    case 4: pdu = S7_200_PPIPackLayer7ReadDWordsReqPDU(pduRef, prefix, address, (byteCount + 3) / 4); break;
    case 2: pdu = S7_200_PPIPackLayer7ReadWordsReqPDU(pduRef, prefix, address, (byteCount + 1) / 2); break;
    default: pdu = S7_200_PPIPackLayer7ReadBytesReqPDU(pduRef, prefix, address, byteCount); break;
    }
    return S7_200_PPIPackLayer2SD2Request(da, sa, pdu);
}

QByteArray S7_200_PPIPackReadObjectsReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                        const QByteArray &prefix, unsigned int number, unsigned short count)
{
    return S7_200_PPIPackLayer2SD2Request(da, sa, S7_200_PPIPackLayer7ReadObjectsReqPDU(pduRef, prefix, number,
                                                                                        count));
}

QByteArray S7_200_PPIPackWriteCountersReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                          unsigned int number, const QByteArray &values)
{
    return S7_200_PPIPackLayer2SD2Request(da, sa, S7_200_PPIPackLayer7WriteCountersReqPDU(pduRef, number, values));
}

QByteArray S7_200_PPIPackWriteTimersReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                        unsigned int number, const QByteArray &values)
{
    return S7_200_PPIPackLayer2SD2Request(da, sa, S7_200_PPIPackLayer7WriteTimersReqPDU(pduRef, number, values));
}

int S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(const unsigned char *pdu, int length, unsigned short pduRef,
                                                unsigned short &paramLength, unsigned short &dataLength,
                                                unsigned char &errorClass, unsigned char &errorCode)
{
    if (length < Ppi::ReplyHeaderLength || pdu[0] != 0x32 ||
        (pdu[1] != daveMsgAck && pdu[1] != daveMsgAckData) || daveGetU16from(pdu + 2) != 0)
        return -1;
    const int params = daveGetU16from(pdu + 6);
    const int data = daveGetU16from(pdu + 8);
    if ((params != 0 && params != 2) || daveGetU16from(pdu + 4) != pduRef ||
        Ppi::ReplyHeaderLength + params + data > length)
        return -1;
    paramLength = params;
    dataLength = data;
    errorClass = pdu[10];
    errorCode = pdu[11];
    return Ppi::ReplyHeaderLength;
}

bool S7_200_PPIRspItemFits(const unsigned char *param, int available, int entryLength)
{
    if (available < readReplyHeadLength)
        return false;
    const int length = daveGetU16from(param + 4);
    const int payload = payloadBytes(param[3], length);
    return payload <= available - readReplyHeadLength && (entryLength <= 1 || length % entryLength == 0);
}

QByteArray S7_200_PPIGetRspBytes(const unsigned char *param, int available, const QByteArray &prefix,
                                 unsigned char &returnCode)
{
    ReadReplyItem item;
    if (!readItem(param, available, item, returnCode) || !isGoodRead(item, transportWords) ||
        !S7_200_PPIRspItemFits(param, available))
        return QByteArray();
    const int unit = S7_200_PPIUnitSize(prefix);
    const QByteArray data = bytesOf(item.data, item.length / (8 * unit) * unit);
    switch (unit) {
    case 4: return toBigEndianULongArray(data);
    case 2: return toBigEndianUShortArray(data);
    default: return data;
    }
}

QByteArray S7_200_PPIGetRspHSC(const unsigned char *param, int available, unsigned char &returnCode)
{
    QByteArray values;
    readEntries(param, available, Ppi::HscEntryLength, returnCode, [&](const uc *entry) {
        values.append(intToByteArray(int(daveGetU32from(entry + 1))));
    });
    return values;
}

bool S7_200_PPIGetRspTimers(const unsigned char *param, int available, std::vector<S7_200_PPI_Timer> &out,
                            unsigned char &returnCode)
{
    return readEntries(param, available, Ppi::TimerEntryLength, returnCode, [&](const uc *entry) {
        S7_200_PPI_Timer timer;
        timer.value = static_cast<unsigned short>(daveGetU32from(entry + 1) & 0xFFFF);
        timer.status = (entry[0] >> 1) & 1;
        out.push_back(timer);
    });
}

bool S7_200_PPIGetRspCounters(const unsigned char *param, int available, std::vector<S7_200_PPI_Timer> &out,
                              unsigned char &returnCode)
{
    return readEntries(param, available, Ppi::CounterEntryLength, returnCode, [&](const uc *entry) {
        S7_200_PPI_Timer counter;
        counter.value = static_cast<unsigned short>(daveGetU16from(entry + 1));
        counter.status = (entry[0] >> 4) & 1;
        out.push_back(counter);
    });
}

bool S7_200_PPICheckWriteRspParamData(const unsigned char *param, int available, unsigned char &returnCode)
{
    if (available < 3)
        return false;
    returnCode = param[2];
    return param[0] == daveFuncWrite && param[1] == 1 && returnCode == returnSuccess;
}

QByteArray S7_200_PPIGetBitWriteRspCodes(const unsigned char *param, int available)
{
    if (available < 2 || param[0] != daveFuncWrite || param[1] == 0 || 2 + param[1] > available)
        return QByteArray();
    return bytesOf(param + 2, param[1]);
}

QString S7_200_PPIReadRspErrorCodeToStr(unsigned char code)
{
    switch (code) {
    case 0x01: return QStringLiteral("Hardware fault");
    case 0x03: return QStringLiteral("Illegal object access");
    case 0x05: return QStringLiteral("Invalid address (incorrect variable address)");
    case 0x06: return QStringLiteral("Data type is not supported");
    case 0x0A: return QStringLiteral("Object does not exist or length error");
    case returnSuccess: return QString();
    default: return QStringLiteral("unknow error");
    }
}
