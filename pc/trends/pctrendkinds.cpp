#include "pctrendkinds.h"

#include "hxytrend.h"
#include "kwidgetfactory.h"
#include "kxytrendwidget.h"

void PcTrendKinds::registerPcRows()
{
    KWidgetFactory::registerKind(QStringLiteral("KXYTrendWidget"), [] { return new HXYTrend(nullptr, 0); });
}

void PcTrendKinds::restorePanelRows()
{
    KWidgetFactory::registerKind(QStringLiteral("KXYTrendWidget"), [] { return new KXYTrendWidget; });
}
