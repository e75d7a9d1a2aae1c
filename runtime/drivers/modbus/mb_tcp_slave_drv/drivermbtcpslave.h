#ifndef DRIVERMBTCPSLAVE_H
#define DRIVERMBTCPSLAVE_H

#include "modbustcpstandarddriver.h"

// Modbus TCP client (MBAP framing). Byte commands on coils and discrete
// inputs read only the bit addresses the project defines as tags of the
// link; a failure's text starts with the command ("read 10 word(s) from
// 1-HR100> ").
class DriverMbTcpSlave : public ModbusTcpStandardDriver
{
    Q_OBJECT

public:
    DriverMbTcpSlave();

    QString name() override;
};

#endif // DRIVERMBTCPSLAVE_H
