/*
 * Makes DriverVigorAscii available as a driver plugin through the export macro.
 */
#include "drivervigorascii.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverVigorAscii)
