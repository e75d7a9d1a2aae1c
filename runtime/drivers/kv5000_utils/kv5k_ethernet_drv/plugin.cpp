#include "driverkv5keth.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverKV5kEth)
