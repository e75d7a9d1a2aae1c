/*
 * Sorts a panel into the fast series, the second series or neither, by its kind, screen class and
 * model name.
 */
#include "panelseries.h"
#include "platform.h"

#include <QRegularExpression>

namespace PanelSeries {

bool isFast(bool x86Panel, int resolutionClass, const QString &model)
{
    // Anchored at the start only and case-sensitive: "M10" matches, "m10" does not.
    static const QRegularExpression fastModel(QStringLiteral("^M\\d+C?"));
    return x86Panel || resolutionClass == 1 || resolutionClass == 4 || resolutionClass == 5
           || fastModel.match(model).hasMatch();
}

bool isFast(const Platform &platform)
{
    return isFast(platform.isX86HMI(), platform.resolutionClass(), platform.model());
}

bool isSecond(bool x86Panel, int resolutionClass, const QString &model)
{
    static const QRegularExpression secondModel(QStringLiteral("^TJ?\\d+"));
    // The fast test wins: a "T7" of class 3 is second series, a "T7" of class 4 is not.
    return !isFast(x86Panel, resolutionClass, model) && secondModel.match(model).hasMatch();
}

bool isSecond(const Platform &platform)
{
    return isSecond(platform.isX86HMI(), platform.resolutionClass(), platform.model());
}

} // namespace PanelSeries
