#ifndef S7SESSION_H
#define S7SESSION_H

#include "nodave.h"

#include <cstdlib>
#include <memory>

struct DaveFree
{
    void operator()(void *p) const { free(p); }
};

// An S7 interface and one connection on a device channel, released with
// free() as their owner does.
struct S7Session
{
    explicit S7Session(AbstractDeviceInterface *channel, int protocol = daveProtoISOTCP, int rack = 0, int slot = 2)
        : iface(daveNewInterface(channel, "IF1", 0, protocol, 2))
        , connection(daveNewConnection(iface.get(), 2, rack, slot))
    {
    }

    _daveConnection *dc() const { return connection.get(); }

    std::unique_ptr<_daveInterface, DaveFree> iface;
    std::unique_ptr<_daveConnection, DaveFree> connection;
};

#endif // S7SESSION_H
