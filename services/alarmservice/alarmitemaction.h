#ifndef ALARMITEMACTION_H
#define ALARMITEMACTION_H

#include "kaction.h"

#include <QDomElement>
#include <QString>

class KDataStream;
class QDomDocument;

// One action of an alarm: the text that names it (on a button of the
// notification dialog, for example) and the action itself.
class AlarmItemAction
{
public:
    AlarmItemAction() = default;
    AlarmItemAction(const QString &description, const KAction &action);

    QString description() const { return m_description; }
    KAction action() const { return m_action; }

    // The description only; the action is not written.
    QDomElement exportDomNode(QDomDocument &doc) const;
    static AlarmItemAction getInstance(QDomElement &element);

    friend KDataStream &operator<<(KDataStream &out, const AlarmItemAction &action);
    friend KDataStream &operator>>(KDataStream &in, AlarmItemAction &action);

private:
    QString m_description;
    KAction m_action;
};

#endif // ALARMITEMACTION_H
