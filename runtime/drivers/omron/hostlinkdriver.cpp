#include "hostlinkdriver.h"

#include "abstractdeviceinterface.h"
#include "hostlinkexchange.h"

HostLinkDriver::HostLinkDriver(const DriverIdentity &identity)
    : DriverBase(identity)
{
    takeRepliesOnlyFromTheAskedStation();
}

bool HostLinkDriver::takeUnit(AbstractDeviceInterface *channel)
{
    m_unit = channel->getStationId();
    if (m_unit >= 0 && m_unit <= HostLinkExchange::highestUnit)
        return true;
    setCommError(QStringLiteral("Station number error (setting no is %1)").arg(m_unit));
    return false;
}
