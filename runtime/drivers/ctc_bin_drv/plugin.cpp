/*
 * Exports DriverCtcBin as a driver plugin through the macro of driverplugin.h.
 */
#include "driverctcbin.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverCtcBin)
