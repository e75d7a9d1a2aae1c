#include "buttonkinds.h"

#include "kbutton.h"
#include "kcommandbutton.h"
#include "kpulsebutton.h"
#include "kwidgetfactory.h"
#include "widgetclasstable.h"

namespace ButtonKinds {

namespace {

template<typename Button>
void registerKind(const char *className)
{
    KWidgetFactory::registerKind(QLatin1String(className), [] { return new Button; });
    WidgetClassTable::registerClass<Button>(QLatin1String(className));
}

} // namespace

void registerKinds()
{
    registerKind<KButton>("KButton");
    registerKind<KCommandButton>("KCommandButton");
    registerKind<KPulseButton>("KPulseButton");
}

} // namespace ButtonKinds
