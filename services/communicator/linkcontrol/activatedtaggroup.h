#ifndef ACTIVATEDTAGGROUP_H
#define ACTIVATEDTAGGROUP_H

#include "connectobserverinterface.h"

#include <QObject>

// An observer that reads the activation tags of a set of widgets of one
// link. The widget framework provides the implementation and registers its
// factory at start-up; until then link control keeps no activation tags.
class ActivatedTagGroup : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    using Factory = ActivatedTagGroup *(*)(QObject *parent);

    using QObject::QObject;

    // Ignored for an object already present or one without a usable activation tag.
    virtual void attachObserver(QObject *widget) = 0;
    virtual void detachObserver(QObject *widget) = 0;
    virtual void detachAllObservers() = 0;

    // Null without a registered factory.
    static ActivatedTagGroup *create(QObject *parent);
    // Null unregisters.
    static void setFactory(Factory factory);
};

#endif // ACTIVATEDTAGGROUP_H
