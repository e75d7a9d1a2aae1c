#ifndef SCHEDULETESTING_H
#define SCHEDULETESTING_H

#include "kaction.h"
#include "scheduleitem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

// An action of one item naming what it stands for ("start", "end").
KAction markedAction(const QString &mark);
// The marks of the actions in a package, joined with "+"; "-" for nothing.
QString marksOf(const KACTION_PACKDATA &package);

// "yyyy-MM-dd hh:mm:ss[.zzz]" as local time.
QDateTime localTime(const QString &text);

// A schedule item with the start action "start" and the end action "end".
void markActions(ScheduleItem &item);

// Everything an item or the service emits, as marks.
class EmittedActions : public QObject
{
    Q_OBJECT

public:
    template<class Emitter>
    explicit EmittedActions(Emitter *emitter)
    {
        connect(emitter, &Emitter::triggerAction, this, &EmittedActions::take);
    }

    QStringList marks;
    QList<KACTION_PACKDATA> packages;

    // The marks since the last call.
    QStringList takeMarks();

private:
    void take(const KACTION_PACKDATA &package);
};

#endif // SCHEDULETESTING_H
