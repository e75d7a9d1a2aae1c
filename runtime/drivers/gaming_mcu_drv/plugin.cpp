/*
 * Exports DriverEcmMcu through the macro that driverplugin.h brings in.
 */
#include "driverecmmcu.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverEcmMcu)
