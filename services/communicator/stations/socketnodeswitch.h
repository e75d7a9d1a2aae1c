#ifndef SOCKETNODESWITCH_H
#define SOCKETNODESWITCH_H

class AbstractDeviceInterface;
class DriverInterface;

// Moves a link with several IP/port pairs to the pair at `index`: the
// channel is closed (it reopens on the next access), the channel's device
// setting takes the index when it names a pair, and the driver is told.
// The caller holds the link's I/O lock. Always true.
bool switchSocketNode(AbstractDeviceInterface *channel, DriverInterface *driver, int index);

#endif // SOCKETNODESWITCH_H
