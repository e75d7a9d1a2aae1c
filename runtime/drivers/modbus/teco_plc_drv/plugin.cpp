#include "driverplugin.h"
#include "drivertecoplc.h"

HMI_EXPORT_DRIVER(DriverTecoPlc)
