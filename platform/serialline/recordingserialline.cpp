/*
 * Stands in for a serial line without touching a device. The three line operations all go through
 * record(), which notes the call and looks up its answer, while portPath() and isX86Panel() return
 * set values and leave no trace in the list. One mutex guards all of this state.
 */
#include "recordingserialline.h"

QString RecordingSerialLine::portPath(int portNumber) const
{
    QMutexLocker locker(&m_mutex);
    return m_portPaths.value(portNumber, QStringLiteral("/dev/ttyO%1").arg(portNumber));
}

bool RecordingSerialLine::isX86Panel() const
{
    QMutexLocker locker(&m_mutex);
    return m_x86Panel;
}

int RecordingSerialLine::enableLowLatency(int fd)
{
    return record(LowLatency, fd, 0);
}

int RecordingSerialLine::setRs485Flags(int fd, unsigned flags)
{
    return record(Rs485Flags, fd, flags);
}

int RecordingSerialLine::setUartBaudRate(int portIndex, int baud)
{
    // The cast lets a baud rate share the unsigned value field; a negative rate would be recorded
    // wrapped, -1 as 4294967295.
    return record(UartBaudRate, portIndex, unsigned(baud));
}

void RecordingSerialLine::setPortPath(int portNumber, const QString &path)
{
    QMutexLocker locker(&m_mutex);
    m_portPaths.insert(portNumber, path);
}

void RecordingSerialLine::setX86Panel(bool x86)
{
    QMutexLocker locker(&m_mutex);
    m_x86Panel = x86;
}

void RecordingSerialLine::setResult(Operation operation, int error)
{
    QMutexLocker locker(&m_mutex);
    m_results.insert(operation, error);
}

QList<RecordingSerialLine::Call> RecordingSerialLine::calls() const
{
    QMutexLocker locker(&m_mutex);
    return m_calls;
}

QList<RecordingSerialLine::Call> RecordingSerialLine::calls(Operation operation) const
{
    QMutexLocker locker(&m_mutex);
    QList<Call> matching;
    for (const Call &call : m_calls) {
        if (call.operation == operation)
            matching.append(call);
    }
    return matching;
}

void RecordingSerialLine::clearCalls()
{
    // Only the list is emptied; prescribed results, port paths and the x86 flag stay in force.
    QMutexLocker locker(&m_mutex);
    m_calls.clear();
}

// Takes the mutex itself, and QMutex is not recursive by default, so callers must not hold it
// already.
int RecordingSerialLine::record(Operation operation, int target, unsigned value)
{
    QMutexLocker locker(&m_mutex);
    m_calls.append({operation, target, value});
    // The call is listed even when it answers an error; an operation without a prescribed result
    // answers 0, success.
    return m_results.value(operation, 0);
}
