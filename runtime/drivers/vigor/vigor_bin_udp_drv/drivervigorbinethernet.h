#ifndef DRIVERVIGORBINETHERNET_H
#define DRIVERVIGORBINETHERNET_H

#include "drivervigorbin.h"

// The VS frames of DriverVigorBin over the link's UDP socket: a reply may
// come in several datagrams. No pass-through.
class DriverVigorBin_UDP : public DriverVigorBin
{
    Q_OBJECT

public:
    DriverVigorBin_UDP();
};

// The VS frames of DriverVigorBin over a TCP connection, opened when a call
// finds it closed and closed after a reply that did not come whole; a reply
// may come in several segments. No pass-through.
class DriverVigorBin_TCP : public DriverVigorBin
{
    Q_OBJECT

public:
    DriverVigorBin_TCP();
};

#endif // DRIVERVIGORBINETHERNET_H
