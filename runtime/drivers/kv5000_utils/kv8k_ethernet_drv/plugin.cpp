#include "driverkv8keth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKV8kEth)
