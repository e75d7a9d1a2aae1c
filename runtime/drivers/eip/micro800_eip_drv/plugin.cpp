#include "driverabmicro800eth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverABMicro800Eth)
