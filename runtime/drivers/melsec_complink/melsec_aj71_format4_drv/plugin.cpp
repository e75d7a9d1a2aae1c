#include "driverplugin.h"
#include "drivermelsecaj71format4.h"

HMI_EXPORT_DRIVER(DriverMelsecAJ71Format4)
