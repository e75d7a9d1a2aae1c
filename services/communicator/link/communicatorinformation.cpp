// The link's read-only information for the operator views.
#include "communicator.h"

#include <algorithm>

// The station numbers as redirected now, read under the station control's
// lock: the poll thread applies them, never writing them into the settings.
LinkSettingsInfo Communicator::settingsInfo() const
{
    QHash<int, int> numbers;
    for (auto it = m_stationSettings.cbegin(); it != m_stationSettings.cend(); ++it)
        numbers.insert(it.key(), m_stationController.getStationID(it.key()));
    return LinkSettingsInfo(m_deviceSetting, m_stationSettings, numbers);
}

QList<int> Communicator::stationIds() const
{
    QList<int> stations = m_stationSettings.keys();
    std::sort(stations.begin(), stations.end());
    return stations;
}

QString Communicator::debugInformation() const
{
    return QStringLiteral("====== observer update table ======\r\n");
}
