/*
 * Exports DriverDpd as the driver of this plug-in.
 */
#include "driverdpd.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverDpd)
