#ifndef BACNET_BACNETSERIALPORTTRANSPORT_H
#define BACNET_BACNETSERIALPORTTRANSPORT_H

#include <QString>

#include <memory>

namespace BACnet {

// The RS-485 line under an MS/TP node: 8 data bits, no parity, one stop
// bit at the given baud rate, reads that return on the first octet or
// after a time-out, and blocking writes. The port is named "COM" and its
// number.
class BacnetSerialPortTransport
{
public:
    BacnetSerialPortTransport(const QString &portName, int baudRate);
    virtual ~BacnetSerialPortTransport();

    BacnetSerialPortTransport(const BacnetSerialPortTransport &) = delete;
    BacnetSerialPortTransport &operator=(const BacnetSerialPortTransport &) = delete;

    // True when the port is ready (also when it was open already).
    bool Open();
    // At most count octets into buffer + offset: the number read as soon as
    // any octet is there, 0 when `timeout` ms pass without one, -1 on failure
    // (a closed port, a hung-up one among them; LastError says why).
    int Read(unsigned char *buffer, int offset, int count, int timeout);
    int LastError() const;
    // Returns once the octets are handed to the line.
    int Write(const unsigned char *buffer, int offset, int count);
    void Close();
    // Octets received and not yet read; -1 on failure.
    int BytesToRead();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace BACnet

#endif // BACNET_BACNETSERIALPORTTRANSPORT_H
