/*
 * Exports DriverPlc5Df1Crc as this plugin's driver through HMI_EXPORT_DRIVER.
 */
#include "driverplc5df1crc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverPlc5Df1Crc)
