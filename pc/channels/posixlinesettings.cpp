/*
 * Translates between SerialState, which is laid out like a Windows DCB, and the kernel's termios2
 * record for an open terminal descriptor. Each of the three entry points reads the current line
 * first; makeRaw and apply then change their own bits and write the record back, so bits they
 * don't name survive. makeRaw turns off terminal processing without touching speed or framing,
 * apply sets speed, framing and flow control, and read turns the record back into a SerialState.
 * Nothing is kept between calls.
 */
#include "posixlinesettings.h"

// termios2 lives in the kernel's header, which clashes with <termios.h>:
// this file keeps to it alone.
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {

int getLine(int descriptor, termios2 &line)
{
    return ioctl(descriptor, TCGETS2, &line) == 0 ? 0 : errno;
}

// TCSETS2 takes effect at once: it neither waits for queued output to leave nor drops unread
// input.
int setLine(int descriptor, const termios2 &line)
{
    return ioctl(descriptor, TCSETS2, &line) == 0 ? 0 : errno;
}

// The terminal interface's constant for a rate it has one for; BOTHER
// otherwise (the rate then goes in the speed fields).
tcflag_t speedFlag(quint32 baud)
{
    // 9600 gives B9600, for example, while 250000 is not in the table and gives BOTHER.
    struct Rate { quint32 baud; tcflag_t flag; };
    static const Rate rates[] = { { 110, B110 }, { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 2400, B2400 },
                                  { 4800, B4800 }, { 9600, B9600 }, { 19200, B19200 }, { 38400, B38400 },
                                  { 57600, B57600 }, { 115200, B115200 }, { 230400, B230400 } };
    for (const Rate &rate : rates) {
        if (rate.baud == baud)
            return rate.flag;
    }
    return BOTHER;
}

// apply lets only 5 to 8 through, so the default stands for 8.
tcflag_t sizeFlag(quint8 byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// RS-485 direction switching where the UART driver has it; a line without
// it (a pty, a plain UART) sends with RTS as it is.
void applyRtsToggle(int descriptor, bool on)
{
    // Reading the driver's record first keeps its delays and other flags; only the direction bits
    // change below.
    serial_rs485 rs485 {};
    if (ioctl(descriptor, TIOCGRS485, &rs485) != 0)
        return;
    if (on)
        rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    else
        rs485.flags &= ~__u32(SER_RS485_ENABLED);
    ioctl(descriptor, TIOCSRS485, &rs485);
}

} // namespace

int PosixLineSettings::makeRaw(int descriptor)
{
    termios2 line {};
    if (const int error = getLine(descriptor, line))
        return error;
    line.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK);
    line.c_oflag &= ~tcflag_t(OPOST);
    // Without ICANON bytes arrive as they come, not line by line, and without ISIG control
    // characters in the data raise no signals.
    line.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CREAD turns the receiver on; CLOCAL makes the line ignore carrier, so a three-wire cable
    // works.
    line.c_cflag |= CREAD | CLOCAL;
    // With both at 0 the driver's read adds no waiting of its own; how long to wait is left to the
    // caller's poll.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    return setLine(descriptor, line);
}

int PosixLineSettings::apply(int descriptor, const SerialState &state)
{
    // Checked before the line is read, so a refused state leaves the device as it was.
    if (state.byteSize < 5 || state.byteSize > 8 || state.parity > SerialState::SpaceParity
        || state.stopBits > SerialState::TwoStopBits || state.baudRate == 0)
        return EINVAL;
    termios2 line {};
    if (const int error = getLine(descriptor, line))
        return error;
    // All fields set below are cleared first, the input speed above IBSHIFT included, since the
    // new bits are only ORed in and would mix with old ones.
    line.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT) | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    const tcflag_t speed = speedFlag(state.baudRate);
    line.c_cflag |= speed | (speed << IBSHIFT) | sizeFlag(state.byteSize);
    // With BOTHER the kernel takes the rate from these fields: 250000 is set as that number.
    line.c_ispeed = line.c_ospeed = state.baudRate;
    // One and a half stop bits is what CSTOPB gives with 5 data bits.
    if (state.stopBits != SerialState::OneStopBit)
        line.c_cflag |= CSTOPB;
    switch (state.parity) {
    case SerialState::OddParity: line.c_cflag |= PARENB | PARODD; break;
    case SerialState::EvenParity: line.c_cflag |= PARENB; break;
    // CMSPAR fixes the parity bit instead of computing it: with PARODD it is 1 (mark), without it
    // 0 (space).
    case SerialState::MarkParity: line.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialState::SpaceParity: line.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // RtsToggle (0x3000) contains the RtsHandshake bit (0x2000), so the masked value is compared
    // whole; testing the one bit would take toggle for handshake. CRTSCTS covers both directions,
    // so either request turns on both.
    if ((state.flags & SerialState::CtsOutputFlow) || state.rtsControl() == SerialState::RtsHandshake)
        line.c_cflag |= CRTSCTS;
    line.c_iflag &= ~tcflag_t(IXON | IXOFF | INPCK);
    // IXON obeys XOFF from the other side, so it belongs to output; IXOFF sends XOFF when our
    // input fills up.
    if (state.flags & SerialState::XonXoffOutput)
        line.c_iflag |= IXON;
    if (state.flags & SerialState::XonXoffInput)
        line.c_iflag |= IXOFF;
    if (state.flags & SerialState::CheckParity)
        line.c_iflag |= INPCK;
    if (const int error = setLine(descriptor, line))
        return error;
    applyRtsToggle(descriptor, state.rtsControl() == SerialState::RtsToggle);
    return 0;
}

int PosixLineSettings::read(int descriptor, SerialState &state)
{
    termios2 line {};
    if (const int error = getLine(descriptor, line))
        return error;
    state.baudRate = line.c_ospeed;
    switch (line.c_cflag & CSIZE) {
    case CS5: state.byteSize = 5; break;
    case CS6: state.byteSize = 6; break;
    case CS7: state.byteSize = 7; break;
    default: state.byteSize = 8; break;
    }
    // One and a half stop bits can't be told from two here, so it reads back as TwoStopBits.
    state.stopBits = (line.c_cflag & CSTOPB) ? SerialState::TwoStopBits : SerialState::OneStopBit;
    if (!(line.c_cflag & PARENB))
        state.parity = SerialState::NoParity;
    else if (line.c_cflag & CMSPAR)
        state.parity = (line.c_cflag & PARODD) ? SerialState::MarkParity : SerialState::SpaceParity;
    else
        state.parity = (line.c_cflag & PARODD) ? SerialState::OddParity : SerialState::EvenParity;
    // The flag word is rebuilt from what termios2 can express; DTR control and RtsToggle don't
    // appear in it. A line with CRTSCTS and IXON gives 0x0001 + 0x0004 + 0x2000 + 0x0100 = 0x2105.
    state.flags = SerialState::Binary;
    if (line.c_cflag & CRTSCTS)
        state.flags |= SerialState::CtsOutputFlow | SerialState::RtsHandshake;
    if (line.c_iflag & IXON)
        state.flags |= SerialState::XonXoffOutput;
    if (line.c_iflag & IXOFF)
        state.flags |= SerialState::XonXoffInput;
    if (line.c_iflag & INPCK)
        state.flags |= SerialState::CheckParity;
    return 0;
}
