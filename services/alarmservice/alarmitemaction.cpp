/*
 * Carries an alarm action between memory and two outside forms. The DOM form holds the description
 * alone, while the KDataStream form holds the action's string data followed by the description.
 */
#include "alarmitemaction.h"

#include "kdatastream.h"

#include <QDomDocument>

AlarmItemAction::AlarmItemAction(const QString &description, const KAction &action)
    : m_description(description)
    , m_action(action)
{
}

QDomElement AlarmItemAction::exportDomNode(QDomDocument &doc) const
{
    QDomElement element = doc.createElement(QStringLiteral("AlarmItemAction"));
    QDomElement description = doc.createElement(QStringLiteral("description"));
    QDomElement text = doc.createElement(QStringLiteral("string"));
    text.appendChild(doc.createTextNode(m_description));
    description.appendChild(text);
    element.appendChild(description);
    return element;
}

// If the description or string element is missing, Qt hands on null elements and the description
// comes out empty. The action stays default-built.
AlarmItemAction AlarmItemAction::getInstance(QDomElement &element)
{
    AlarmItemAction action;
    action.m_description =
        element.firstChildElement(QStringLiteral("description")).firstChildElement(QStringLiteral("string")).text();
    return action;
}

KDataStream &operator<<(KDataStream &out, const AlarmItemAction &action)
{
    return out << action.m_action.exportStringData() << action.m_description;
}

KDataStream &operator>>(KDataStream &in, AlarmItemAction &action)
{
    // Both texts are read in the order operator<< wrote them; changing one side alone would swap
    // them.
    QString actionText;
    QString description;
    in >> actionText >> description;
    action = AlarmItemAction(description, KAction(actionText));
    return in;
}
