/*
 * Exports DriverScale as a driver plugin through the HMI_EXPORT_DRIVER macro.
 */
#include "driverplugin.h"
#include "driverscale.h"

HMI_EXPORT_DRIVER(DriverScale)
