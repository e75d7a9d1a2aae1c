#ifndef DRIVERFX_232_485BD_H
#define DRIVERFX_232_485BD_H

#include "fxcomplinkdriver.h"

// FX and FX2N CPUs through a 232BD or 485BD board: BR, BW, WR, WW with
// 5-character head devices.
class DriverFX_232_485BD : public FxComplinkDriver
{
    Q_OBJECT

public:
    DriverFX_232_485BD();
};

#endif // DRIVERFX_232_485BD_H
