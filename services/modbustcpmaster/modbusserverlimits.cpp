#include "modbusserverlimits.h"
#include "panelseries.h"
#include "platform.h"

namespace ModbusServerLimits {

int connectionLimit(bool x86Panel, int resolutionClass, const QString &model)
{
    return PanelSeries::isFast(x86Panel, resolutionClass, model) ? LargePanelConnections : SmallPanelConnections;
}

int connectionLimit(const Platform &platform)
{
    return connectionLimit(platform.isX86HMI(), platform.resolutionClass(), platform.model());
}

} // namespace ModbusServerLimits
