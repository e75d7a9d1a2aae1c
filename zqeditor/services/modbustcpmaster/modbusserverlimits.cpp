/*
 * Picks one of two connection limits from the panel's kind, resolution class and model name.
 */
#include "modbusserverlimits.h"
#include "platform.h"

#include <QRegularExpression>

namespace ModbusServerLimits {

int connectionLimit(bool x86Panel, int resolutionClass, const QString &model)
{
    // Anchored at the start only: "M7", "M7C" and "M7-x" match, "AM7" does not.
    static const QRegularExpression largeModel(QStringLiteral("^M\\d+C?"));
    const bool large = x86Panel || resolutionClass == 1 || resolutionClass == 4 || resolutionClass == 5
                       || largeModel.match(model).hasMatch();
    return large ? LargePanelConnections : SmallPanelConnections;
}

int connectionLimit(const Platform &platform)
{
    return connectionLimit(platform.isX86HMI(), platform.resolutionClass(), platform.model());
}

} // namespace ModbusServerLimits
