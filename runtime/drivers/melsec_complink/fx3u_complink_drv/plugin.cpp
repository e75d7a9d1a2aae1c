#include "driverplugin.h"
#include "driverfx3u_232_485bd.h"

HMI_EXPORT_DRIVER(DriverFX3U_232_485BD)
