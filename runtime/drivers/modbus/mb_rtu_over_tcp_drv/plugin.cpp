/*
 * Exports DriverMbRtuSlaveOverTcp as this plugin's driver through the HMI_EXPORT_DRIVER macro.
 */
#include "drivermbrtuslaveovertcp.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMbRtuSlaveOverTcp)
