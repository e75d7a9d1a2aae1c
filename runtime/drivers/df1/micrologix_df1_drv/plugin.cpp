/*
 * Exports DriverMicroLogixDf1 as this plugin's driver through HMI_EXPORT_DRIVER.
 */
#include "driverplugin.h"
#include "drivermicrologixdf1.h"

HMI_EXPORT_DRIVER(DriverMicroLogixDf1)
