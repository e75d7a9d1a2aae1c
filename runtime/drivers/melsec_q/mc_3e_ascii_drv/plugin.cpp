/*
 * Registers DriverQJ71E71Ascii as the driver class of this plugin.
 */
#include "driverplugin.h"
#include "driverqj71e71ascii.h"

HMI_EXPORT_DRIVER(DriverQJ71E71Ascii)
