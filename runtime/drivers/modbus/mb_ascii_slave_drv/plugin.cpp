/*
 * Exports DriverMbAsciiSlave as this plugin's driver through the HMI_EXPORT_DRIVER macro.
 */
#include "drivermbasciislave.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMbAsciiSlave)
