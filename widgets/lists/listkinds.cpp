#include "listkinds.h"

#include "klist.h"
#include "krecipeselector.h"
#include "kwidgetfactory.h"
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

void ListKinds::registerMissingKinds()
{
    registerKind<KList>("KList");
    registerKind<KRecipeSelector>("KRecipeSelector");
}
