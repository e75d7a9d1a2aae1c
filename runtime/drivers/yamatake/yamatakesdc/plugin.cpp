#include "driveryamatakesdc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverYamatakeSdc)
