/*
 * Names the TCP Hitachi driver as the one this plugin exports.
 */
#include "driverhitachiplceth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverHitachiPlc_ETH)
