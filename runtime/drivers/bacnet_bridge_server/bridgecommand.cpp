#include "bridgecommand.h"

#include "asn1.h"
#include "bacbridgeprotocol.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

using namespace BACnet;

namespace {

QStringList itemsAfterColon(const QString &text)
{
    return text.mid(text.indexOf(QLatin1Char(':')) + 1).split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// `count` decimal numbers joined by points, as scanf's "%u.%u" reads them.
bool scanNumbers(const QString &item, unsigned int *numbers, int count)
{
    const QByteArray text = item.toLatin1();
    const int scanned = count == 2 ? std::sscanf(text.constData(), "%u.%u", &numbers[0], &numbers[1])
                                   : std::sscanf(text.constData(), "%u.%u.%u", &numbers[0], &numbers[1], &numbers[2]);
    return scanned == count;
}

// Up to `size` bytes into a zeroed number, lowest byte first in the
// machine's order.
template <typename Number>
Number fromLowestBytes(const QByteArray &bytes)
{
    Number number{};
    std::memcpy(&number, bytes.constData(), std::min<size_t>(sizeof number, static_cast<size_t>(bytes.size())));
    return number;
}

// The number a write's bytes stand for on a REAL or Double property, by
// the size of the tag that sent them: 1 an unsigned byte, 2 a 16-bit
// integer, 4 a float, 8 a double. Other sizes stand for nothing.
std::optional<double> floatingValueOf(const QByteArray &bytes)
{
    switch (bytes.size()) {
    case 1:
        return fromLowestBytes<quint8>(bytes);
    case 2:
        return fromLowestBytes<qint16>(bytes);
    case 4:
        return fromLowestBytes<float>(bytes);
    case 8:
        return fromLowestBytes<double>(bytes);
    default:
        return std::nullopt;
    }
}

// A REAL holds every value of a smaller tag, and a double's as long as it
// stays in a float's range.
std::optional<float> realValueOf(const QByteArray &bytes)
{
    const std::optional<double> value = floatingValueOf(bytes);
    if (!value || (std::isfinite(*value) && std::abs(*value) > std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

} // namespace

BridgeCommand BridgeCommand::parse(const QByteArray &line)
{
    const int zero = line.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? line : line.left(zero)).trimmed();
    BridgeCommand command;
    if (text.startsWith(QLatin1String(BacBridge::StartSession))) {
        BacnetObjectIdList objects;
        for (const QString &item : itemsAfterColon(text)) {
            unsigned int numbers[2];
            if (!scanNumbers(item, numbers, 2)) {
                command.kind = Malformed;
                return command;
            }
            objects.append(QSharedPointer<BacnetObjectId>::create(static_cast<unsigned short>(numbers[0]), numbers[1]));
        }
        command.kind = StartSession;
        command.objects = objects;
    } else if (text.startsWith(QLatin1String(BacBridge::EndSession))) {
        command.kind = EndSession;
    } else if (text.startsWith(QLatin1String(BacBridge::Write))) {
        const QStringList items = itemsAfterColon(text);
        unsigned int numbers[3];
        if (!scanNumbers(items.first(), numbers, 3)) {
            command.kind = Malformed;
            return command;
        }
        command.kind = Write;
        command.type = numbers[0];
        command.instance = numbers[1];
        command.propertyId = numbers[2];
        // A line without the value part is taken as an empty value.
        if (items.size() > 1)
            command.value = QByteArray::fromHex(items.at(1).toLatin1());
    } else if (text.startsWith(QLatin1String(BacBridge::Shutdown))) {
        command.kind = Shutdown;
    } else if (text.startsWith(QLatin1String(BacBridge::Alive))) {
        command.kind = Alive;
    }
    return command;
}

bool getSafeData(unsigned int tag, const QByteArray &bytes, QList<BacnetValue> &values)
{
    if (bytes.isEmpty())
        return false;
    switch (tag) {
    case BACNET_APPLICATION_TAG_BOOLEAN:
        values.append(BacnetValue(tag, bytes.at(0) != 0));
        return true;
    case BACNET_APPLICATION_TAG_UNSIGNED_INT:
    case BACNET_APPLICATION_TAG_ENUMERATED:
        values.append(BacnetValue(tag, fromLowestBytes<quint32>(bytes)));
        return true;
    case BACNET_APPLICATION_TAG_SIGNED_INT:
        // A 16-bit tag's sign goes with it.
        values.append(BacnetValue(tag, bytes.size() == 2 ? qint32(fromLowestBytes<qint16>(bytes))
                                                         : fromLowestBytes<qint32>(bytes)));
        return true;
    case BACNET_APPLICATION_TAG_REAL: {
        const std::optional<float> value = realValueOf(bytes);
        if (!value)
            return false;
        values.append(BacnetValue(tag, *value));
        return true;
    }
    case BACNET_APPLICATION_TAG_DOUBLE: {
        const std::optional<double> value = floatingValueOf(bytes);
        if (!value)
            return false;
        values.append(BacnetValue(tag, *value));
        return true;
    }
    case BACNET_APPLICATION_TAG_CHARACTER_STRING: {
        const int zero = bytes.indexOf('\0');
        const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
        values.append(BacnetValue(tag, ASN1::textOfCharacterSetUtf8(text.constData(), text.size())));
        return true;
    }
    default:
        return false;
    }
}
