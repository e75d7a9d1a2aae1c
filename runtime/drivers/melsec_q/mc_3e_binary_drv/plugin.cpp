/*
 * Registers DriverQJ71E71 as the driver class of this plugin.
 */
#include "driverplugin.h"
#include "driverqj71e71.h"

HMI_EXPORT_DRIVER(DriverQJ71E71)
