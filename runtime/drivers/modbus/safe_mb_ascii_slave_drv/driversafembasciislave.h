#ifndef DRIVERSAFEMBASCIISLAVE_H
#define DRIVERSAFEMBASCIISLAVE_H

#include "modbusasciidriver.h"

// Modbus ASCII master on a serial line without the project's valid bit
// addresses: byte commands on coils and discrete inputs read registers.
class DriverSafeMbAsciiSlave : public ModbusAsciiDriver
{
    Q_OBJECT

public:
    DriverSafeMbAsciiSlave();

    QString name() override;
};

#endif // DRIVERSAFEMBASCIISLAVE_H
