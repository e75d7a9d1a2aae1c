#include "driverfx2n.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFX2N)
