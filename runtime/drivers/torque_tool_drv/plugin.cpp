/*
 * Exports cpcTorqueController as a driver plugin through the HMI_EXPORT_DRIVER macro.
 */
#include "cpctorquecontroller.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(cpcTorqueController)
