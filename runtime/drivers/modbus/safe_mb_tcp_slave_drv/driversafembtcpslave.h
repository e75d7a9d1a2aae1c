#ifndef DRIVERSAFEMBTCPSLAVE_H
#define DRIVERSAFEMBTCPSLAVE_H

#include "modbustcpstandarddriver.h"

// Modbus TCP client without the project database: byte commands of every
// area are read as registers and failures keep their bare texts.
class DriverSafeMbTcpSlave : public ModbusTcpStandardDriver
{
    Q_OBJECT

public:
    DriverSafeMbTcpSlave();

    QString name() override;
};

#endif // DRIVERSAFEMBTCPSLAVE_H
