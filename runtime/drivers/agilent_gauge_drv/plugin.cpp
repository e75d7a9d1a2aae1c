/*
 * Exports DriverAgilentGauge as a driver plugin.
 */
#include "driveragilentgauge.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverAgilentGauge)
