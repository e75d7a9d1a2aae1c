/*
 * Tests an integer tag value against a stored operand and condition, and turns that condition into
 * display texts, XML and stream form. The two text lists are shared by all instances and indexed
 * by the enum numbers, so their order must match the enums. Both constructors and the static
 * lookups fill the lists first, so the const getters can read them without a check. XML is read
 * back by tag name, while the stream relies on a fixed order of three numbers.
 */
#include "alarmtrigger.h"

#include "addressinfo.h"
#include "kdatastream.h"

#include <QCoreApplication>
#include <QDomDocument>

QStringList AlarmTrigger::m_sourceTyepStrings;
QStringList AlarmTrigger::m_conditionStrings;

namespace {

const char *const TriggerProperty = "alarmTrigger";

QDomElement intProperty(QDomDocument &doc, const QString &name, int value)
{
    // The type name "int" pairs with the child tag that getInstance() looks for.
    QDomElement element = doc.createElement(name);
    element.appendChild(CommonDomNode::exportdomnode(doc, QStringLiteral("int"), QString::number(value)));
    return element;
}

} // namespace

AlarmTrigger::AlarmTrigger()
{
    fillTexts();
}

AlarmTrigger::AlarmTrigger(int value, int sourceType, int condition)
    : m_value(value)
    , m_sourceType(SourceType(sourceType))
    , m_condition(Condition(condition))
{
    fillTexts();
}

void AlarmTrigger::fillTexts()
{
    // Filled only while empty: a second fill would append duplicates to a list that every new
    // object passes through here.
    if (m_sourceTyepStrings.isEmpty())
        m_sourceTyepStrings << QCoreApplication::translate("QObject", "Bit Type")
                            << QCoreApplication::translate("QObject", "Register Type");
    if (m_conditionStrings.isEmpty())
        m_conditionStrings << QStringLiteral("=") << QStringLiteral("!=") << QStringLiteral(">")
                           << QStringLiteral(">=") << QStringLiteral("<") << QStringLiteral("<=")
                           << QCoreApplication::translate("QObject", "set")
                           << QCoreApplication::translate("QObject", "clear");
}

void AlarmTrigger::setSourceTypeAndCondition(SourceType type, Condition condition)
{
    m_sourceType = type;
    m_condition = condition;
}

bool AlarmTrigger::isValueTrigger(int v) const
{
    // Set and Clear look at the tag alone and ignore m_value. With m_value 10, GreaterOrEqual
    // accepts 10 but not 9, while Set accepts any nonzero value, -1 included.
    switch (m_condition) {
    case Equal: return v == m_value;
    case NotEqual: return v != m_value;
    case Greater: return v > m_value;
    case GreaterOrEqual: return v >= m_value;
    case Less: return v < m_value;
    case LessOrEqual: return v <= m_value;
    case Set: return v != 0;
    case Clear: return v == 0;
    }
    return false;
}

QString AlarmTrigger::getSourceTypeString() const
{
    // value() gives an empty string for a number outside the list, so an odd number read from a
    // file shows no text.
    return m_sourceTyepStrings.value(m_sourceType);
}

QString AlarmTrigger::getConditionString() const
{
    return m_conditionStrings.value(m_condition);
}

QStringList AlarmTrigger::getSourceTypeList()
{
    fillTexts();
    return m_sourceTyepStrings;
}

QStringList AlarmTrigger::getConditionList() const
{
    switch (m_sourceType) {
    // Positions in this shortened list are not Condition numbers: "set" is at 0 here but has
    // condition 6. getConditionIndexBy() maps the text back.
    case BitSource: return m_conditionStrings.mid(Set, 2);
    case RegisterSource: return m_conditionStrings.mid(Equal, 6);
    }
    return m_conditionStrings;
}

int AlarmTrigger::getConditionIndexBy(const QString &text)
{
    // The index is taken in the full list, so it equals the Condition number; an unknown text
    // gives -1.
    fillTexts();
    return m_conditionStrings.indexOf(text);
}

int AlarmTrigger::getSourceTypeIndexBy(const QString &text)
{
    fillTexts();
    return m_sourceTyepStrings.indexOf(text);
}

QDomElement AlarmTrigger::exportDomNode(QDomDocument &doc) const
{
    QDomElement property = doc.createElement(QStringLiteral("property"));
    property.setAttribute(QStringLiteral("name"), QLatin1String(TriggerProperty));
    property.appendChild(intProperty(doc, QStringLiteral("condition"), m_condition));
    property.appendChild(intProperty(doc, QStringLiteral("sourcetype"), m_sourceType));
    property.appendChild(intProperty(doc, QStringLiteral("value"), m_value));
    return property;
}

AlarmTrigger AlarmTrigger::getInstance(QDomElement &element)
{
    AlarmTrigger trigger;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // A child without an "int" element reads as 0, because the text of a null element is
        // empty. Unknown tags are skipped, and a missing tag leaves the default: value 0,
        // BitSource, Set.
        const int number = child.firstChildElement(QStringLiteral("int")).text().toInt();
        if (child.tagName() == QLatin1String("condition"))
            trigger.m_condition = Condition(number);
        else if (child.tagName() == QLatin1String("sourcetype"))
            trigger.m_sourceType = SourceType(number);
        else if (child.tagName() == QLatin1String("value"))
            trigger.m_value = number;
    }
    return trigger;
}

KDataStream &operator<<(KDataStream &out, const AlarmTrigger &trigger)
{
    return out << trigger.m_value << int(trigger.m_sourceType) << int(trigger.m_condition);
}

KDataStream &operator>>(KDataStream &in, AlarmTrigger &trigger)
{
    // Same order as operator<<: value, source type, condition. The numbers go through plain ints
    // because the constructor does the casts to the enums.
    int value = 0;
    int sourceType = 0;
    int condition = 0;
    in >> value >> sourceType >> condition;
    trigger = AlarmTrigger(value, sourceType, condition);
    return in;
}
