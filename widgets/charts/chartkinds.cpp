#include "chartkinds.h"

#include "ktfrm.h"
#include "kwidgetfactory.h"
#include "widgetclasstable.h"

void ChartKinds::registerMissingKinds()
{
    const QString name = QStringLiteral("KTfrm");
    if (KWidgetFactory::hasKind(name))
        return;
    KWidgetFactory::registerKind(name, [] { return new KTfrm; });
    WidgetClassTable::registerClass<KTfrm>(name);
}
