#ifndef DRIVERCHANNELUSER_H
#define DRIVERCHANNELUSER_H

#include <QObject>

class AbstractDeviceInterface;

// A driver whose own thread talks on the link's channel beside the poll
// thread's calls. Link control asks it to let go of the channel before the
// channel goes away; the driver is found by its interface id, which also
// works from a plug-in that carries its own copy of this header.
class DriverChannelUser
{
public:
    virtual ~DriverChannelUser() = default;

    // Ends every use of `channel` by the driver's own threads; returns once
    // none runs. A later read or write may take the channel it is given.
    virtual void releaseChannel(AbstractDeviceInterface *channel) = 0;
};

// A driver whose exchanges go through a transport of its own instead of
// the link's channel, or through a thread of its own, says so in its class:
// Q_CLASSINFO("DriverTransport", "own"). The link then leaves telling a
// refusal from a failure to it alone, as it does for a DriverChannelUser.

#define DriverChannelUser_iid "com.veltrane.drivers.DriverChannelUser/1.0"
Q_DECLARE_INTERFACE(DriverChannelUser, DriverChannelUser_iid)

#endif // DRIVERCHANNELUSER_H
