#include "driverplugin.h"
#include "drivertecomodbusservo.h"

HMI_EXPORT_DRIVER(DriverTecoModbusServo)
