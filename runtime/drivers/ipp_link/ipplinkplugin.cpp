#include "driveripplink.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverIppLink)
