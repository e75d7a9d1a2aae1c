#ifndef PCTRENDKINDS_H
#define PCTRENDKINDS_H

// The widget factory's rows of the PC runtime: a compiled "KXYTrendWidget"
// becomes an HXYTrend, which plots its data-logger group, and a
// "KGroupTrendWidget" an HGroupTrend, whose group a tag switches, and a
// "KXYChartWidget" an HXYChart. Call before the
// control kinds are registered, so that the panel's trend does not take
// the name; compile screens before, not after.
namespace PcTrendKinds {

void registerPcRows();
// Gives the names of the PC rows back to the panel's classes: a process
// that runs the PC runtime and then builds or shows panel screens (a test)
// must not keep the PC's widgets.
void restorePanelRows();

} // namespace PcTrendKinds

#endif // PCTRENDKINDS_H
