/*
 * Exports the FA-M3 TCP driver class as this plugin's driver.
 */
#include "driverfa_m3_tcp.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFA_M3_TCP)
