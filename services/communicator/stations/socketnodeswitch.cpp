#include "socketnodeswitch.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driverinterface.h"

bool switchSocketNode(AbstractDeviceInterface *channel, DriverInterface *driver, int index)
{
    if (!channel)
        return true;
    channel->disconnect();
    DeviceSetting *setting = channel->getDeviceSetting();
    if (setting)
        setting->setCurrentIPIndex(index);
    if (driver)
        driver->deviceSettingChanged(setting);
    return true;
}
