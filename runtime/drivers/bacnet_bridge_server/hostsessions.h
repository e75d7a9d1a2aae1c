#ifndef HOSTSESSIONS_H
#define HOSTSESSIONS_H

#include "bridgecommand.h"

#include <QList>
#include <QPair>

class QObject;

// The sessions of the hosts on one line, each host's its own: a host's
// start replaces its session alone and its end (or its going) removes its
// session alone. The server polls the objects of all of them, the latest
// started first, each object once.
class HostSessions
{
public:
    void start(const QObject *host, const BACnet::BacnetObjectIdList &objects);
    // False when the host had no session.
    bool end(const QObject *host);
    BACnet::BacnetObjectIdList polled() const;

private:
    QList<QPair<const QObject *, BACnet::BacnetObjectIdList>> m_sessions;
};

#endif // HOSTSESSIONS_H
