/*
 * Exports the ISO on TCP driver class as a driver plugin.
 */
#include "drivers7300ethernet.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverS7_300_Ethernet)
