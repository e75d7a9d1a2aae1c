#include "drivertoshibalink.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverToshibaLink)
