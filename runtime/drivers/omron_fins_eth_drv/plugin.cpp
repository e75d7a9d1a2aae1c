/*
 * Exports DriverOmronFinsEth through the plugin macro, with no logic here.
 */
#include "driveromronfinseth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverOmronFinsEth)
