#include "driverplugin.h"
#include "driverfx_232_485bd.h"

HMI_EXPORT_DRIVER(DriverFX_232_485BD)
