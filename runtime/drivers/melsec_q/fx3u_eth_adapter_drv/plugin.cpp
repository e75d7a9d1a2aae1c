#include "driverfx3uethadapter.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFX3U_ETH_ADAPTER)
