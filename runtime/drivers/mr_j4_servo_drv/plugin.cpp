/*
 * Exports DriverMR_J4_A as the driver this plugin offers to its host.
 */
#include "drivermr_j4_a.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverMR_J4_A)
