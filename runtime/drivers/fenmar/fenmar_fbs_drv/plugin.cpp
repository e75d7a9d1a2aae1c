#include "driverfenmarv2.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFenmarV2)
