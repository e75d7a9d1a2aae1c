#ifndef DRIVERFENMARTCP_H
#define DRIVERFENMARTCP_H

#include "fenmarfbsdriver.h"

// FBs and FBe PLCs, or their Ethernet modules, over TCP with the serial
// frames unchanged: the connection is opened when a call finds it closed
// (a connection that does not open ends the call at once) and closed after
// a request that did not go out whole, a reply that did not come or came
// short or overran the reply buffer. A bad sum or a PLC error keeps it.
class DriverFenmarTCP : public FenmarFbsDriver
{
    Q_OBJECT

public:
    DriverFenmarTCP();
};

#endif // DRIVERFENMARTCP_H
