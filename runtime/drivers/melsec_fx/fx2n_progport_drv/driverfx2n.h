#ifndef DRIVERFX2N_H
#define DRIVERFX2N_H

#include "fx2nprogportdriver.h"

// Mitsubishi FX2N controllers on their programming port (RS-232, RS-422 or
// RS-485). A call that follows a failed one starts with the inquiry
// handshake; byte data is fitted to the command's length.
class DriverFX2N : public Fx2nProgPortDriver
{
    Q_OBJECT

public:
    DriverFX2N();
};

#endif // DRIVERFX2N_H
