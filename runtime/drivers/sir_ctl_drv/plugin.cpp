#include "driverplugin.h"
#include "driversirctl.h"

HMI_EXPORT_DRIVER(DriverSirCtl)
