/*
 * Makes DriverKovrin the driver that this plugin exports to its host.
 */
#include "driverkovrin.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKovrin)
