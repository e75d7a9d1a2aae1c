#ifndef DRIVERSAFEMBRTUSLAVEOVERTCP_H
#define DRIVERSAFEMBRTUSLAVEOVERTCP_H

#include "modbustcpstandarddriver.h"

// Modbus RTU frames over TCP without the project database: byte commands
// of every area are read as registers. A reply whose rest comes short
// reports the channel's error, and function 6 series go out back to back.
class DriverSafeMbRtuSlaveOverTcp : public ModbusTcpStandardDriver
{
    Q_OBJECT

public:
    DriverSafeMbRtuSlaveOverTcp();

    QString name() override;
    // Time-out 500 ms, 3 retries, station 1, no delay.
    DriverSetting *getDefaultDriverSetting() override;
};

#endif // DRIVERSAFEMBRTUSLAVEOVERTCP_H
