/*
 * Exports DriverVigorBin as a driver plugin through the macro below.
 */
#include "drivervigorbin.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverVigorBin)
