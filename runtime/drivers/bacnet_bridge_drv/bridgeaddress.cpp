/*
 * Turns dotted text such as "AI.1.85" into numeric object type, instance and property, and writes
 * them back as digits: "0.1.85" in full, "0.1" for the object alone.
 */
#include "bridgeaddress.h"

#include <QStringList>

namespace {

// Type names and the object types they stand for.
struct ObjectTypeName
{
    const char *name;
    uint32_t type;
};
constexpr ObjectTypeName ObjectTypes[] = {
    {"OD", 8}, // device
    {"AI", 0}, // analog input
    {"BI", 3}, // binary input
    {"AV", 2}, // analog value
    {"BV", 5}, // binary value
    {"MSI", 13}, // multi-state input
    {"MSO", 14}, // multi-state output
    {"MSV", 19}, // multi-state value
};

std::optional<uint32_t> objectType(const QString &name)
{
    // Upper case on both sides lets "ai" match "AI". An unknown name gives no type, and parse()
    // then refuses the text.
    const QString upper = name.toUpper();
    for (const ObjectTypeName &entry : ObjectTypes) {
        if (upper == QLatin1String(entry.name))
            return entry.type;
    }
    return std::nullopt;
}

} // namespace

std::optional<BridgeAddress> BridgeAddress::parse(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char('.'));
    // Fields after the third are ignored.
    if (fields.size() < 3)
        return std::nullopt;
    const std::optional<uint32_t> type = objectType(fields.at(0).trimmed());
    bool instanceOk = false;
    bool propertyOk = false;
    BridgeAddress address;
    // toUInt reports failure for empty, negative or non-decimal text, and for numbers above
    // 4294967295.
    address.instance = fields.at(1).trimmed().toUInt(&instanceOk, 10);
    address.property = fields.at(2).trimmed().toUInt(&propertyOk, 10);
    if (!type || !instanceOk || !propertyOk)
        return std::nullopt;
    address.type = *type;
    return address;
}

QString BridgeAddress::digitForm() const
{
    return QStringLiteral("%1.%2").arg(objectKey()).arg(property);
}

QString BridgeAddress::objectKey() const
{
    return QStringLiteral("%1.%2").arg(type).arg(instance);
}
