#include "driverdpc.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER_AS(DriverDpc, DriverDpc::FX)
