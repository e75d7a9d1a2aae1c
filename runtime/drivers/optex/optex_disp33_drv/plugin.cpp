/*
 * Exports DriverOptexDisp33 as the plugin's driver through the HMI_EXPORT_DRIVER macro.
 */
#include "driveroptexdisp33.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverOptexDisp33)
