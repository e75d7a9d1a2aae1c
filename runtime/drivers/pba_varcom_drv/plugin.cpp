/*
 * Exports DriverPbaVarCom through HMI_EXPORT_DRIVER as the driver this plugin provides.
 */
#include "driverpbavarcom.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverPbaVarCom)
