#ifndef DRIVERMELSECAJ71ANA_H
#define DRIVERMELSECAJ71ANA_H

#include "aj71driver.h"

// AnA and AnU CPUs through an AJ71C24: JR, JW, QR, QW, 7-character head
// devices, format 1.
class DriverMelsecAJ71AnA : public AJ71Driver
{
    Q_OBJECT

public:
    DriverMelsecAJ71AnA();
};

#endif // DRIVERMELSECAJ71ANA_H
