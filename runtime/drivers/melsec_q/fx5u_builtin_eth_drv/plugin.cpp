/*
 * Registers DriverFx5uBuiltinEth as the driver class of this plugin.
 */
#include "driverfx5ubuiltineth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFx5uBuiltinEth)
