/*
 * Passes the UDP driver class to the plugin export macro.
 */
#include "drivervigorbinethernet.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverVigorBin_UDP)
