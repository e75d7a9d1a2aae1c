/*
 * Exports DriverPanasonicPlc through HMI_EXPORT_DRIVER; the driver itself is implemented
 * elsewhere.
 */
#include "driverpanasonicplc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverPanasonicPlc)
