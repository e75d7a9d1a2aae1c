#ifndef DRIVERMBASCIISLAVE_H
#define DRIVERMBASCIISLAVE_H

#include "modbusasciidriver.h"

// Modbus ASCII master on a serial line. Byte commands on coils and
// discrete inputs read only the bit addresses the project defines as tags.
class DriverMbAsciiSlave : public ModbusAsciiDriver
{
    Q_OBJECT

public:
    DriverMbAsciiSlave();

    QString name() override;
};

#endif // DRIVERMBASCIISLAVE_H
