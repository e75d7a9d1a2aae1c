#include "hustaddress.h"

#include "drivertools.h"

namespace HustAddress {

namespace {

bool hasNoDoubleWords(const QString &prefix)
{
    static const QStringList names = {QStringLiteral("GB"),          QStringLiteral("GR"),
                                      QStringLiteral("PROTOCOL_STATUS"), QStringLiteral("IOStatusBit"),
                                      QStringLiteral("BurningCodeBit"),  QStringLiteral("ReadCurrentCode"),
                                      QStringLiteral("ReadAllCode")};
    return names.contains(prefix);
}

bool isIoArea(const QString &prefix)
{
    return prefix == QLatin1String("I") || prefix == QLatin1String("O") || prefix == QLatin1String("C")
        || prefix == QLatin1String("S") || prefix == QLatin1String("A");
}

bool countsDoubleWords(const QString &prefix)
{
    return prefix == QLatin1String("DW") || prefix == QLatin1String("B");
}

QString prefixOf(const QString &address)
{
    return QString::fromLatin1(ExtractPrefixSymbol(address));
}

} // namespace

QString key(int number)
{
    return QString::asprintf("d%05d", number);
}

QStringList keysOf(const CommunicatorCommand &command)
{
    const QString prefix = prefixOf(command.address);
    if (hasNoDoubleWords(prefix))
        return {};
    int number = ExtractPLCDeviceAddress(command.address, 10);
    int length = command.length;
    // A first word in the upper half of its double word needs one more.
    if (command.dataType == CommunicatorCommand::WordType && isIoArea(prefix) && number % 32 > 15)
        length += 2;
    toDoubleWords(prefix, number, length);
    QStringList keys;
    for (int i = 0; i < length; ++i)
        keys << key(number + i);
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

int bitLocation(const QString &address)
{
    if (prefixOf(address) == QLatin1String("B")) {
        const int point = address.indexOf(QLatin1Char('.'));
        return point < 0 ? 0 : address.mid(point + 1).toInt();
    }
    return ExtractPLCDeviceAddress(address, 10) % 32;
}

void toDoubleWords(const QString &prefix, int &address, int &length)
{
    if (countsDoubleWords(prefix))
        return;
    address /= 32;
    length = qMax(1, (length + 1) / 2);
    address = areaOffset(prefix, address);
}

int areaOffset(const QString &prefix, int address)
{
    static const struct
    {
        const char *prefix;
        int base;
    } areas[] = {{"I", 10800}, {"O", 10808}, {"C", 10816}, {"S", 10824}, {"A", 10832}};
    for (const auto &area : areas) {
        if (prefix == QLatin1String(area.prefix))
            return address + area.base;
    }
    return address;
}

QByteArray valueFromRun(CommunicatorCommand::DataType type, const QString &address, const QByteArray &run,
                        int length)
{
    switch (type) {
    case CommunicatorCommand::BitType: {
        const int bit = bitLocation(address);
        return QByteArray(1, char(bit < 32 && getBit(run.left(4), bit) ? 1 : 0));
    }
    case CommunicatorCommand::WordType:
        return run.mid(bitLocation(address) < 16 ? 0 : 2, 2 * length);
    default:
        return run;
    }
}

} // namespace HustAddress
