#ifndef PANELSERIES_H
#define PANELSERIES_H

#include <QString>

class Platform;

// The two panel families the runtime paces itself by. The fast series are
// the larger panels (an x86 panel, the screen size classes 1, 4 and 5, the
// models "M<digits>" and "M<digits>C"); among the rest, the second series
// are the models "T<digits>" and "TJ<digits>", slow enough that loops on
// them pause longer.
namespace PanelSeries {

bool isFast(bool x86Panel, int resolutionClass, const QString &model);
bool isFast(const Platform &platform);
// Never true of a fast-series panel.
bool isSecond(bool x86Panel, int resolutionClass, const QString &model);
bool isSecond(const Platform &platform);

} // namespace PanelSeries

#endif // PANELSERIES_H
