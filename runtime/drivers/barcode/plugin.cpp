/*
 * Exports DriverBarcode as a driver plugin through the HMI_EXPORT_DRIVER macro.
 */
#include "driverbarcode.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverBarcode)
