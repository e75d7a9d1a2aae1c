/*
 * Opens a serial channel on a given path and switches it between stations, keeping one setting per
 * station number in a map.
 */
#include "socatline.h"

#include "devicesetting.h"
#include "driversetting.h"

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() = default;

bool SerialLink::open(const QString &path, int retries)
{
    m_device = std::make_unique<DeviceSetting>(DEVICE_RS232, path, 9600, 8, 0, 0);
    m_retries = retries;
    return m_channel.init(m_device.get(), station(1)) && m_channel.connect();
}

void SerialLink::useStation(int number)
{
    m_channel.applyConfig(station(number));
}

DriverSetting *SerialLink::station(int number)
{
    auto &setting = m_stations[number];
    // First use builds the setting with the current m_retries, which open() therefore stores
    // first.
    if (!setting)
        setting = std::make_unique<DriverSetting>(200, m_retries, number, 0);
    return setting.get();
}
