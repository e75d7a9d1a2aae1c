#include "pctrendkinds.h"

#include "hxytrend.h"
#include "kwidgetfactory.h"

void PcTrendKinds::registerPcRows()
{
    KWidgetFactory::registerKind(QStringLiteral("KXYTrendWidget"), [] { return new HXYTrend(nullptr, 0); });
}
