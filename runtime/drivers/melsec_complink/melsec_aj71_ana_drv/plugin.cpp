#include "driverplugin.h"
#include "drivermelsecaj71ana.h"

HMI_EXPORT_DRIVER(DriverMelsecAJ71AnA)
