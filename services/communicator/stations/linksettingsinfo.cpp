/*
 * Answers questions about a link's settings from the device setting and the map of stations.
 * Without a device the numbers are -1 and the texts empty; an unknown station key gives null, -1
 * or an empty name in the same way.
 */
#include "linksettingsinfo.h"

#include "devicesetting.h"
#include "driversetting.h"

namespace {

const QString SerialPortPrefix = QStringLiteral("/dev/ttyO");

} // namespace

LinkSettingsInfo::LinkSettingsInfo(const DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
                                   const QHash<int, int> &redirected)
    : m_device(device)
    , m_stations(stations)
    , m_redirected(redirected)
{
}

int LinkSettingsInfo::baudRate() const
{
    return m_device ? m_device->baudRate : -1;
}

int LinkSettingsInfo::dataBits() const
{
    return m_device ? m_device->dataBits : -1;
}

int LinkSettingsInfo::stopBits() const
{
    return m_device ? m_device->stopBits : -1;
}

int LinkSettingsInfo::parity() const
{
    return m_device ? m_device->parity : -1;
}

QString LinkSettingsInfo::driverName() const
{
    return m_device ? m_device->driverName : QString();
}

int LinkSettingsInfo::numberOfDodes() const
{
    return m_stations.size();
}

const DriverSetting *LinkSettingsInfo::station(int key) const
{
    return m_stations.value(key, nullptr);
}

int LinkSettingsInfo::stationID(int key) const
{
    const DriverSetting *setting = station(key);
    // A redirected id wins over the configured one, but only for a key that has a station; a
    // redirection alone still gives -1.
    return setting ? m_redirected.value(key, setting->stationId) : -1;
}

QString LinkSettingsInfo::nodeName(int key) const
{
    const DriverSetting *setting = station(key);
    return setting ? setting->displayName : QString();
}

QString LinkSettingsInfo::sockIP(int) const
{
    return m_device ? m_device->socketIP(-1) : QString();
}

QString LinkSettingsInfo::HMIPortToDevStr() const
{
    const QString port = m_device ? m_device->portName : QString();
    if (!port.contains(SerialPortPrefix))
        return port;
    // The panel's name may lie below a root folder (a PC's HMI_ROOT_DIR).
    const int number = port.mid(port.lastIndexOf(SerialPortPrefix) + SerialPortPrefix.size()).toInt();
    // Device numbers start at 0 and COM names at 1, so /dev/ttyO2 becomes COM3. Text after the
    // prefix that is not a number converts to 0 and gives COM1.
    return QStringLiteral("COM%1").arg(number + 1);
}
