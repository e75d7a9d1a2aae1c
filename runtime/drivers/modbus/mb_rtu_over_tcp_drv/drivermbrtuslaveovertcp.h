#ifndef DRIVERMBRTUSLAVEOVERTCP_H
#define DRIVERMBRTUSLAVEOVERTCP_H

#include "modbustcpstandarddriver.h"

// Modbus RTU master whose frames travel over TCP instead of a serial line.
// Byte commands on coils and discrete inputs read only the bit addresses
// the project defines as tags of the link.
class DriverMbRtuSlaveOverTcp : public ModbusTcpStandardDriver
{
    Q_OBJECT

public:
    DriverMbRtuSlaveOverTcp();

    QString name() override;
};

#endif // DRIVERMBRTUSLAVEOVERTCP_H
