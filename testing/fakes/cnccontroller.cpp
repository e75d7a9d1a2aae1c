/*
 * Keeps the controller's whole state in memory behind one mutex. Written bytes land in a map keyed
 * by address, except a program, which goes to its own buffer and raises a bit in the control word.
 * The control word is an entry of the same map, so the panel can read and overwrite it like a
 * register. write() and read() clear the last error first, so hasError() tells only of the latest
 * access.
 */
#include "cnccontroller.h"

#include "driversetting.h"

#include <QMutexLocker>

namespace {

const QString ControlWord = QStringLiteral("CTRL");
const QString WriteProgram = QStringLiteral("Code2CtrlCmd");
const QString ReadProgram = QStringLiteral("ReadCode");

// Low byte first: 00 01 00 00 gives 0x100. Absent bytes count as zero, so a register never written
// reads as 0.
quint32 wordOf(const QByteArray &bytes)
{
    quint32 word = 0;
    for (int i = 0; i < qMin(4, bytes.size()); ++i)
        word |= quint32(uchar(bytes.at(i))) << (8 * i);
    return word;
}

QByteArray bytesOf(quint32 word)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((word >> (8 * i)) & 0xff));
    return bytes;
}

} // namespace

bool CncController::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    m_lastError.clear();
    if (command.address != WriteProgram) {
        m_registers.insert(command.address, data);
        return true;
    }
    // Logged before the size check, so a refused program shows in the log too.
    m_log << QStringLiteral("write ") + command.address;
    if (data.size() > ProgramBufferSize) {
        m_lastError = QStringLiteral("program of %1 bytes refused: the buffer holds %2")
                          .arg(data.size())
                          .arg(ProgramBufferSize);
        return false;
    }
    m_program = data;
    // Or-ed in, so bits already raised stay: 0x1 becomes 0x10001.
    m_registers.insert(ControlWord, bytesOf(wordOf(m_registers.value(ControlWord)) | WriteDone));
    return true;
}

QByteArray CncController::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_mutex);
    m_lastError.clear();
    if (command.address == ReadProgram) {
        m_log << QStringLiteral("read ") + command.address;
        return m_program;
    }
    // Pads with zero bytes or cuts to the size asked for. With only WriteDone raised, a size of 2
    // gives 00 00, as that bit lies in the third byte.
    return m_registers.value(command.address).leftJustified(command.getDataSize(), '\0', true);
}

DriverSetting *CncController::getDefaultDriverSetting()
{
    return new DriverSetting(1000, 0, 1, 0);
}

bool CncController::hasError()
{
    QMutexLocker locker(&m_mutex);
    return !m_lastError.isEmpty();
}

QString CncController::getLastError()
{
    QMutexLocker locker(&m_mutex);
    return m_lastError;
}

QByteArray CncController::program() const
{
    QMutexLocker locker(&m_mutex);
    return m_program;
}

void CncController::offerProgram(const QByteArray &program)
{
    {
        // The lock must end with this block: raise() takes the same non-recursive mutex and would
        // deadlock. The program is in place before its bit shows.
        QMutexLocker locker(&m_mutex);
        m_program = program;
    }
    raise(ProgramReadable);
}

void CncController::reportReadFailure()
{
    raise(ReadFailed);
}

void CncController::raise(quint32 bits)
{
    QMutexLocker locker(&m_mutex);
    m_registers.insert(ControlWord, bytesOf(wordOf(m_registers.value(ControlWord)) | bits));
}

quint32 CncController::controlWord() const
{
    QMutexLocker locker(&m_mutex);
    return wordOf(m_registers.value(ControlWord));
}

void CncController::setValue(const QString &address, const QByteArray &bytes)
{
    QMutexLocker locker(&m_mutex);
    m_registers.insert(address, bytes);
}

QByteArray CncController::value(const QString &address) const
{
    QMutexLocker locker(&m_mutex);
    return m_registers.value(address);
}

QStringList CncController::log() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}
