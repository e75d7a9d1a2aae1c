/*
 * Exports DriverDvpModbusAscii as this plugin's driver through the HMI_EXPORT_DRIVER macro.
 */
#include "driverdvpmodbusascii.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverDvpModbusAscii)
