#ifndef BACNET_BACNETSERIALPORTTRANSPORT_LINUX_H
#define BACNET_BACNETSERIALPORTTRANSPORT_LINUX_H

#include "bacnetserialporttransport.h"

namespace BACnet {

// Read time-outs as the terminal counts them: whole tenths of a second,
// at least one.
struct SerialReadTimeout
{
    static unsigned char tenths(unsigned int milliseconds);
};

// The panel's port: "COM<n>" is the serial line's port n (the panel's
// "/dev/ttyO<n>"), else "/dev/ttyS<n>", both below the root folder.
class BacnetSerialPortTransport::Impl
{
public:
    Impl(const QString &portName, int baudRate);
    ~Impl();

    bool Open();
    bool open();
    void close();
    int read(unsigned char *buffer, int offset, int count, int timeout);
    int write(const unsigned char *buffer, int offset, int count);
    bool setReadTimeout(unsigned int milliseconds);
    bool setBaudrate();
    bool enableAsyncLowLatency(bool on);
    bool set485dir(bool transmit);
    bool set485port(bool on);
    bool flushRx();
    int bytesToRead();
    // The errno of the last read that failed; EIO for a hang-up.
    int lastError() const { return m_lastError; }

    int portNumber() const { return m_ttys_no; }
    int descriptor() const { return m_fd; }
    // How often the read time-out reached the line.
    int lineSettingChanges() const { return m_lineSettingChanges; }

private:
    bool hungUp() const;

    const int m_ttys_no;
    const int m_baudRate;
    int m_fd = -1;
    unsigned int m_timeout = 0;
    const bool m_x86;
    int m_lineSettingChanges = 0;
    int m_lastError = 0;
};

} // namespace BACnet

#endif // BACNET_BACNETSERIALPORTTRANSPORT_LINUX_H
