/*
 * Drives one serial port through the SerialPortApi interface. open() brings the line into a known
 * state, and read() and write() both go through transfer(), which waits for the port before it
 * moves bytes. Failures end up in m_lastError, which a later success does not reset, so it means
 * something only after a call has failed.
 */
#include "pccomport.h"

#include "posixserialport.h"

#include <climits>

PcComPort::PcComPort(std::unique_ptr<SerialPortApi> port)
    : m_port(port ? std::move(port) : std::make_unique<PosixSerialPort>())
{
}

// The port object is still alive here, as members are destroyed after this body.
PcComPort::~PcComPort()
{
    close();
}

std::unique_ptr<ComPort::Impl> PcComPort::create()
{
    return std::make_unique<PcComPort>();
}

QString PcComPort::devicePathOf(int port)
{
    // Port 3 gives \\.\COM3. The number is formatted as unsigned, so -1 gives COM4294967295 and no
    // minus sign.
    return QStringLiteral("\\\\.\\COM%1").arg(unsigned(port));
}

bool PcComPort::open(int port)
{
    if (isOpen())
        return true;
    if (!m_port->open(devicePathOf(port)))
        return failed();
    SerialState state;
    // The present state is read first so that settings not assigned below keep their values.
    bool opened = m_port->getState(state);
    if (opened) {
        state.baudRate = 9600;
        state.byteSize = 8;
        state.parity = SerialState::NoParity;
        state.stopBits = SerialState::OneStopBit;
        state.flags = (state.flags & OpenFlagMask) | OpenFlagSet;
        opened = m_port->setState(state)
                 && m_port->setTimeouts({ SerialTimeouts::Forever, SerialTimeouts::Forever, UnboundedMs, 0, UnboundedMs });
    }
    if (opened)
        return true;
    // The error is fetched before closing, since closing could replace the one the port holds.
    const bool answer = failed();
    m_port->close();
    return answer;
}

void PcComPort::close()
{
    if (!isOpen())
        return;
    m_port->cancelIo();
    m_port->close();
}

bool PcComPort::isOpen() const
{
    return m_port->isOpen();
}

bool PcComPort::config(unsigned char, unsigned long baud, unsigned char parity, unsigned char byteSize,
                       unsigned char stopBits)
{
    if (!isOpen()) {
        m_lastError = PortError::InvalidParameter;
        return false;
    }
    SerialState state;
    if (!m_port->getState(state))
        return failed();
    // Caps the rate where unsigned long has 64 bits: 5000000000 becomes 4294967295 instead of
    // wrapping to 705032704.
    state.baudRate = quint32(qMin<unsigned long>(baud, UINT_MAX));
    state.parity = parity == 1 ? SerialState::OddParity : parity == 2 ? SerialState::EvenParity : SerialState::NoParity;
    state.byteSize = byteSize;
    state.stopBits = stopBits == 1 ? SerialState::OneStopBit : SerialState::TwoStopBits;
    // failed() answers false, so it records the error without changing the result.
    return m_port->setState(state) || failed();
}

void PcComPort::setTimeout(unsigned long ms)
{
    m_timeoutMs = ms;
}

int PcComPort::read(char *buffer, int size, int interruptFd, bool &interrupted)
{
    return transfer(false, interruptFd, interrupted,
                    [&](int &moved) { return m_port->read(buffer, size, moved); });
}

int PcComPort::write(const char *data, int size, int interruptFd, bool &interrupted)
{
    return transfer(true, interruptFd, interrupted,
                    [&](int &moved) { return m_port->write(data, size, moved); });
}

template<typename Transfer>
int PcComPort::transfer(bool forWriting, int interruptFd, bool &interrupted, Transfer move)
{
    interrupted = false;
    if (!isOpen()) {
        m_lastError = PortError::InvalidParameter;
        return 0;
    }
    // The cap keeps a very long time-out from turning negative in the conversion to int.
    const int waitMs = int(qMin<unsigned long>(m_timeoutMs, INT_MAX));
    const int ready = m_port->waitReady(forWriting, waitMs, interruptFd, interrupted);
    if (ready < 0)
        return failed(), 0;
    // Tested before the time-out, so an interrupted wait with nothing ready is not recorded as
    // WaitTimeout.
    if (interrupted) {
        // What came with the interrupt is taken off the line and dropped.
        int dropped = 0;
        if (ready > 0 && !move(dropped))
            failed();
        return 0;
    }
    if (ready == 0) {
        m_lastError = PortError::WaitTimeout;
        return 0;
    }
    int moved = 0;
    if (!move(moved))
        return failed(), 0;
    return moved;
}

bool PcComPort::flush()
{
    if (!isOpen()) {
        m_lastError = PortError::InvalidParameter;
        return false;
    }
    return m_port->purge(SerialPortApi::All) || failed();
}

int PcComPort::numBytesInQue()
{
    if (!isOpen()) {
        m_lastError = PortError::InvalidParameter;
        return 0;
    }
    quint32 count = 0;
    if (!m_port->bytesWaiting(count))
        return failed(), 0;
    // A count of 4000000000 is answered as 2147483647, never as a negative number.
    return int(qMin<quint32>(count, INT_MAX));
}

bool PcComPort::failed()
{
    m_lastError = m_port->lastError();
    return false;
}
