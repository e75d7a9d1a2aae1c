#ifndef SOCATLINE_H
#define SOCATLINE_H

#include "interface.h"
#include "ptypair.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class DeviceSetting;
class DriverSetting;

// The link's serial channel on a pty, with one driver setting per station
// (time-out 200 ms, no delay).
class SerialLink
{
public:
    SerialLink();
    ~SerialLink();

    bool open(const QString &path, int retries = 0);
    void useStation(int number);
    Interface *channel() { return &m_channel; }

private:
    DriverSetting *station(int number);

    std::unique_ptr<DeviceSetting> m_device;
    std::map<int, std::unique_ptr<DriverSetting>> m_stations;
    int m_retries = 0;
    Interface m_channel;
};

#endif // SOCATLINE_H
