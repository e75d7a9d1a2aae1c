/*
 * Exports DriverInternal from the plug-in library through the HMI_EXPORT_DRIVER macro.
 */
#include "driverinternal.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverInternal)
