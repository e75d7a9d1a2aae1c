/*
 * Exports DriverMbTcpSlave as the driver of this plugin.
 */
#include "drivermbtcpslave.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMbTcpSlave)
