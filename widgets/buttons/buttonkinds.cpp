#include "buttonkinds.h"

#include "kbutton.h"
#include "kcommandbutton.h"
#include "kpulsebutton.h"
#include "kwidgetfactory.h"
#include "widgetclasstable.h"

namespace ButtonKinds {

namespace {

template<typename Button>
void registerKind(const char *className, bool replace)
{
    const QString name = QLatin1String(className);
    if (!replace && KWidgetFactory::hasKind(name))
        return;
    KWidgetFactory::registerKind(name, [] { return new Button; });
    WidgetClassTable::registerClass<Button>(name);
}

void registerAll(bool replace)
{
    registerKind<KButton>("KButton", replace);
    registerKind<KCommandButton>("KCommandButton", replace);
    registerKind<KPulseButton>("KPulseButton", replace);
}

} // namespace

void registerKinds()
{
    registerAll(true);
}

void registerMissingKinds()
{
    registerAll(false);
}

} // namespace ButtonKinds
