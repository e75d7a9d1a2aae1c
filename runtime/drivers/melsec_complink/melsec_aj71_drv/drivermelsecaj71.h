#ifndef DRIVERMELSECAJ71_H
#define DRIVERMELSECAJ71_H

#include "aj71driver.h"

// A-series CPUs through an AJ71C24: BR, BW, WR, WW, 5-character head
// devices, format 1.
class DriverMelsecAJ71 : public AJ71Driver
{
    Q_OBJECT

public:
    DriverMelsecAJ71();
};

#endif // DRIVERMELSECAJ71_H
