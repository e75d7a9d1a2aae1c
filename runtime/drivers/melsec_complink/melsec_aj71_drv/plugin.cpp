#include "driverplugin.h"
#include "drivermelsecaj71.h"

HMI_EXPORT_DRIVER(DriverMelsecAJ71)
