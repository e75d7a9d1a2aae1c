#include "tracepadkinds.h"

#include "ktracepad.h"
#include "kwidgetfactory.h"
#include "widgetclasstable.h"

void TracePadKinds::registerMissingKinds()
{
    const QString name = QStringLiteral("KTracePad");
    if (KWidgetFactory::hasKind(name))
        return;
    KWidgetFactory::registerKind(name, [] { return new KTracePad; });
    WidgetClassTable::registerClass<KTracePad>(name);
}
