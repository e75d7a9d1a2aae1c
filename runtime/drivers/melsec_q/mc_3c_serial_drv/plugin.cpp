/*
 * Registers DriverQJ71C24 as the driver class of this plugin.
 */
#include "driverplugin.h"
#include "driverqj71c24.h"

HMI_EXPORT_DRIVER(DriverQJ71C24)
