/*
 * Passes DriverDpa to HMI_EXPORT_DRIVER; nothing else is defined here.
 */
#include "driveromronhostlinkc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverDpa)
