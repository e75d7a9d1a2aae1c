#ifndef DRIVERSAFEMBTCPSLAVE_H
#define DRIVERSAFEMBTCPSLAVE_H

#include "modbustcpstandarddriver.h"

// Modbus TCP client without the project database: byte commands of every
// area are read as registers, failures keep their bare texts, and the link
// never takes the station for disconnected.
class DriverSafeMbTcpSlave : public ModbusTcpStandardDriver
{
    Q_OBJECT

public:
    DriverSafeMbTcpSlave();

    QString name() override;
    // True whatever the channel's state.
    bool isConnected(AbstractDeviceInterface *channel) override;
};

#endif // DRIVERSAFEMBTCPSLAVE_H
