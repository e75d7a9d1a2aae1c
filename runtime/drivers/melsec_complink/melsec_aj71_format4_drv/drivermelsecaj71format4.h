#ifndef DRIVERMELSECAJ71FORMAT4_H
#define DRIVERMELSECAJ71FORMAT4_H

#include "aj71driver.h"

// AnA and AnU CPUs through an AJ71C24 in format 4: JR, JW, QR, QW,
// 7-character head devices, every frame ending with CR LF.
class DriverMelsecAJ71Format4 : public AJ71Driver
{
    Q_OBJECT

public:
    DriverMelsecAJ71Format4();
};

#endif // DRIVERMELSECAJ71FORMAT4_H
