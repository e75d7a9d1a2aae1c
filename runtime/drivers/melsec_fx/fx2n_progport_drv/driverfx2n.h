#ifndef DRIVERFX2N_H
#define DRIVERFX2N_H

#include "fxprogportdriver.h"

// Mitsubishi FX2N controllers on their programming port (RS-232, RS-422 or
// RS-485). A call that follows a failed one starts with the inquiry
// handshake; byte data is fitted to the command's length.
class DriverFX2N : public FxProgPortDriver
{
    Q_OBJECT

public:
    DriverFX2N();
};

#endif // DRIVERFX2N_H
