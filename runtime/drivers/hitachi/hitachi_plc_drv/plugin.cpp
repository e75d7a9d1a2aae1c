/*
 * Names the serial Hitachi driver as the one this plugin exports.
 */
#include "driverhitachiplc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverHitachiPlc)
