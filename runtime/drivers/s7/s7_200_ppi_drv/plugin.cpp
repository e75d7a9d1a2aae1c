#include "drivers7200ppi.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverS7_200_PPI)
