#ifndef ACTIONTRIGGERREGISTRY_H
#define ACTIONTRIGGERREGISTRY_H

#include <QVariant>
#include <QtGlobal>

#include <functional>

class QObject;

// The objects that emit actions, under numbers handed out here. The action
// router puts a trigger's number into the "KactionTrigger" parameter in
// place of the object's address: a parameter map may come from stored text,
// so a number from it must never be taken for an address. An unknown or
// stale number finds no object.
class ActionTriggerRegistry
{
public:
    // The number of the object (the same one while it lives; numbers are
    // never reused), as a "KactionTrigger" value of pointer width.
    static QVariant triggerParameter(QObject *trigger);

    // Calls visitor with the object registered under number and answers true;
    // false when there is none. A destroyed object leaves the registry at
    // once; like any object it is to be visited in its own thread.
    static bool visit(quint64 number, const std::function<void(const QObject &)> &visitor);
};

#endif // ACTIONTRIGGERREGISTRY_H
