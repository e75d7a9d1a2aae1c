/*
 * Binds the same three kind names to one of two sets of widget classes, the PC runtime's or the
 * panel's. Each factory makes a new widget without a parent on every call.
 */
#include "pctrendkinds.h"

#include "hgrouptrend.h"
#include "hxychart.h"
#include "hxytrend.h"
#include "kgrouptrendwidget.h"
#include "kwidgetfactory.h"
#include "kxychartwidget.h"
#include "kxytrendwidget.h"

void PcTrendKinds::registerPcRows()
{
    KWidgetFactory::registerKind(QStringLiteral("KXYTrendWidget"), [] { return new HXYTrend(nullptr, 0); });
    KWidgetFactory::registerKind(QStringLiteral("KGroupTrendWidget"), [] { return new HGroupTrend(nullptr, 0); });
    KWidgetFactory::registerKind(QStringLiteral("KXYChartWidget"), [] { return new HXYChart(nullptr); });
}

void PcTrendKinds::restorePanelRows()
{
    // These names must match those in registerPcRows; one missing here would keep its PC factory.
    KWidgetFactory::registerKind(QStringLiteral("KXYTrendWidget"), [] { return new KXYTrendWidget; });
    KWidgetFactory::registerKind(QStringLiteral("KGroupTrendWidget"), [] { return new KGroupTrendWidget; });
    KWidgetFactory::registerKind(QStringLiteral("KXYChartWidget"), [] { return new KXYChartWidget; });
}
