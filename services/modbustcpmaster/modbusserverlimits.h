#ifndef MODBUSSERVERLIMITS_H
#define MODBUSSERVERLIMITS_H

#include <QString>

class Platform;

// How many masters the Modbus TCP server serves at once: the larger panels
// (an x86 panel, the screen size classes 1, 4 and 5, the models "M<digits>"
// and "M<digits>C") take 32, the others 8.
namespace ModbusServerLimits {

constexpr int LargePanelConnections = 32;
constexpr int SmallPanelConnections = 8;

int connectionLimit(bool x86Panel, int resolutionClass, const QString &model);
int connectionLimit(const Platform &platform);

} // namespace ModbusServerLimits

#endif // MODBUSSERVERLIMITS_H
