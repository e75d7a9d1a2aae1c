/*
 * Exports the LED panel driver class through the driver plugin macro.
 */
#include "driverledpanel.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverLedPanel)
