#include "driverkvl20vhostlink.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKV_L20V_HostLink)
