/*
 * Makes DriverSafeMbRTUSlave the driver that this plugin exports.
 */
#include "driverplugin.h"
#include "driversafembrtuslave.h"

HMI_EXPORT_DRIVER(DriverSafeMbRTUSlave)
