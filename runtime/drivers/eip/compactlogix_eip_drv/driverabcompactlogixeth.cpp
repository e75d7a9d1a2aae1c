#include "driverabcompactlogixeth.h"

#include "compactlogixworker.h"
#include "drivertools.h"
#include "lgxpipe.h"

#include <QtEndian>

namespace {

const DriverIdentity compactLogixIdentity = {
    "CompactLogix Ethernet", "Allen Bradley", "1.0.0", DEVICE_TCP,
    "44818",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

const QString invalidAddress = QStringLiteral("invalid address");
const QString outOfRange = QStringLiteral("out of range");

} // namespace

DriverABCompactLogixEth::DriverABCompactLogixEth(QObject *parent)
    : LogixDriver(compactLogixIdentity,
                  {{"BOOL0", LGX_BOOL},
                   {"SINT0", LGX_SINT},
                   {"INT0", LGX_INT},
                   {"DINT0", LGX_DINT},
                   {"REAL0", LGX_REAL},
                   {"STRING0", LGX_STRING}},
                  R"(^(\w+):(([\w:.\[\]]+)\[(\d+(?:,\d+){0,2})\])$)", parent)
    , m_arrayDefinition(LogixAddress::pattern(R"(^\w+:([\w:.\[\]]+)=\[(\d+(?:,\d+){0,2})\]$)"))
    , m_bit(LogixAddress::pattern(R"(^(\w+):([\w:,.\[\]]+)\.(\d+)$)"))
    , m_string(LogixAddress::pattern(R"(^STRING0:([\w:.\[\]]+)/(\d+)$)"))
{
}

bool DriverABCompactLogixEth::arrayDefFromStr(const QString &text, LgxArrayDef &def)
{
    const QStringList parts = text.split(QLatin1Char(','));
    def.dimensionCount = parts.size();
    if (parts.size() < 1 || parts.size() > LgxArrayDef::maxDimensions)
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        def.first[i] = 0;
        def.last[i] = parts.at(i).toInt(&ok) - 1;
        if (!ok || def.last[i] <= def.first[i])
            return false;
    }
    return true;
}

bool DriverABCompactLogixEth::parseArrayDefinition(const QString &row, QString &name, LgxArrayDef &def) const
{
    const QRegularExpressionMatch match = m_arrayDefinition.match(row);
    if (!match.hasMatch() || !arrayDefFromStr(match.captured(2), def))
        return false;
    name = match.captured(1).toUpper();
    return true;
}

std::unique_ptr<EipWorker> DriverABCompactLogixEth::createWorker(const QString &ip, quint16 port,
                                                                 unsigned long timeoutMs)
{
    // Port 1, the backplane, then the CPU's slot.
    return std::make_unique<CompactLogixWorker>(ip, port, timeoutMs, std::vector<unsigned char>{0x01, m_slot});
}

bool DriverABCompactLogixEth::matchBit(const QString &address, BitAddress &bit) const
{
    const QRegularExpressionMatch match = m_bit.match(address);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    bit.prefix = match.captured(1);
    bit.nameBeforeBit = match.captured(2);
    bit.bit = match.captured(3).toInt(&ok);
    bit.inElement = matchArrayElement(bit.prefix + QLatin1Char(':') + bit.nameBeforeBit, bit.element);
    // A bit number no int holds names no bit.
    return ok;
}

bool DriverABCompactLogixEth::matchString(const QString &address, StringAddress &text) const
{
    const QRegularExpressionMatch match = m_string.match(address);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    text.name = match.captured(1).toUpper();
    text.length = match.captured(2).toInt(&ok);
    return ok;
}

QByteArray DriverABCompactLogixEth::readData(const CommunicatorCommand &command)
{
    const QString &address = command.address;
    LogixArrayElement element;
    if (matchArrayElement(address, element))
        return readArray(element, command.getDataSize());
    BitAddress bit;
    if (matchBit(address, bit))
        return readBits(command, bit);
    StringAddress text;
    if (matchString(address, text))
        return readString(text);
    const int pos = LogixAddress::findNamePos(address);
    if (pos < 3) {
        setAddressRefused(invalidAddress);
        return QByteArray();
    }
    return cachedOrDirect(LogixAddress::varNameFrom(address, pos), 1);
}

QByteArray DriverABCompactLogixEth::readBits(const CommunicatorCommand &command, const BitAddress &bit)
{
    const int count = qMax(1, command.length);
    const QByteArray value =
        bit.inElement ? readArray(bit.element, int(NumOfBitsToNumOfBytes(unsigned(bit.bit), unsigned(count))))
                      : cachedOrDirect(bit.nameBeforeBit.toUpper(), 1);
    if (value.isEmpty())
        return value;
    if (qint64(value.size()) * 8 < qint64(bit.bit) + count) {
        setAddressRefused(outOfRange);
        return QByteArray();
    }
    return BitRunFrom(value, bit.bit, count);
}

QByteArray DriverABCompactLogixEth::readString(const StringAddress &text)
{
    const QByteArray characters = cachedOrDirect(text.name, text.length);
    const QString lengthTag = CompactLogixWorker::lengthTagOf(text.name);
    if (characters.isEmpty() || lengthTag.isEmpty())
        return characters;
    const QByteArray length = cachedOrDirect(lengthTag, 1);
    if (length.size() < 4) {
        if (hasError() && lastErrorKind() != ErrorKind::AddressRefused)
            return QByteArray();
        clearError();
        return characters;
    }
    const qint32 used = qFromLittleEndian<qint32>(length.constData());
    return LogixAddress::fitted(characters.left(qBound(0, used, characters.size())), characters.size());
}

bool DriverABCompactLogixEth::writeData(const CommunicatorCommand &command, const QByteArray &data)
{
    const QString &address = command.address;
    QByteArray value = data;
    QString tag;
    int type = 0;
    int count = 1;
    int bitOffset = -1;
    LogixArrayElement element;
    BitAddress bit;
    StringAddress text;
    if (matchArrayElement(address, element)) {
        if (!elementWriteTarget(element, value, tag, type))
            return false;
        count = value.size() / LogixTypeTable::elementSize(type);
    } else if (matchBit(address, bit)) {
        bitOffset = bit.bit;
        type = types().typeOf(bit.prefix);
        count = command.length;
        if (bit.inElement) {
            tag = bit.element.element;
        } else {
            tag = bit.nameBeforeBit.toUpper();
            const int size = LogixTypeTable::elementSize(type);
            const int width = size * 8;
            if (bitOffset + count > width)
                count = width - bitOffset;
            if (count < 0) {
                setAddressRefused(outOfRange);
                appendCmdToWriteCommError(command);
                return false;
            }
            value = LogixAddress::fitted(value, size);
        }
    } else if (matchString(address, text)) {
        tag = text.name;
        type = LGX_STRING;
        value = LogixAddress::fitted(value, text.length);
        count = text.length;
    } else {
        if (!wholeValueTarget(address, tag, type))
            return false;
        const int size = LogixTypeTable::elementSize(type);
        if (size > 0)
            value = LogixAddress::fitted(value, size);
    }
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackCompactLogixWriteCmd(buffer, size, tid, tag.toLatin1(), _LGX_Data_Type(type), value,
                                                 count, bitOffset);
    };
    if (directWrite(pack))
        return true;
    appendCmdToWriteCommError(command);
    return false;
}

void DriverABCompactLogixEth::addSessionEntries(const CommunicatorCommand &command, QSet<QString> &keys,
                                                QList<LgxReadCmd> &list) const
{
    StringAddress text;
    if (matchString(command.address, text)) {
        addEntry(text.name, text.length, keys, list);
        const QString lengthTag = CompactLogixWorker::lengthTagOf(text.name);
        if (!lengthTag.isEmpty())
            addEntry(lengthTag, 1, keys, list);
        return;
    }
    BitAddress bit;
    if (matchBit(command.address, bit)) {
        if (bit.inElement)
            addArrayEntry(bit.element, command, keys, list);
        else
            addEntry(bit.nameBeforeBit.toUpper(), 1, keys, list);
        return;
    }
    addWholeValueEntry(command, keys, list);
}
