/*
 * Exports DriverFR_A700 to the host through the HMI_EXPORT_DRIVER macro.
 */
#include "driverfra700.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFR_A700)
