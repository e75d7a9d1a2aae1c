/*
 * Makes DriverTecoAsciiServo the driver class that this plug-in hands out.
 */
#include "drivertecoasciiservo.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverTecoAsciiServo)
