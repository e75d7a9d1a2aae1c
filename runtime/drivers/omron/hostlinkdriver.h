#ifndef HOSTLINKDRIVER_H
#define HOSTLINKDRIVER_H

#include "driverbase.h"
#include "hostlinkexchange.h"

// What the Host Link drivers share: the exchange and the unit it goes to.
class HostLinkDriver : public DriverBase
{
    Q_OBJECT

public:
    explicit HostLinkDriver(const DriverIdentity &identity);

protected:
    // The channel's station as the unit of the next frames; false, with the
    // error set, when it is none of 0 to 255 (nothing may go out then).
    bool takeUnit(AbstractDeviceInterface *channel);
    int unit() const { return m_unit; }
    HostLinkExchange &exchange() { return m_exchange; }
    const HostLinkExchange &exchange() const { return m_exchange; }

private:
    HostLinkExchange m_exchange;
    int m_unit = 0;
};

#endif // HOSTLINKDRIVER_H
