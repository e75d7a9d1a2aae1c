/*
 * Exports DriverZR420 as a driver plugin through the HMI_EXPORT_DRIVER macro.
 */
#include "driverplugin.h"
#include "driverzr420.h"

HMI_EXPORT_DRIVER(DriverZR420)
