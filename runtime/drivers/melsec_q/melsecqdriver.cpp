/*
 * Turns a command into one batch transaction and repeats it under the base class's attempt loop.
 * Access converts the command's length to word or bit points, the address is parsed and the points
 * are checked against the limits before the channel is touched. The subclass hooks then build,
 * send and check the frame of their protocol. Errors live in the base class, so both entry points
 * clear them first and later steps report through them.
 */
#include "melsecqdriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "mcpoints.h"

// How a command travels: the points of one request in word or bit units.
struct MelsecQDriver::Access
{
    enum Unit { None, Words, Bits };

    static Access of(const CommunicatorCommand &command)
    {
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            return {Bits, command.length};
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::BlockType:
            // Rounds up to whole words: 3 bytes take 2 words.
            return {Words, (command.length + 1) / 2};
        case CommunicatorCommand::WordType:
            return {Words, command.length};
        case CommunicatorCommand::DWordType:
            return {Words, 2 * command.length};
        default:
            return {None, 0};
        }
    }

    Unit unit;
    int points;
};

MelsecQDriver::MelsecQDriver(const DriverIdentity &identity, const Limits &limits)
    : DriverBase(identity)
    , m_limits(limits)
{
}

QByteArray MelsecQDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    clearError();
    const Access access = Access::of(command);
    MelsecQDevice device;
    // The checks run left to right and stop at the first failure. A type without a unit therefore
    // returns with the error cleared and none set.
    if (access.unit == Access::None || !deviceOf(command, device)
        || !withinLimits(access.points, access.unit == Access::Bits ? m_limits.readBits : m_limits.readWords))
        return QByteArray();

    QByteArray values;
    runAttempts(channel, [&] {
        // A failed start ends the whole command, whereas a failed transaction is left to the
        // attempt loop.
        if (!beginAttempt(channel)) {
            stopAttempts();
            return;
        }
        values = access.unit == Access::Bits ? readBits(channel, device, access.points)
                                             : readWords(channel, device, access.points);
    });
    // The error state decides, so values left by a failed attempt are not handed over.
    if (hasError())
        return QByteArray();
    // Undoes the rounding to words: 3 bytes were read as 2 words, and the fourth byte is cut off.
    if (command.dataType == CommunicatorCommand::ByteType || command.dataType == CommunicatorCommand::BlockType)
        values.truncate(command.length);
    return values;
}

bool MelsecQDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    clearError();
    const Access access = Access::of(command);
    MelsecQDevice device;
    if (access.unit == Access::None || !deviceOf(command, device)
        || !withinLimits(access.points, access.unit == Access::Bits ? m_limits.writeBits : m_limits.writeWords))
        return false;

    // Bits the data does not hold are written as 0, and so is the high byte
    // of an odd byte count's last word.
    const QByteArray fitted = ToSafeData(command, data);
    // Converted once, outside the loop, so that each attempt sends the same data. Bit writes use
    // the fitted bytes instead.
    const QByteArray words = To16bitsData(fitted);
    return runAttempts(channel, [&] {
        if (!beginAttempt(channel)) {
            stopAttempts();
            return;
        }
        if (access.unit == Access::Bits)
            writeBits(channel, device, fitted, access.points);
        else
            writeWords(channel, device, words);
    });
}

bool MelsecQDriver::beginAttempt(AbstractDeviceInterface *)
{
    // Nothing to prepare by default; a driver that must open a connection overrides this.
    return true;
}

bool MelsecQDriver::sendOrDisconnect(AbstractDeviceInterface *channel, const char *request, int length)
{
    // A partial write counts as a failure too: the peer may hold half a request, so the channel is
    // closed rather than reused. The cast only serves the channel's non-const parameter.
    if (channel->write(const_cast<char *>(request), length) == length)
        return true;
    return failAndDisconnect(channel, channel->getLastError());
}

bool MelsecQDriver::deviceOf(const CommunicatorCommand &command, MelsecQDevice &device)
{
    // A refused address leaves no device to name: nothing may be sent.
    if (MelsecQParseDeviceStr(command.address, device.name, device.number) && carries(device))
        return true;
    setAddressRefused(QStringLiteral("invalid address"));
    return false;
}

bool MelsecQDriver::withinLimits(int points, int limit)
{
    return McAdmitsPoints(*this, points, limit);
}
