#include "modbusattemptloop.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "modbuserrorstate.h"

namespace {

// Formats by data type 0 to 3; the others get no mark.
const char *const readMarks[] = {" (read %d bit(s) from %d-", " (read %d byte(s) from %d-",
                                 " (read %d word(s) from %d-", " (read %d dword(s) from %d-"};
const char *const writeMarks[] = {" (write %d bit to %d-", " (write %d byte to %d-",
                                  " (write %d word to %d-", " (write %d dword to %d-"};

bool hasMark(int dataType)
{
    return dataType >= CommunicatorCommand::BitType && dataType <= CommunicatorCommand::DWordType;
}

} // namespace

ModbusAttemptLoop::ModbusAttemptLoop(AbstractDeviceInterface *channel, ModbusErrorState &errors, CommandMark mark)
    : m_channel(channel)
    , m_errors(errors)
    , m_mark(mark)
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
    if (m_errors.hasError())
        markRead(command);
    return result;
}

bool ModbusAttemptLoop::write(const CommunicatorCommand &command, const std::function<bool()> &attempt)
{
    if (refuseUnsupported(command))
        return false;
    const bool result = run(attempt);
    if (m_errors.hasError())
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

template<typename Result>
Result ModbusAttemptLoop::run(const std::function<Result()> &attempt)
{
    Result result{};
    for (int attempts = 0;; ++attempts) {
        HRSleep(ulong(qMax(0, m_channel->getDelay())));
        m_errors.clear();
        result = attempt();
        if (!m_errors.hasError() || attempts >= m_channel->getRetryTimes())
            return result;
    }
}

void ModbusAttemptLoop::markRead(const CommunicatorCommand &command)
{
    if (m_mark == Suffix && hasMark(command.dataType))
        m_errors.append(QString::asprintf(readMarks[command.dataType], command.length, station()) + command.address
                        + QLatin1Char(')'));
}

void ModbusAttemptLoop::markWrite(const CommunicatorCommand &command)
{
    if (m_mark == Suffix && hasMark(command.dataType))
        m_errors.append(QString::asprintf(writeMarks[command.dataType], command.length, station())
                        + command.address + QLatin1Char(')'));
}

unsigned char ModbusAttemptLoop::station() const
{
    return static_cast<unsigned char>(m_channel->getStationId() & 0xFF);
}
