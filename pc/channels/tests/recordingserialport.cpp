/*
 * Stands in for a serial port in tests by working on a Script shared with the test. Nearly every
 * operation first goes through call, which logs it and decides whether it fails; only then does it
 * touch the script, so a scripted failure changes nothing but the log and the error. No operation
 * waits: readiness follows from whether `input` holds bytes.
 */
#include "recordingserialport.h"

RecordingSerialPort::RecordingSerialPort(std::shared_ptr<Script> script)
    : m_script(std::move(script))
{
}

// Logs before testing for failure, so the failing call shows up too. The match is on the bare
// name: "read" fails whatever its count. Success resets the error to None.
bool RecordingSerialPort::call(const QString &name, const QString &argument)
{
    m_script->calls << (argument.isEmpty() ? name : name + QLatin1Char(' ') + argument);
    if (name == m_script->failingCall) {
        m_error = m_script->failure;
        return false;
    }
    m_error = PortError::None;
    return true;
}

bool RecordingSerialPort::open(const QString &path)
{
    if (!call(QStringLiteral("open"), path))
        return false;
    m_script->openedPath = path;
    m_script->open = true;
    return true;
}

bool RecordingSerialPort::close()
{
    if (!call(QStringLiteral("close")))
        return false;
    m_script->open = false;
    return true;
}

bool RecordingSerialPort::getState(SerialState &state)
{
    if (!call(QStringLiteral("getState")))
        return false;
    state = m_script->state;
    return true;
}

bool RecordingSerialPort::setState(const SerialState &state)
{
    if (!call(QStringLiteral("setState")))
        return false;
    m_script->state = state;
    return true;
}

bool RecordingSerialPort::getTimeouts(SerialTimeouts &timeouts)
{
    if (!call(QStringLiteral("getTimeouts")))
        return false;
    timeouts = m_script->timeouts;
    return true;
}

bool RecordingSerialPort::setTimeouts(const SerialTimeouts &timeouts)
{
    if (!call(QStringLiteral("setTimeouts")))
        return false;
    m_script->timeouts = timeouts;
    return true;
}

bool RecordingSerialPort::purge(unsigned what)
{
    if (!call(QStringLiteral("purge"), QString::number(what)))
        return false;
    m_script->purged = what;
    // Input is dropped whichever purge bits were given; `purged` keeps the bits for the test.
    m_script->input.clear();
    return true;
}

bool RecordingSerialPort::bytesWaiting(quint32 &count)
{
    if (!call(QStringLiteral("bytesWaiting")))
        return false;
    count = quint32(m_script->input.size());
    return true;
}

int RecordingSerialPort::waitReadable(int)
{
    if (!call(QStringLiteral("waitReadable")))
        return -1;
    return m_script->input.isEmpty() ? 0 : 1;
}

int RecordingSerialPort::waitReady(bool forWriting, int ms, int, bool &interrupted)
{
    interrupted = false;
    // The time is only recorded, never waited: a read wait of 500 ms logs "waitReady read 500".
    if (!call(QStringLiteral("waitReady"), QStringLiteral("%1 %2").arg(forWriting ? "write" : "read").arg(ms)))
        return -1;
    interrupted = m_script->interrupt;
    // The interrupt works once, so the following wait runs undisturbed. A failing call returns
    // earlier and leaves it set.
    m_script->interrupt = false;
    return forWriting || !m_script->input.isEmpty() ? 1 : 0;
}

bool RecordingSerialPort::read(char *buffer, int count, int &transferred)
{
    transferred = 0;
    if (!call(QStringLiteral("read"), QString::number(count)))
        return false;
    // With "pong" waiting, a count of 8 gives 4 bytes and a count of 3 leaves "g" for the next
    // read.
    transferred = qMin(count, m_script->input.size());
    std::copy_n(m_script->input.constData(), transferred, buffer);
    m_script->input.remove(0, transferred);
    return true;
}

bool RecordingSerialPort::write(const char *buffer, int count, int &transferred)
{
    transferred = 0;
    if (!call(QStringLiteral("write"), QString::number(count)))
        return false;
    m_script->output.append(buffer, count);
    transferred = count;
    return true;
}

void RecordingSerialPort::cancelIo()
{
    m_script->calls << QStringLiteral("cancelIo");
}
