#include "driverfenmar.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFenmar)
