#ifndef DRIVERFX3U_232_485BD_H
#define DRIVERFX3U_232_485BD_H

#include "fxcomplinkdriver.h"

// FX3U CPUs through a 232BD or 485BD board: BR, BW with 5-character, QR, QW
// with 7-character head devices.
class DriverFX3U_232_485BD : public FxComplinkDriver
{
    Q_OBJECT

public:
    DriverFX3U_232_485BD();
};

#endif // DRIVERFX3U_232_485BD_H
