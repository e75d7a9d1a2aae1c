/*
 * Exports DriverMbRTUSlave as the driver of this plugin.
 */
#include "drivermbrtuslave.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMbRTUSlave)
