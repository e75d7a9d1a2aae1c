/*
 * Tests a tag value against a stored condition number and comparison value, and converts the
 * settings to and from display texts, XML and the binary stream. The decision in isValueTrigger()
 * uses the numbers alone. The texts sit in two static lists shared by all instances and filled on
 * first use. The enum numbers serve as indexes into these lists, so list order and enum order have
 * to change together.
 */
#include "triggercondition.h"

#include "kdatastream.h"

#include <QCoreApplication>
#include <QDomElement>

QStringList TriggerCondition::m_sourceTyepStrings;
QStringList TriggerCondition::m_conditionStrings;

namespace {

// The last version that numbered "changed" 7.
constexpr int LastVersionWithChangedAtSeven = 69;

} // namespace

TriggerCondition::TriggerCondition()
{
    // The const text getters read the shared lists without filling them, so construction has to do
    // it.
    initSourceTypeList();
    initConditionList();
}

TriggerCondition::TriggerCondition(int value, int sourceType, int condition)
    : m_value(value)
    , m_sourceType(sourceType)
    , m_condition(condition)
{
    initSourceTypeList();
    initConditionList();
}

TriggerCondition &TriggerCondition::operator=(const TriggerCondition &other)
{
    initSourceTypeList();
    initConditionList();
    m_value = other.m_value;
    m_sourceType = other.m_sourceType;
    m_condition = other.m_condition;
    return *this;
}

void TriggerCondition::initSourceTypeList()
{
    // The texts are translated once, at the first fill; a translator installed later does not
    // change them.
    if (m_sourceTyepStrings.isEmpty())
        m_sourceTyepStrings << QObject::tr("Bit Type") << QObject::tr("Register Type");
}

void TriggerCondition::initConditionList()
{
    // Position is meaning here: index 6 has to be "set" because Set is 6.
    if (m_conditionStrings.isEmpty())
        m_conditionStrings << QStringLiteral("=") << QStringLiteral("!=") << QStringLiteral(">") << QStringLiteral(">=")
                           << QStringLiteral("<") << QStringLiteral("<=") << QObject::tr("set") << QObject::tr("clear")
                           << QObject::tr("changed");
}

void TriggerCondition::setSourceTypeAndCondition(SourceType type, Condition condition)
{
    m_sourceType = type;
    m_condition = condition;
}

bool TriggerCondition::isValueTrigger(int value) const
{
    switch (m_condition) {
    case Equal:
        return value == m_value;
    case NotEqual:
        return value != m_value;
    case Greater:
        return value > m_value;
    case GreaterOrEqual:
        return value >= m_value;
    case Less:
        return value < m_value;
    case LessOrEqual:
        return value <= m_value;
    // Set and Clear look only at zero or non-zero and ignore m_value.
    case Set:
        return value != 0;
    case Clear:
        return value == 0;
    case Changed:
        // Any value passes; TriggerItem::takeValue() has already dropped repeats of the last one.
        return true;
    }
    // A number outside 0 to 8, possible from a stream or XML, is never met.
    return false;
}

QString TriggerCondition::getSourceTypeString() const
{
    // value() gives an empty string for an index outside the list, where at() would not tolerate
    // one.
    return m_sourceTyepStrings.value(m_sourceType);
}

QString TriggerCondition::getConditionString() const
{
    return m_conditionStrings.value(m_condition);
}

QStringList TriggerCondition::getSourceTypeList()
{
    initSourceTypeList();
    return m_sourceTyepStrings;
}

QStringList TriggerCondition::getConditionListBySourceType(int type)
{
    initConditionList();
    QList<int> numbers;
    // Positions in the returned list are not condition numbers: for a bit, "changed" is at 2 but
    // its number is 8. Map a chosen text back with getConditionIndexBy().
    if (type == BitType)
        numbers = {Set, Clear, Changed};
    else if (type == RegisterType)
        numbers = {Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual, Changed};
    else
        return m_conditionStrings;
    QStringList texts;
    for (int number : numbers)
        texts << m_conditionStrings.at(number);
    return texts;
}

int TriggerCondition::getConditionIndexBy(const QString &text)
{
    initConditionList();
    return m_conditionStrings.indexOf(text);
}

int TriggerCondition::getSourceTypeIndexBy(const QString &text)
{
    initSourceTypeList();
    return m_sourceTyepStrings.indexOf(text);
}

QString TriggerCondition::dump() const
{
    return getSourceTypeString() + getConditionString() + QString::number(m_value);
}

TriggerCondition TriggerCondition::getInstance(const QDomElement &element)
{
    TriggerCondition condition;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // toInt() gives 0 for a missing or unreadable "int", so a "condition" child without one
        // becomes Equal, not the default Set. Of repeated children the last one wins.
        const int number = child.firstChildElement(QStringLiteral("int")).text().toInt();
        if (child.tagName() == QLatin1String("condition"))
            condition.m_condition = number;
        else if (child.tagName() == QLatin1String("sourcetype"))
            condition.m_sourceType = number;
        else if (child.tagName() == QLatin1String("value"))
            condition.m_value = number;
    }
    return condition;
}

KDataStream &operator<<(KDataStream &stream, const TriggerCondition &condition)
{
    return stream << condition.m_value << condition.m_sourceType << condition.m_condition;
}

KDataStream &operator>>(KDataStream &stream, TriggerCondition &condition)
{
    stream >> condition.m_value >> condition.m_sourceType >> condition.m_condition;
    // A 7 from a version 69 stream becomes 8, while from version 70 on it stays Clear.
    if (stream.KVersion() <= LastVersionWithChangedAtSeven && condition.m_condition == TriggerCondition::Clear)
        condition.m_condition = TriggerCondition::Changed;
    return stream;
}
