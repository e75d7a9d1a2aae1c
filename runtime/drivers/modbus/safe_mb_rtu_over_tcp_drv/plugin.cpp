/*
 * Makes DriverSafeMbRtuSlaveOverTcp the driver that this plugin exports.
 */
#include "driverplugin.h"
#include "driversafembrtuslaveovertcp.h"

HMI_EXPORT_DRIVER(DriverSafeMbRtuSlaveOverTcp)
