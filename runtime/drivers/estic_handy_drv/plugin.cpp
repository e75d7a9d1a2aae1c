/*
 * Makes the driver class available to the runtime as a plugin.
 */
#include "driverhandy2ktype4.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverHandy2kType4)
