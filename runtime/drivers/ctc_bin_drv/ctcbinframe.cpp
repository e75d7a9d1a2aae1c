#include "ctcbinframe.h"

#include "checksum.h"

#include <QtEndian>

#include <initializer_list>

namespace {

constexpr char StartByte = 0x01;
constexpr char EndByte = char(0xFF);

// Every variable request has a payload of this many bytes.
constexpr int VariablePayload = 247;
// Reply positions, the count byte as byte 0.
constexpr int ReplyCodeAt = 1;
constexpr int ReplyDataAt = 2;
constexpr int VariableValueAt = 24;
constexpr int TextLengthAt = 14;
constexpr int TextAt = 24;

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

void appendWord(QByteArray &bytes, quint16 value)
{
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
}

void appendDWord(QByteArray &bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((value >> shift) & 0xFF);
}

// Code, variable number and type: the head of every variable request.
QByteArray variableHead(CTCBin::Code code, quint16 variable, CTCBin::VariableType type)
{
    QByteArray payload(1, char(code));
    appendWord(payload, variable);
    appendDWord(payload, type);
    return payload;
}

QByteArray variableRequest(QByteArray payload)
{
    payload.append(VariablePayload - payload.size(), '\0');
    return CTCBinAddHeader(payload);
}

QByteArray readVariable(quint16 variable, CTCBin::VariableType type)
{
    QByteArray payload = variableHead(CTCBin::ReadVariable, variable, type);
    if (type != CTCBin::StringVariable)
        payload += char(6);
    return variableRequest(payload);
}

// The value follows a marker byte and 15 zero bytes.
QByteArray writeValueVariable(quint16 variable, CTCBin::VariableType type, char marker, const QByteArray &value)
{
    QByteArray payload = variableHead(CTCBin::WriteVariable, variable, type);
    payload += marker;
    payload.append(15, '\0');
    payload += value.left(4).leftJustified(4, '\0');
    return variableRequest(payload);
}

} // namespace

QByteArray CTCBinAddHeader(const QByteArray &payload)
{
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(payload.constData()),
                                            payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + 4);
    frame += StartByte;
    frame += char(payload.size() + 2);
    frame += payload;
    frame += char(~sum);
    frame += EndByte;
    return frame;
}

QByteArray CTCBinPackReadNRCmd(quint16 nr)
{
    QByteArray payload(1, char(CTCBin::ReadNR));
    appendWord(payload, nr);
    return CTCBinAddHeader(payload);
}

QByteArray CTCBinPackWriteNRCmd(quint16 nr, const QByteArray &value)
{
    QByteArray payload(1, char(CTCBin::WriteNR));
    appendWord(payload, nr);
    payload += value.left(4).leftJustified(4, '\0');
    return CTCBinAddHeader(payload);
}

QByteArray CTCBinPackReadFlagCmd(quint8 index)
{
    return CTCBinAddHeader(bytesOf({CTCBin::ReadFlag, index}));
}

QByteArray CTCBinPackWriteFlagCmd(quint8 index, bool on)
{
    return CTCBinAddHeader(bytesOf({CTCBin::WriteFlag, index, on ? 0xFF : 0}));
}

QByteArray CTCBinPackWriteOutput(const std::array<quint8, CTCBin::MaskBytes> &keep,
                                 const std::array<quint8, CTCBin::MaskBytes> &set)
{
    QByteArray payload(1, char(CTCBin::WriteOutputs));
    payload.append(reinterpret_cast<const char *>(keep.data()), CTCBin::MaskBytes);
    payload.append(reinterpret_cast<const char *>(set.data()), CTCBin::MaskBytes);
    return CTCBinAddHeader(payload);
}

QByteArray CTCBinPackReadDataTableRowCmd(quint16 table, quint8 index, quint8 count)
{
    QByteArray payload(1, char(CTCBin::ReadDataTable));
    appendWord(payload, table);
    payload += char(index);
    payload += char(count);
    return CTCBinAddHeader(payload);
}

QByteArray CTCBinPackWriteDataTableRowCmd(quint16 table, quint8 index, const QByteArray &entries)
{
    QByteArray payload(1, char(CTCBin::WriteDataTable));
    appendWord(payload, table);
    payload += char(index);
    payload += char(entries.size() / 2);
    payload += entries.left(entries.size() / 2 * 2);
    return CTCBinAddHeader(payload);
}

QByteArray CTCBinPackReadNVARCmd(quint16 variable)
{
    return readVariable(variable, CTCBin::NumericVariable);
}

QByteArray CTCBinPackReadFVARCmd(quint16 variable)
{
    return readVariable(variable, CTCBin::FloatVariable);
}

QByteArray CTCBinPackReadSVARCmd(quint16 variable)
{
    return readVariable(variable, CTCBin::StringVariable);
}

QByteArray CTCBinPackWriteNVARCmd(quint16 variable, const QByteArray &value)
{
    return writeValueVariable(variable, CTCBin::NumericVariable, char(6), value);
}

QByteArray CTCBinPackWriteFVARCmd(quint16 variable, const QByteArray &value)
{
    return writeValueVariable(variable, CTCBin::FloatVariable, char(4), value);
}

QByteArray CTCBinPackWriteSVARCmd(quint16 variable, const QByteArray &text)
{
    const QByteArray kept = text.left(CTCBin::MaxTextBytes);
    QByteArray payload = variableHead(CTCBin::WriteVariable, variable, CTCBin::StringVariable);
    payload.append(6, '\0');
    appendWord(payload, quint16(kept.size()));
    payload.append(8, '\0');
    payload += kept;
    return variableRequest(payload);
}

CTCBinOutputMasks::CTCBinOutputMasks()
{
    m_keep.fill(0xFF);
    m_set.fill(0);
}

void CTCBinOutputMasks::switchOutput(int output, bool on)
{
    if (output < 0 || output >= CTCBin::MaskOutputs)
        return;
    const quint8 bit = quint8(1u << (output % 8));
    if (on)
        m_set[size_t(output / 8)] |= bit;
    else
        m_keep[size_t(output / 8)] &= quint8(~bit);
}

QByteArray CTCBinOutputMasks::request() const
{
    return CTCBinPackWriteOutput(m_keep, m_set);
}

bool CTCBinValidateRspChecksum(const QByteArray &reply)
{
    const int n = reply.size();
    if (n < 4)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(reply.constData());
    // Modulo 256: a sum past 255 is as valid as any, and the complement
    // the controller sends makes it 0xFF.
    const unsigned sum = UInt8CheckSum(bytes + 1, n - 3) + bytes[n - 2];
    return (sum & 0xFF) == bytes[n - 1];
}

bool CTCBinValidateRspCode(const QByteArray &reply, quint8 expected)
{
    return reply.size() > ReplyCodeAt && CTCBinGetRspErrorCode(reply) == expected;
}

quint8 CTCBinGetRspErrorCode(const QByteArray &reply)
{
    return reply.size() > ReplyCodeAt ? quint8(reply.at(ReplyCodeAt)) : 0;
}

QByteArray CTCBinReadNRRspToByteArray(const QByteArray &reply)
{
    if (reply.size() != CTCBin::ReadNRReplySize)
        return QByteArray();
    return reply.mid(ReplyDataAt, 4);
}

QByteArray CTCBinReadFlagRspToByteArray(const QByteArray &reply)
{
    if (reply.size() != CTCBin::ReadFlagReplySize)
        return QByteArray();
    return QByteArray(1, reply.at(ReplyDataAt) != 0 ? '\x01' : '\0');
}

QByteArray CTCBinReadDataTableRowRspToByteArray(const QByteArray &reply, int count)
{
    if (reply.size() != CTCBin::dataTableReplySize(count) || quint8(reply.at(ReplyDataAt)) != count)
        return QByteArray();
    return reply.mid(ReplyDataAt + 1, 2 * count);
}

QByteArray CTCBinReadVARRspToByteArray(const QByteArray &reply)
{
    if (reply.size() != CTCBin::VariableReplySize)
        return QByteArray();
    return reply.mid(VariableValueAt, 4);
}

QByteArray CTCBinSVARRspToByteArray(const QByteArray &reply)
{
    if (reply.size() != CTCBin::VariableReplySize)
        return QByteArray();
    const int length = qFromLittleEndian<quint16>(reply.constData() + TextLengthAt);
    if (length < 1 || length > CTCBin::MaxTextBytes)
        return QByteArray();
    return reply.mid(TextAt, length);
}

bool CTCBinParseNRBitAddress(const QString &address, quint16 &nr, int &bit)
{
    const int dot = address.indexOf(QLatin1Char('.'));
    if (dot < 3 || !address.startsWith(QLatin1String("NR")))
        return false;
    const QStringRef registerText = address.midRef(2, dot - 2);
    const QStringRef bitText = address.midRef(dot + 1);
    const auto isDecimal = [](const QStringRef &text) {
        if (text.isEmpty())
            return false;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    bool registerFits = false;
    bool bitFits = false;
    const uint registerNumber = registerText.toUInt(&registerFits);
    const uint bitNumber = bitText.toUInt(&bitFits);
    if (!isDecimal(registerText) || !isDecimal(bitText) || !registerFits || !bitFits || registerNumber > 0xFFFF
        || bitNumber > 31)
        return false;
    nr = quint16(registerNumber);
    bit = int(bitNumber);
    return true;
}

bool CTCBinIsReplyCode(quint8 code)
{
    using namespace CTCBin;
    return code == ReadNRReply || code == ReadFlagReply || code == ReadDataTableReply || code == ReadVariableReply
        || code == WriteDone;
}
