#include "driverhustcontroller.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverHustController)
