#ifndef SERIALLINE_H
#define SERIALLINE_H

#include <QString>

// Line control that only a panel's own UARTs offer: RS-485 mode, low-latency
// reception, baud rates the terminal interface lacks, and the names of the
// panel's serial ports. The serial channel reaches the hardware only through
// this interface, so that each machine does what its ports can and tests can
// watch every call.
//
// Operations that touch a line answer 0 on success or the system error number.
class SerialLine
{
public:
    // Flags of the kernel's RS-485 setting.
    enum Rs485Flag : unsigned {
        Rs485Enabled = 0x1,
        Rs485RtsOnSend = 0x2
    };

    virtual ~SerialLine();

    // Device path of the panel's serial port `portNumber`.
    virtual QString portPath(int portNumber) const = 0;
    // True on the x86 panel, whose ports have no RS-485 control.
    virtual bool isX86Panel() const = 0;
    // Asks the kernel to hand received bytes over without delay.
    virtual int enableLowLatency(int fd) = 0;
    // Writes the kernel's RS-485 setting of the line (no delays around sending).
    virtual int setRs485Flags(int fd, unsigned flags) = 0;
    // Programs the divisor of UART `portIndex` (0 to 2) for `baud`.
    virtual int setUartBaudRate(int portIndex, int baud) = 0;

    // The serial line of this machine, chosen when the runtime is built;
    // setInstance() replaces it (nullptr restores the built-in one).
    static SerialLine *instance();
    static void setInstance(SerialLine *line);
};

#endif // SERIALLINE_H
