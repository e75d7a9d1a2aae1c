#include "driverfx5ubuiltineth.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "fx5ubuiltineth.h"
#include "mcpoints.h"

using namespace Fx5uBuiltinEth;

namespace {

const DriverIdentity fx5uIdentity = {
    "FX5U Ethernet", "Mitsubishi", "1.0.0", DEVICE_TCP, "2000",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// What one exchange carries within the 2048-byte buffers: a reply at most
// 2037 data bytes, a request at most 2048 bytes; item counts are one byte.
const int maxReadWords = 1018;
const int maxReadBits = 4074;
const int maxReadDWords = 255;
const int maxWrittenWords = 1013;
const int maxWrittenModuleWords = 1010;
const int maxWrittenBits = 4054;
const int maxWrittenDWords = 253;

bool isDoubleWordName(const QByteArray &name, bool whole)
{
    const QByteArray upper = name.toUpper();
    if (whole)
        return upper == "LCN" || upper == "LZ";
    return upper.startsWith("LCN") || upper.startsWith("LZ");
}

// A decimal text modulo 65536, however long it is.
quint16 modulo65536(const QString &digits)
{
    quint32 value = 0;
    for (const QChar digit : digits)
        value = (value * 10 + quint32(digit.digitValue())) % 0x10000;
    return quint16(value);
}

} // namespace

DriverFx5uBuiltinEth::DriverFx5uBuiltinEth()
    : DriverBase(fx5uIdentity)
    , m_moduleAddress(QStringLiteral("^U([0-9]+)\\\\G([0-9]+)$"))
{
}

QByteArray DriverFx5uBuiltinEth::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    clearError();
    Target target;
    const bool served = isBitUnitCommand(command) || isWordUnitCommand(command);
    if (!served || !targetOf(command, false, target))
        return QByteArray();

    QByteArray values;
    if (isBitUnitCommand(command)) {
        if (McAdmitsPoints(*this, command.length, maxReadBits))
            runConnectedAttempts(channel, [&] { values = readBits(channel, target, command.length); });
        return hasError() ? QByteArray() : values;
    }
    const int words = (command.getDataSize() + 1) / 2;
    if (target.isModule) {
        if (McAdmitsPoints(*this, words, maxReadWords))
            runConnectedAttempts(channel, [&] { values = readModAccessDev(channel, target, words); });
    } else if (target.isDoubleWord) {
        const int count = (command.getDataSize() + 3) / 4;
        if (McAdmitsPoints(*this, count, maxReadDWords) && reaches(target, count))
            runConnectedAttempts(channel, [&] { values = readDWords(channel, target, count); });
    } else if (McAdmitsPoints(*this, words, maxReadWords)) {
        runConnectedAttempts(channel, [&] { values = readWords(channel, target, words); });
    }
    if (hasError() || values.isEmpty())
        return QByteArray();
    return ToSafeData(command, values);
}

bool DriverFx5uBuiltinEth::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    clearError();
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command)) {
        setCommError(QStringLiteral("write %1> invalid data type(%2)").arg(command.address).arg(command.dataType));
        return false;
    }
    Target target;
    if (!targetOf(command, true, target))
        return false;

    QByteArray request;
    if (isBitUnitCommand(command)) {
        if (!McAdmitsPoints(*this, command.length, maxWrittenBits))
            return false;
        request = PackWriteBitsCmd(target.number, target.code, quint16(command.length), data);
    } else if (target.isModule) {
        const QByteArray words = To16bitsData(data);
        if (!McAdmitsPoints(*this, words.size() / 2, maxWrittenModuleWords))
            return false;
        request = PackWriteModAccessDevCmd(target.module, quint16(target.number), quint16(words.size() / 2), words);
    } else if (target.isDoubleWord) {
        const QByteArray dwords = To32bitsData(data);
        const int count = dwords.size() / 4;
        if (!McAdmitsPoints(*this, count, maxWrittenDWords) || !reaches(target, count))
            return false;
        QList<RandomWriteParam> items;
        for (int i = 0; i < count; ++i) {
            const auto *value = reinterpret_cast<const uchar *>(dwords.constData()) + 4 * i;
            items << RandomWriteParam{target.number + quint32(i), target.code,
                                      quint32(value[0]) | quint32(value[1]) << 8 | quint32(value[2]) << 16
                                          | quint32(value[3]) << 24};
        }
        request = PackRandomWriteCmd({}, items);
    } else {
        const QByteArray words = To16bitsData(data);
        if (!McAdmitsPoints(*this, words.size() / 2, maxWrittenWords))
            return false;
        request = PackWriteWordsCmd(target.number, target.code, quint16(words.size() / 2), words);
    }
    return runConnectedAttempts(channel, [&] { writeData(channel, request); });
}

bool DriverFx5uBuiltinEth::targetOf(const CommunicatorCommand &command, bool writing, Target &target)
{
    const QRegularExpressionMatch module = m_moduleAddress.match(command.address);
    bool carried = false;
    if (module.hasMatch()) {
        target.isModule = true;
        target.module = module.captured(1).toUInt(&carried);
        carried = carried && target.module <= MaxDeviceNumber;
        target.number = modulo65536(module.captured(2));
    } else {
        ParseAddress(command.address, target.name, target.number);
        target.code = GetDeviceCode(target.name);
        target.isDoubleWord = isDoubleWordName(target.name, writing);
        // A rest that does not convert would address device 0 of the name.
        carried = AddressNumberConverts(command.address, target.name) && target.number <= MaxDeviceNumber;
    }
    if (carried)
        return true;
    setCommError(QStringLiteral("invalid address"));
    return false;
}

bool DriverFx5uBuiltinEth::reaches(const Target &target, int count)
{
    // Each item carries its own number: the last must fit the field too.
    if (target.number + quint32(count - 1) <= MaxDeviceNumber)
        return true;
    setCommError(QStringLiteral("invalid address"));
    return false;
}

QByteArray DriverFx5uBuiltinEth::readBits(AbstractDeviceInterface *channel, const Target &target, int points)
{
    if (!exchange(channel, PackReadBitsCmd(target.number, target.code, quint16(points)), true) || !checkEndCode())
        return QByteArray();
    const QByteArray bits = ReadBitsRspToByteArray(m_reply, points);
    if (bits.isEmpty())
        setCommError(QStringLiteral("invalid response data length"));
    return bits;
}

QByteArray DriverFx5uBuiltinEth::readWords(AbstractDeviceInterface *channel, const Target &target, int words)
{
    if (!exchange(channel, PackReadWordsCmd(target.number, target.code, quint16(words)), true))
        return QByteArray();
    return takeData(2 * words);
}

QByteArray DriverFx5uBuiltinEth::readDWords(AbstractDeviceInterface *channel, const Target &target, int count)
{
    QList<RandomReadParam> items;
    for (int i = 0; i < count; ++i)
        items << RandomReadParam{target.number + quint32(i), target.code};
    if (!exchange(channel, PackRandomReadCmd({}, items), true))
        return QByteArray();
    return takeData(4 * count);
}

QByteArray DriverFx5uBuiltinEth::readModAccessDev(AbstractDeviceInterface *channel, const Target &target, int words)
{
    if (!exchange(channel, PackReadModAccessDevCmd(target.module, quint16(target.number), quint16(words)), true))
        return QByteArray();
    return takeData(2 * words);
}

bool DriverFx5uBuiltinEth::writeData(AbstractDeviceInterface *channel, const QByteArray &request)
{
    return exchange(channel, request, false) && checkEndCode();
}

bool DriverFx5uBuiltinEth::exchange(AbstractDeviceInterface *channel, const QByteArray &request, bool isRead)
{
    if (channel->write(const_cast<char *>(request.constData()), request.size()) != request.size())
        return failAndDisconnect(channel, channel->getLastError());
    m_reply = QByteArray(RspHeadLength, '\0');
    if (channel->read(m_reply.data(), RspHeadLength) < RspHeadLength)
        return failAndDisconnect(channel, channel->getLastError());
    if (!CheckRspHeader(m_reply))
        return failAndDisconnect(channel, QStringLiteral("invalid response header"));
    const int bodyLength = GetRspBodyLen(m_reply);
    // A write's reply may end with its end code.
    if (bodyLength < (isRead ? 1 : 0))
        return failAndDisconnect(channel, QStringLiteral("invalid response length"));
    m_reply.resize(RspHeadLength + bodyLength);
    if (bodyLength > 0 && channel->read(m_reply.data() + RspHeadLength, bodyLength) < bodyLength)
        return failAndDisconnect(channel, channel->getLastError());
    return true;
}

QByteArray DriverFx5uBuiltinEth::takeData(int expected)
{
    if (!checkEndCode())
        return QByteArray();
    const QByteArray data = ReadRspToByteArray(m_reply);
    if (data.size() == expected)
        return data;
    setCommError(QStringLiteral("invalid response data length"));
    return QByteArray();
}

bool DriverFx5uBuiltinEth::checkEndCode()
{
    quint16 endCode = 0;
    if (CheckRspEndCode(m_reply, endCode))
        return true;
    // The CPU answered: its end code refuses this command alone.
    const QString text = QString::asprintf("end code = %04XH", endCode);
    if (m_reply.size() >= RspHeadLength)
        setAddressRefused(text);
    else
        setCommError(text);
    return false;
}
