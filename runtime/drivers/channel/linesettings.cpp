/*
 * Translates between plain numbers or setting codes and the fields of a termios structure. The
 * functions work on the structure alone and touch no device, so the caller reads it from the line
 * beforehand and writes it back afterwards. Setters return false for a value they cannot express
 * and then leave the structure as it was.
 */
#include "linesettings.h"

#include <QtGlobal>

namespace LineSettings {

namespace {

struct BaudRate
{
    int rate;
    speed_t speed;
};

constexpr BaudRate terminalBaudRates[] = {
    {0, B0}, {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
    {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800}, {500000, B500000}, {576000, B576000},
};

constexpr int highestReportedRate = 115200;

bool characterSizeOf(int bits, tcflag_t *size)
{
    switch (bits) {
    case 5: *size = CS5; return true;
    case 6: *size = CS6; return true;
    case 7: *size = CS7; return true;
    case 8: *size = CS8; return true;
    default: return false;
    }
}

} // namespace

// These two rates have no entry in the table above, so setBaudRate refuses them and they need
// another way.
bool isRegisterBaudRate(int rate)
{
    return rate == 28800 || rate == 187500;
}

// Leaves 8 data bits, no parity, one stop bit and no flow control. CREAD is needed to receive at
// all, and CLOCAL keeps the modem lines from mattering. Control characters and the other c_cflag
// bits stay as they were.
void setRaw(termios &settings)
{
    settings.c_iflag = IGNBRK;
    settings.c_oflag = 0;
    settings.c_lflag = 0;
    settings.c_cflag &= ~(CRTSCTS | PARENB | PARODD | CSTOPB | CSIZE);
    settings.c_cflag |= CLOCAL | CREAD | CS8;
}

bool setBaudRate(termios &settings, int rate)
{
    for (const BaudRate &baud : terminalBaudRates) {
        if (baud.rate == rate) {
            ::cfsetispeed(&settings, baud.speed);
            ::cfsetospeed(&settings, baud.speed);
            return true;
        }
    }
    return false;
}

bool setDataBits(termios &settings, int bits)
{
    tcflag_t size;
    if (!characterSizeOf(bits, &size))
        return false;
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | size;
    return true;
}

bool setStopBits(termios &settings, int code)
{
    switch (code) {
    case oneStopBit:
        settings.c_cflag &= ~CSTOPB;
        return true;
    case twoStopBits:
        settings.c_cflag |= CSTOPB;
        return true;
    default:
        return false;
    }
}

bool setParity(termios &settings, int code)
{
    switch (code) {
    case parityNone:
        settings.c_cflag &= ~PARENB;
        return true;
    case parityOdd:
        settings.c_cflag |= PARENB | PARODD;
        return true;
    case parityEven:
        settings.c_cflag = (settings.c_cflag | PARENB) & ~PARODD;
        return true;
    // Set the data bits afresh before this: 7 become 8 with parity off, and a second call would
    // then fail, as 9 bits do not exist. Read back, such a line shows 8 data bits and no parity.
    case paritySpace:
        // The always-zero parity bit travels as one more data bit.
        if (!setDataBits(settings, dataBits(settings) + 1))
            return false;
        settings.c_cflag &= ~PARENB;
        return true;
    default:
        return false;
    }
}

bool baudRate(const termios &settings, int *rate)
{
    const speed_t speed = ::cfgetospeed(&settings);
    for (const BaudRate &baud : terminalBaudRates) {
        // A higher rate such as 230400 can be set but is not reported: the result is false and
        // *rate stays untouched.
        if (baud.speed == speed && baud.rate <= highestReportedRate) {
            *rate = baud.rate;
            return true;
        }
    }
    return false;
}

int dataBits(const termios &settings)
{
    switch (settings.c_cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

int stopBits(const termios &settings)
{
    return (settings.c_cflag & CSTOPB) ? twoStopBits : oneStopBit;
}

int parity(const termios &settings)
{
    if (!(settings.c_cflag & PARENB))
        return parityNone;
    return (settings.c_cflag & PARODD) ? parityOdd : parityEven;
}

cc_t readTimeFor(int milliseconds)
{
    // Whole tenths of a second, rounded down and held to 1..255: 250 ms give 2, 50 ms give 1 and
    // 30000 ms give 255, which is 25.5 s.
    const int tenths = qBound(0, milliseconds / 100, 255);
    return cc_t(tenths == 0 ? 1 : tenths);
}

} // namespace LineSettings
