#ifndef DRIVERSAFEMBRTUSLAVE_H
#define DRIVERSAFEMBRTUSLAVE_H

#include "modbusstandarddriver.h"

// Modbus RTU master on a serial line without the project database: byte
// commands of every area are read as registers.
class DriverSafeMbRTUSlave : public ModbusStandardDriver
{
    Q_OBJECT

public:
    DriverSafeMbRTUSlave();

    QString name() override;
};

#endif // DRIVERSAFEMBRTUSLAVE_H
