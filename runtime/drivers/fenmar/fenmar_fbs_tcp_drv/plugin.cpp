#include "driverfenmartcp.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverFenmarTCP)
