/*
 * Reads and writes controller parameters by polls and selects, with the frames built and checked
 * by the functions in namespace Mks. read() and write() hand one exchange to runAttempts() as a
 * lambda that returns nothing, so an exchange reports its outcome through the driver's error
 * state, which must be set on each failure and cleared on success. An exchange checks the address,
 * sends its frame through send(), then takes the answer: poll() a data message through
 * receiveReply(), select() a single byte, followed by a poll when that byte is ACK.
 */
#include "drivermkscontroller.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "mksframes.h"

#include <QThread>

namespace {

const DriverIdentity mksIdentity = {
    "MKS MC700", "MKS", "1.0.0", DEVICE_RS232 | DEVICE_RS485,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
    {500, 3, 11, 0},
    1024, 1024, 1024,
};

// A read value as the tag's bytes, low byte first.
QByteArray valueBytes(CommunicatorCommand::DataType type, qint32 value)
{
    switch (type) {
    case CommunicatorCommand::BitType:
        // The low byte alone decides a bit: 3 reads as 1, but 256 reads as 0.
        return QByteArray(1, (value & 0xFF) ? '\1' : '\0');
    case CommunicatorCommand::ByteType:
        return QByteArray(1, char(value & 0xFF));
    case CommunicatorCommand::WordType:
        return wordToByteArray(quint16(value));
    default:
        // Double words, blocks and bit runs all come out as four bytes.
        return intToByteArray(value);
    }
}

bool isReadable(CommunicatorCommand::DataType type)
{
    // The comparison relies on the order of the enumeration: types declared after BitRunType count
    // as unreadable, as does QWordType.
    return type <= CommunicatorCommand::BitRunType && type != CommunicatorCommand::QWordType;
}

} // namespace

DriverMksController::DriverMksController()
    : DriverBase(mksIdentity)
{
}

QByteArray DriverMksController::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!isReadable(command.dataType)) {
        // An unreadable type gives an empty result without an error; clearing keeps an earlier
        // failure from being taken for this read's.
        clearError();
        return QByteArray();
    }
    qint32 value = 0;
    if (!runAttempts(channel, [&] { poll(channel, command.address, value); }))
        return QByteArray();
    return valueBytes(command.dataType, value);
}

bool DriverMksController::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return runAttempts(channel, [&] { select(channel, command.address, getBitData(data) ? 1 : 0); });
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        // Shorter data is widened without a sign: the byte FF is sent as 255, whereas four bytes
        // FF give -1.
        return runAttempts(channel, [&] { select(channel, command.address, qint32(QByteArrayToInt(data))); });
    default:
        // The controller's parameters take no eight-byte values or bit runs:
        // nothing is sent, so no reply may be taken for the write's.
        clearError();
        setCommError(QStringLiteral("no support writing this data type"));
        return false;
    }
}

bool DriverMksController::poll(AbstractDeviceInterface *channel, const QString &address, qint32 &value)
{
    QByteArray parameter;
    // The address is checked before anything is sent, so a bad one never reaches the line.
    if (!Mks::parameterOf(address, parameter)) {
        setCommError(QStringLiteral("invalid address"));
        return false;
    }
    if (!send(channel, Mks::pollRequest(channel->getStationId(), parameter)))
        return false;
    if (channel->getDelay() > 0)
        QThread::msleep(ulong(channel->getDelay()));
    // `value` is written only when the whole message holds; the parameter in the reply must be the
    // one asked for.
    const QString failure = Mks::parseDataReply(receiveReply(channel), parameter, value);
    if (!failure.isEmpty()) {
        setCommError(failure);
        return false;
    }
    clearError();
    return true;
}

void DriverMksController::select(AbstractDeviceInterface *channel, const QString &address, qint32 value)
{
    QByteArray parameter;
    if (!Mks::parameterOf(address, parameter)) {
        setCommError(QStringLiteral("invalid address"));
        return;
    }
    if (!send(channel, Mks::selectRequest(channel->getStationId(), parameter, value)))
        return;
    char answer = 0;
    const int got = channel->read(&answer, 1);
    // Nothing received and a failed read are told apart: 0 is a silent controller, any other count
    // but 1 an error of the interface.
    if (got == 0) {
        setCommError(QStringLiteral("Device not connect.."));
    } else if (got != 1) {
        setCommError(QStringLiteral("SerialIOError: (interface->read error.)"));
    } else if (answer == Mks::Ack) {
        // The controller took the value; the poll reads it back, and the
        // write stands whatever the poll gives.
        qint32 readBack = 0;
        poll(channel, address, readBack);
        clearError();
    } else if (answer == Mks::Nak) {
        setCommError(QStringLiteral("write refused by the controller (NAK)"));
    } else {
        setCommError(QStringLiteral("invalid write answer"));
    }
}

bool DriverMksController::send(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    // The line is cleared before the request goes out, because bytes left from an earlier exchange
    // would be read as its answer.
    if (!clearLineForRequest(channel))
        return false;
    QByteArray bytes = frame;
    if (channel->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    setCommError(QStringLiteral("SerialIOError: (interface->write error.)"));
    return false;
}

QByteArray DriverMksController::receiveReply(AbstractDeviceInterface *channel)
{
    // Read no further than the message can have ended: a reply behind it
    // (a late one, or the next of a backlog) stays on the line, where the
    // silence that confirms an answer after a failure meets it.
    char buffer[Mks::ReplySize];
    QByteArray reply;
    // The amount due is worked out anew after each read. For the value 250, 13 bytes in all, the
    // reads ask for 7, 2, 2 and 2; for 25 they ask for 7, 2, 2 and 1, since the ETX has then
    // arrived and only the check byte is missing.
    for (int due = Mks::bytesDue(reply); due > 0; due = Mks::bytesDue(reply)) {
        const int got = channel->read(buffer, due);
        if (got <= 0)
            break;
        reply.append(buffer, qMin(got, due));
        // A short read ends the receive; what came so far goes to parseDataReply(), which names
        // the failure.
        if (got < due)
            break;
    }
    return reply;
}
