#include "minimaldriver.h"

#include "devicesetting.h"
#include "driversetting.h"

DeviceSetting *MinimalDriver::getDefaultSerialDeviceSetting()
{
    return new DeviceSetting(DEVICE_RS232, QStringLiteral("/dev/ttyO1"), 9600, 7, 0, 2);
}

DriverSetting *MinimalDriver::getDefaultDriverSetting()
{
    return new DriverSetting(500, 3, 1, 0);
}
