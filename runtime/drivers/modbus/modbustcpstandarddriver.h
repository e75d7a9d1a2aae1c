#ifndef MODBUSTCPSTANDARDDRIVER_H
#define MODBUSTCPSTANDARDDRIVER_H

#include "modbusstandarddriver.h"

// A Modbus master driver on the standard address texts over a TCP link:
// either bare RTU frames or Modbus TCP (MBAP) frames. Link control leaves
// a TCP channel closed; every attempt of a command connects it when it is
// not connected, and the exchanges close it after failures that leave the
// stream in an unknown state. The valid bit addresses come from the
// channel's own link.
class ModbusTcpStandardDriver : public ModbusStandardDriver
{
    Q_OBJECT

public:
    enum Framing {
        // RTU frames as on a serial line, CRC included; port "23". The
        // command marks its failures as the RTU family does.
        RtuFrames,
        // MBAP header and transaction ids; port "502". The command puts
        // itself ahead of its failures' texts.
        Mbap
    };

    ModbusTcpStandardDriver(Framing framing, BitAreaBytes bitAreaBytes, QObject *parent = nullptr);

    // True without touching the channel: it is still closed.
    bool initialize(AbstractDeviceInterface *channel) override;
    // MBAP: a TCP link on "COM2" with the serial fields of the RTU default;
    // RTU frames: the serial default of the RTU drivers.
    DeviceSetting *getDefaultSerialDeviceSetting() override;
    // Time-out 3000 ms, 3 retries, station 1, no delay.
    DriverSetting *getDefaultDriverSetting() override;
    // The default TCP port.
    QString getStringBasedDefaultDriverSetting() override;
    // TCP only.
    int supportedCommunicationFlags() override;

private:
    Framing m_framing;
};

#endif // MODBUSTCPSTANDARDDRIVER_H
