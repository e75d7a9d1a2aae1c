/*
 * Pairs an action record with its description and moves both through the binary stream, or the
 * description alone from XML.
 */
#include "triggeritemaction.h"

#include "kdatastream.h"

#include <QDomElement>

TriggerItemAction::TriggerItemAction()
    : m_action(QString())
{
}

TriggerItemAction::TriggerItemAction(const QString &description, const KAction &action)
    : m_description(description)
    , m_action(action)
{
}

TriggerItemAction TriggerItemAction::getInstance(const QDomElement &element)
{
    TriggerItemAction action;
    // With several "description" children the last one wins.
    for (QDomElement child = element.firstChildElement(QStringLiteral("description")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("description")))
        action.m_description = child.firstChildElement(QStringLiteral("string")).text();
    return action;
}

KDataStream &operator<<(KDataStream &stream, const TriggerItemAction &action)
{
    // The action travels as its exported string and goes first; the reader takes both texts in
    // this order and rebuilds the KAction from the first.
    return stream << action.m_action.exportStringData() << action.m_description;
}

KDataStream &operator>>(KDataStream &stream, TriggerItemAction &action)
{
    QString text;
    stream >> text >> action.m_description;
    action.m_action = KAction(text);
    return stream;
}
