#ifndef DRIVERDPD_H
#define DRIVERDPD_H

#include "fxprogportdriver.h"

// WINMO DPD controllers, which answer the FX2N programming-port protocol
// on RS-232 or RS-422. Unlike the FX2N driver, a call after a failed one
// sends its own request straight away (the handshake runs only when the
// link starts), and a byte write carries as many bytes as it is handed.
class DriverDpd : public FxProgPortDriver
{
    Q_OBJECT

public:
    DriverDpd();
};

#endif // DRIVERDPD_H
