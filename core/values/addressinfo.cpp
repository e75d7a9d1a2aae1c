/*
 * Turns an AddressInfo into a DOM element and back, and maps the key texts of its enumerations to
 * values. exportDomNode() writes each field as a child holding one typed leaf, such as
 * <length><int>1</int></length>, and getInstance() walks the same children. Reading never reports
 * an error: absent children keep the defaults, and unknown texts fall back to fixed values. A new
 * field needs a place in the comparison, the export and the reader alike.
 */
#include "addressinfo.h"
#include "metaenumkeys.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QMetaEnum>

namespace {

// The initializer matters more than the number: it runs at static initialization, so the type can
// be found by name before any value is put in a QVariant.
const int addressInfoTypeId = qRegisterMetaType<AddressInfo>("AddressInfo");

template<typename Enum>
QString keyName(Enum value)
{
    // No key name (e.g. a connection other than 0) gives an empty text.
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

// A missing leaf gives a null element, whose text is empty, so callers need no check.
QString firstLeafText(const QDomElement &child, const QString &leafTag)
{
    return child.firstChildElement(leafTag).text();
}

// Text that is no number gives 0, so a present but empty <length/> reads as 0, not as the default
// 1.
int leafNumber(const QDomElement &child)
{
    return firstLeafText(child, QStringLiteral("int")).toInt(nullptr, 10);
}

AddressInfo::RWFlag rwFlagFromKey(const QString &key)
{
    if (key == QLatin1String("Readonly"))
        return AddressInfo::Readonly;
    if (key == QLatin1String("Writeonly"))
        return AddressInfo::Writeonly;
    return AddressInfo::ReadWrite;
}

// "constant" has no entry in the table: it takes the same fallback as an unknown text.
AddressInfo::Type typeFromKey(const QString &key)
{
    static const QHash<QString, AddressInfo::Type> types = {
        {QStringLiteral("PlcWord"), AddressInfo::PlcWord},
        {QStringLiteral("PlcBit"), AddressInfo::PlcBit},
        {QStringLiteral("InternalWord"), AddressInfo::InternalWord},
        {QStringLiteral("InternalBit"), AddressInfo::InternalBit},
    };
    return types.value(key, AddressInfo::constant);
}

} // namespace

bool AddressInfo::operator==(const AddressInfo &other) const
{
    return m_address == other.m_address && m_connection == other.m_connection && m_length == other.m_length
        && m_rwFlag == other.m_rwFlag && m_priority == other.m_priority && m_type == other.m_type
        && m_componentType == other.m_componentType;
}

// The element is made by `doc` but not inserted; the caller appends it.
QDomElement AddressInfo::exportDomNode(QDomDocument &doc) const
{
    QDomElement property = doc.createElement(QStringLiteral("property"));
    property.setAttribute(QStringLiteral("name"), QStringLiteral("addressinfo"));

    const auto addChild = [&](const QString &tag, const QString &leafTag, const QString &text) {
        QDomElement child = doc.createElement(tag);
        child.appendChild(CommonDomNode::exportdomnode(doc, leafTag, text));
        property.appendChild(child);
    };
    addChild(QStringLiteral("priority"), QStringLiteral("int"), QString::number(m_priority));
    addChild(QStringLiteral("length"), QStringLiteral("int"), QString::number(m_length));
    addChild(QStringLiteral("address"), QStringLiteral("string"), m_address);
    addChild(QStringLiteral("rwflag"), QStringLiteral("RWFlag"), keyName(m_rwFlag));
    addChild(QStringLiteral("type"), QStringLiteral("Type"), keyName(m_type));
    addChild(QStringLiteral("connection"), QStringLiteral("Connection"), keyName(m_connection));
    addChild(QStringLiteral("componenttype"), QStringLiteral("ComponentType"), keyName(m_componentType));
    return property;
}

// Neither the tag nor the name attribute of `element` is checked. A repeated child overwrites the
// earlier one.
AddressInfo AddressInfo::getInstance(QDomElement &element)
{
    AddressInfo info;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("priority"))
            info.m_priority = leafNumber(child);
        else if (tag == QLatin1String("length"))
            info.m_length = leafNumber(child);
        else if (tag == QLatin1String("address"))
            info.m_address = firstLeafText(child, QStringLiteral("string"));
        else if (tag == QLatin1String("rwflag"))
            info.m_rwFlag = rwFlagFromKey(firstLeafText(child, QStringLiteral("RWFlag")));
        else if (tag == QLatin1String("type"))
            info.m_type = typeFromKey(firstLeafText(child, QStringLiteral("Type")));
        else if (tag == QLatin1String("connection"))
            info.m_connection = LocalInternalMemory;
        else if (tag == QLatin1String("componenttype"))
            info.m_componentType = At;
    }
    return info;
}

// A text node takes markup characters as plain text; they are escaped when the document is
// written.
QDomElement CommonDomNode::exportdomnode(QDomDocument &doc, const QString &tag, const QString &text)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(text));
    return element;
}

QStringList AddressInfo::getEnumStringList(const QString &enumName)
{
    return metaEnumKeys(staticMetaObject, enumName);
}

// The position serves as the value, which holds while RWFlag counts 0, 1, 2 in declaration order:
// "Writeonly" is found at 1. A gap or another order would break it.
AddressInfo::RWFlag AddressInfo::toRWFlag(const QString &text)
{
    return static_cast<RWFlag>(metaEnumPosition(staticMetaObject, QStringLiteral("RWFlag"), text, ReadWrite));
}

AddressInfo::Connection AddressInfo::toConnection(const QString &)
{
    return LocalInternalMemory;
}

AddressInfo::ComponentType AddressInfo::toComponentType(const QString &)
{
    return At;
}
