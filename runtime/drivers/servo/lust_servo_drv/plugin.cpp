/*
 * Exports DriverLustBusServoCCDE as the driver of this plugin.
 */
#include "driverlustbusservoccde.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverLustBusServoCCDE)
