#ifndef KINDREGISTRATION_H
#define KINDREGISTRATION_H

#include "kwidgetfactory.h"
#include "widgetclasstable.h"

#include <QString>

// Makes a control class known to the widget factory (compiled screens) and
// the widget class table (forms) under `className`, unless the factory
// knows the name already: a stand-in a test registered stays in place.
// For the control libraries, which link both the factory and the form builder.
template<typename Widget>
void registerMissingKind(const char *className)
{
    const QString name = QLatin1String(className);
    if (KWidgetFactory::hasKind(name))
        return;
    KWidgetFactory::registerKind(name, [] { return new Widget; });
    WidgetClassTable::registerClass<Widget>(name);
}

#endif // KINDREGISTRATION_H
