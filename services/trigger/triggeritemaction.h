#ifndef TRIGGERITEMACTION_H
#define TRIGGERITEMACTION_H

#include "kaction.h"

#include <QString>

class KDataStream;
class QDomElement;

// What a condition trigger runs: an action record and a text that
// describes it.
class TriggerItemAction
{
public:
    TriggerItemAction();
    TriggerItemAction(const QString &description, const KAction &action);

    QString description() const { return m_description; }
    KAction action() const { return m_action; }

    // Read from the editor's XML: the "string" of the child "description";
    // the action itself is not in the XML and stays empty.
    static TriggerItemAction getInstance(const QDomElement &element);

    friend KDataStream &operator<<(KDataStream &stream, const TriggerItemAction &action);
    friend KDataStream &operator>>(KDataStream &stream, TriggerItemAction &action);

private:
    QString m_description;
    KAction m_action;
};

#endif // TRIGGERITEMACTION_H
