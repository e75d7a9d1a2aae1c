/*
 * Exports DriverS5_PG_Port as the driver this plugin offers to its host.
 */
#include "drivers5pgport.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverS5_PG_Port)
