#include "chartkinds.h"

#include "ktfrm.h"
#include "kgrouptrendwidget.h"
#include "kwidgetfactory.h"
#include "kxychartwidget.h"
#include "kxytrendwidget.h"
#include "widgetclasstable.h"

namespace {

template<typename Widget>
void registerKind(const char *className)
{
    const QString name = QLatin1String(className);
    if (KWidgetFactory::hasKind(name))
        return;
    KWidgetFactory::registerKind(name, [] { return new Widget; });
    WidgetClassTable::registerClass<Widget>(name);
}

} // namespace

void ChartKinds::registerMissingKinds()
{
    registerKind<KTfrm>("KTfrm");
    registerKind<KXYChartWidget>("KXYChartWidget");
    registerKind<KXYTrendWidget>("KXYTrendWidget");
    registerKind<KGroupTrendWidget>("KGroupTrendWidget");
}
