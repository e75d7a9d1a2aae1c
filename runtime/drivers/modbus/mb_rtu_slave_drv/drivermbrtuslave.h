#ifndef DRIVERMBRTUSLAVE_H
#define DRIVERMBRTUSLAVE_H

#include "modbusstandarddriver.h"

// Modbus RTU master on a serial line. Byte commands on coils and discrete
// inputs read only the bit addresses the project defines as tags.
class DriverMbRTUSlave : public ModbusStandardDriver
{
    Q_OBJECT

public:
    DriverMbRTUSlave();

    QString name() override;
};

#endif // DRIVERMBRTUSLAVE_H
