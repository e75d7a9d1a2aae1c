/*
 * Makes DriverSafeMbTcpSlave the driver that this plugin exports.
 */
#include "driverplugin.h"
#include "driversafembtcpslave.h"

HMI_EXPORT_DRIVER(DriverSafeMbTcpSlave)
