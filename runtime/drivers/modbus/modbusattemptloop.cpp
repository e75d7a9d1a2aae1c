/*
 * Repeats one attempt callback until it succeeds, is refused by the device or the retries run out.
 * read() and write() take the same path: a data type check, the loop in run(), then the command's
 * mark on a failure. The shared error state links the steps: run() clears it before each attempt,
 * the callback reports through it, and run() and its callers then read it. The callback's return
 * value is passed on but never judged here.
 */
#include "modbusattemptloop.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "modbuserrorstate.h"

namespace {

// Formats by data type 0 to 3; the others get no mark.
const char *const readMarks[] = {" (read %d bit(s) from %d-", " (read %d byte(s) from %d-",
                                 " (read %d word(s) from %d-", " (read %d dword(s) from %d-"};
// Indexed by data type like the table above, so the order of the entries must follow the type
// numbers.
const char *const writeMarks[] = {" (write %d bit to %d-", " (write %d byte to %d-",
                                  " (write %d word to %d-", " (write %d dword to %d-"};
// These use QString::arg places, not printf formats as the marks above do; the two kinds can't be
// swapped.
const char *const readPrefixes[] = {"read %1 bit(s) from %2-%3> ", "read %1 byte(s) from %2-%3> ",
                                    "read %1 word(s) from %2-%3> ", "read %1 dword(s) from %2-%3> "};
const char *const writePrefixes[] = {"write %1 bit(s) to %2-%3> ", "write %1 byte(s) to %2-%3> ",
                                     "write %1 word(s) to %2-%3> ", "write %1 dword(s) to %2-%3> "};

// Guards the index into the four tables. Block and bit run commands are supported, yet have no
// entry there.
bool hasMark(int dataType)
{
    return dataType >= CommunicatorCommand::BitType && dataType <= CommunicatorCommand::DWordType;
}

} // namespace

ModbusAttemptLoop::ModbusAttemptLoop(AbstractDeviceInterface *channel, ModbusErrorState &errors, CommandMark mark,
                                     Connection connection)
    : m_channel(channel)
    , m_errors(errors)
    , m_mark(mark)
    , m_connection(connection)
{
}

bool ModbusAttemptLoop::isSupportedDataType(int dataType)
{
    switch (dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::BitRunType:
        return true;
    default:
        return false;
    }
}

QByteArray ModbusAttemptLoop::read(const CommunicatorCommand &command, const std::function<QByteArray()> &attempt)
{
    if (refuseUnsupported(command))
        return QByteArray();
    const QByteArray result = run(attempt);
    // A failed connect keeps the channel's own text, so it is left out of the marking.
    if (m_errors.hasError() && !m_connectFailed)
        markRead(command);
    return result;
}

bool ModbusAttemptLoop::write(const CommunicatorCommand &command, const std::function<bool()> &attempt)
{
    if (refuseUnsupported(command))
        return false;
    const bool result = run(attempt);
    if (m_errors.hasError() && !m_connectFailed)
        markWrite(command);
    return result;
}

bool ModbusAttemptLoop::refuseUnsupported(const CommunicatorCommand &command)
{
    if (isSupportedDataType(command.dataType))
        return false;
    m_errors.set(QStringLiteral("unsupported data type: ") + command.address);
    return true;
}

// A template can be defined in this source file because only read() and write() below use it, with
// QByteArray and bool.
template<typename Result>
Result ModbusAttemptLoop::run(const std::function<Result()> &attempt)
{
    Result result{};
    m_connectFailed = false;
    // Called once before the loop, not per attempt, because the limit of one connection counts for
    // the whole command.
    m_commandConnection.startCommand();
    // A retry count of 3 lets attempts run from 0 to 3, four tries in all; a count of 0 or less
    // still gives one.
    for (int attempts = 0;; ++attempts) {
        // The delay also precedes the first attempt. qMax keeps a negative delay from becoming a
        // huge unsigned sleep.
        HRSleep(ulong(qMax(0, m_channel->getDelay())));
        m_errors.clear();
        if (m_connection == ConnectEachAttempt && !ensureConnected())
            return Result{};
        result = attempt();
        // An exception is the device's answer: asking again gets the same one.
        if (!m_errors.hasError() || m_errors.isRefusal() || attempts >= m_channel->getRetryTimes())
            return result;
    }
}

bool ModbusAttemptLoop::ensureConnected()
{
    if (m_channel->isConnected())
        return true;
    switch (m_commandConnection.ensureOpen(m_channel)) {
    case CommandConnection::Open:
        break;
    case CommandConnection::Failed:
        m_errors.set(m_channel->getLastError());
        m_connectFailed = true;
        return false;
    // clear() dropped only the flag, so setting the kept text again restores the earlier fault.
    // m_connectFailed stays false, and the command is still marked.
    case CommandConnection::NotAgain:
        // The fault that closed this command's connection stays the error.
        m_errors.set(m_errors.text());
        return false;
    }
    // Connecting leaves the socket with its default time-out (3000 ms),
    // whatever the station says; the station's applies to its replies.
    m_channel->configure(IOCTL_TIMEOUT, m_channel->getTimeout());
    return true;
}

void ModbusAttemptLoop::markRead(const CommunicatorCommand &command)
{
    if (m_mark == Prefix)
        prefix("read", readPrefixes, command);
    // Block and bit run commands leave the text as it is in this style.
    if (m_mark == Suffix && hasMark(command.dataType))
        m_errors.append(QString::asprintf(readMarks[command.dataType], command.length, station()) + command.address
                        + QLatin1Char(')'));
}

void ModbusAttemptLoop::markWrite(const CommunicatorCommand &command)
{
    if (m_mark == Prefix)
        prefix("write", writePrefixes, command);
    if (m_mark == Suffix && hasMark(command.dataType))
        m_errors.append(QString::asprintf(writeMarks[command.dataType], command.length, station())
                        + command.address + QLatin1Char(')'));
}

void ModbusAttemptLoop::prefix(const char *direction, const char *const formats[],
                               const CommunicatorCommand &command)
{
    if (m_errors.text().contains(QLatin1Char('>')))
        return;
    // The address is filled in last, so a percent sign in it can't be taken for a place of a later
    // arg(). A type without a format gets the short form, such as "read 1-HR100> ".
    const QString mark = hasMark(command.dataType)
        ? QString::fromLatin1(formats[command.dataType]).arg(command.length).arg(station()).arg(command.address)
        : QStringLiteral("%1 %2-%3> ").arg(QLatin1String(direction)).arg(station()).arg(command.address);
    m_errors.prepend(mark);
}

unsigned char ModbusAttemptLoop::station() const
{
    // Only the low byte is shown: a station id of 257 appears as 1.
    return static_cast<unsigned char>(m_channel->getStationId() & 0xFF);
}
