#include "driverplugin.h"
#include "drivervehiclediag.h"

HMI_EXPORT_DRIVER(DriverVehicleDiag)
