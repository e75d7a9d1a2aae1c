/*
 * Makes DriverSafeMbAsciiSlave the driver that this plugin exports.
 */
#include "driverplugin.h"
#include "driversafembasciislave.h"

HMI_EXPORT_DRIVER(DriverSafeMbAsciiSlave)
