#ifndef DRIVERZR420_H
#define DRIVERZR420_H

#include "driversirctl.h"

class CommunicatorCommand;

// The ZR420 controller on an RS-485 line. It takes the SIR unit's commands
// (SIR_PARAMn, SET_PARAM, START_SIR, STOP_SIR: the SIR driver's write) and
// answers its own measurement request: a read of A1Bufn asks for the
// measurement and gives the bytes from offset n of its decoded block
// (zr420measurement.h), cut at the block's end. A2Buf, A3Buf and the SIR
// commands read as nothing without asking; a text that names none of these
// keywords is a refused address, unsent.
//
// Each read asks anew; a short answer or one without the echo is an error,
// tried again up to the node's retries.
class DriverZR420 : public DriverSirCtl
{
    Q_OBJECT

public:
    DriverZR420();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;

private:
    QByteArray readMeasurement(AbstractDeviceInterface *channel, int offset, int size);
};

#endif // DRIVERZR420_H
