#include "driveromronfinshostlink.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverOmronFinsHostLink)
