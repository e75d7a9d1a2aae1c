#include "pctransports.h"

#include "interface.h"
#include "pccomport.h"
#include "winserial.h"

DeviceObject *PcTransports::create(device_type type)
{
    switch (type) {
    case DEVICE_RS232:
    case DEVICE_RS422:
    case DEVICE_RS485:
        return new WinSerial();
    default:
        return nullptr;
    }
}

void PcTransports::install()
{
    Interface::setTransportFactory(&PcTransports::create);
    ComPort::setImplFactory(&PcComPort::create);
}

void PcTransports::uninstall()
{
    Interface::setTransportFactory(nullptr);
    ComPort::setImplFactory(nullptr);
}
