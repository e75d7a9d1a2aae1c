/*
 * Exports DriverYamatakeDcp as a driver plugin through the macro HMI_EXPORT_DRIVER.
 */
#include "driverplugin.h"
#include "driveryamatakedcp.h"

HMI_EXPORT_DRIVER(DriverYamatakeDcp)
