/*
 * Exports the class DriverOptexDisp5 as a driver through the HMI_EXPORT_DRIVER macro.
 */
#include "driveroptexdisp5.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverOptexDisp5)
