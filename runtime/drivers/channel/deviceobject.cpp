#include "deviceobject.h"

DeviceObject::~DeviceObject() = default;

int DeviceObject::device_error()
{
    return m_error;
}

void DeviceObject::set485Dir(bool)
{
}

bool DeviceObject::wait_until_sent()
{
    return true;
}
