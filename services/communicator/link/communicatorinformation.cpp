// The link's read-only information for the operator views.
#include "communicator.h"

#include <algorithm>

LinkSettingsInfo Communicator::settingsInfo() const
{
    return LinkSettingsInfo(m_deviceSetting, m_stationSettings);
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
