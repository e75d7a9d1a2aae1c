#ifndef LINKSETTINGSINFO_H
#define LINKSETTINGSINFO_H

#include <QHash>
#include <QString>

class DeviceSetting;
class DriverSetting;

// Read-only view of a link's port and station settings, in the texts the
// device information table shows. The link keeps ownership of the settings;
// `redirected` gives the station numbers a station's accesses go to now,
// where they differ from its setting's.
class LinkSettingsInfo
{
public:
    LinkSettingsInfo(const DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
                     const QHash<int, int> &redirected = {});

    // -1 (empty for texts) when the link has no device settings.
    int baudRate() const;
    int dataBits() const;
    int stopBits() const;
    int parity() const;
    QString driverName() const;

    int numberOfDodes() const;
    // -1 when no setting is stored under the key.
    int stationID(int key) const;
    QString nodeName(int key) const;
    // The link's current IP; every station of a link shares it.
    QString sockIP(int station) const;
    // The panel port as the operator knows it: "/dev/ttyO<n>" is "COM<n+1>".
    QString HMIPortToDevStr() const;

private:
    const DriverSetting *station(int key) const;

    const DeviceSetting *m_device;
    QHash<int, DriverSetting *> m_stations;
    QHash<int, int> m_redirected;
};

#endif // LINKSETTINGSINFO_H
