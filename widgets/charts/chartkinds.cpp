/*
 * Passes four chart widget classes to registerMissingKind, each with its own class name as the
 * key.
 */
#include "chartkinds.h"

#include "kindregistration.h"
#include "kgrouptrendwidget.h"
#include "ktfrm.h"
#include "kxychartwidget.h"
#include "kxytrendwidget.h"

void ChartKinds::registerMissingKinds()
{
    registerMissingKind<KTfrm>("KTfrm");
    registerMissingKind<KXYChartWidget>("KXYChartWidget");
    registerMissingKind<KXYTrendWidget>("KXYTrendWidget");
    registerMissingKind<KGroupTrendWidget>("KGroupTrendWidget");
}
