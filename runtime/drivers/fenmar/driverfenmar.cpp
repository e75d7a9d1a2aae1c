#include "driverfenmar.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "fenmarframe.h"

#include <QHash>

namespace {

const DriverIdentity fenmarIdentity = {
    "Fenmar FB", "Fenmar", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
    {500, 3, 1, 0},
    // Bits: a count of two hexadecimal characters holds at most 255.
    128, Fenmar::MaxCount, 440716,
};

const QString invalidResponse = QStringLiteral("invalid response");

int registerBytesOf(const QString &address)
{
    return isDoubleWordAddress(address) ? Fenmar::DoubleRegisterBytes : Fenmar::WordRegisterBytes;
}

// The panel's bytes of a byte, word or double-word command.
qint64 panelBytes(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::WordType:
        return 2 * qint64(command.length);
    case CommunicatorCommand::DWordType:
        return 4 * qint64(command.length);
    default:
        return command.length;
    }
}

qint64 registersHolding(qint64 bytes, int registerBytes)
{
    return (bytes + registerBytes - 1) / registerBytes;
}

} // namespace

DriverFenmar::DriverFenmar()
    : DriverBase(fenmarIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
}

QByteArray DriverFenmar::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    const bool done = runAttempts(channel, [&] {
        clearToNoError();
        values = readOnce(channel, command);
    });
    return done ? values : QByteArray();
}

bool DriverFenmar::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                         const QByteArray &data)
{
    // A write is never repeated: the PLC may have carried out one whose
    // reply was lost.
    clearToNoError();
    const int delay = channel->getDelay();
    if (delay > 0)
        HRSleep(static_cast<unsigned long>(delay));
    return writeOnce(channel, command, data);
}

QByteArray DriverFenmar::getStationNumber(int station)
{
    if (static_cast<unsigned>(station) > 255) {
        setStationNumberRangeError(station);
        return QByteArray();
    }
    return hexByteField(station);
}

QByteArray DriverFenmar::convertAsciiWordToRawData(const QByteArray &hex)
{
    return registerBytesFromCharacters(hex, Fenmar::WordRegisterBytes);
}

void DriverFenmar::clearToNoError()
{
    clearError(tr("No error!"));
}

void DriverFenmar::setStationNumberRangeError(int station)
{
    refuse(QStringLiteral("Station number error (setting no is %1)").arg(station));
}

bool DriverFenmar::refuse(const QString &text)
{
    // Nothing was sent, and another attempt would be refused alike.
    setCommError(text);
    stopAttempts();
    return false;
}

bool DriverFenmar::acceptsCount(qint64 count)
{
    if (count >= 1 && count <= Fenmar::MaxCount)
        return true;
    return refuse(QStringLiteral("count %1 out of range 1 to %2").arg(count).arg(Fenmar::MaxCount));
}

bool DriverFenmar::acceptsAddress(const QString &address)
{
    return fitsAddressField(address) || refuse(QStringLiteral("invalid address"));
}

QByteArray DriverFenmar::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    const int registerBytes = registerBytesOf(address);
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        if (isRegisterBitAddress(address))
            return readRegisterBits(channel, address, command.length);
        return readDiscretes(channel, address, command.length);
    case CommunicatorCommand::BitRunType:
        return readDiscretes(channel, address, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType: {
        const qint64 bytes = panelBytes(command);
        return readRegisters(channel, address, registersHolding(bytes, registerBytes), registerBytes).left(int(bytes));
    }
    case CommunicatorCommand::BlockType:
        // One register a byte of the block, all of their bytes handed over.
        return readRegisters(channel, address, command.length, registerBytes);
    default:
        return QByteArray();
    }
}

bool DriverFenmar::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    const QString &address = command.address;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        if (isRegisterBitAddress(address))
            return writeRegisterBit(channel, address, getBitData(data));
        return writeDiscrete(channel, address, getBitData(data));
    case CommunicatorCommand::BitRunType:
        return acceptsCount(command.length)
            && writeDiscretes(channel, address, ToSafeData(command, data), command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType: {
        const int registerBytes = registerBytesOf(address);
        return acceptsCount(registersHolding(panelBytes(command), registerBytes))
            && writeRegisters(channel, address, ToSafeData(command, data), registerBytes);
    }
    default:
        return false;
    }
}

QByteArray DriverFenmar::readDiscretes(AbstractDeviceInterface *channel, const QString &address, int count)
{
    QByteArray characters;
    if (!acceptsAddress(address) || !acceptsCount(count)
        || !exchange(channel, Fenmar::ReadDiscretes, hexByteField(count) + formatAddress(address), count,
                     characters))
        return QByteArray();
    const QByteArray bits = bitsFromDiscreteCharacters(characters);
    if (bits.isEmpty())
        setCommError(invalidResponse);
    return bits;
}

QByteArray DriverFenmar::readRegisters(AbstractDeviceInterface *channel, const QString &address, qint64 count,
                                       int registerBytes)
{
    QByteArray characters;
    if (!acceptsAddress(address) || !acceptsCount(count)
        || !exchange(channel, Fenmar::ReadRegisters, hexByteField(int(count)) + formatAddress(address),
                     int(count) * 2 * registerBytes, characters))
        return QByteArray();
    if (!isHexText(characters)) {
        setCommError(invalidResponse);
        return QByteArray();
    }
    if (registerBytes == Fenmar::WordRegisterBytes)
        return convertAsciiWordToRawData(characters);
    return registerBytesFromCharacters(characters, registerBytes);
}

QByteArray DriverFenmar::readRegisterBits(AbstractDeviceInterface *channel, const QString &address, int count)
{
    QString registerAddress;
    int bit = 0;
    if (!splitRegisterBit(address, registerAddress, bit)) {
        refuse(QStringLiteral("invalid address"));
        return QByteArray();
    }
    // No bit is no register, which the count check refuses.
    const qint64 words = count < 1 ? 0 : (qint64(bit) + count - 1) / 16 + 1;
    const QByteArray registers = readRegisters(channel, registerAddress, words, Fenmar::WordRegisterBytes);
    if (registers.isEmpty())
        return QByteArray();
    return BitRunFrom(registers, bit, count);
}

bool DriverFenmar::writeDiscrete(AbstractDeviceInterface *channel, const QString &address, bool on)
{
    QByteArray none;
    const char action = on ? Fenmar::SetDiscrete : Fenmar::ResetDiscrete;
    return acceptsAddress(address)
        && exchange(channel, Fenmar::SingleDiscrete, action + formatAddress(address), 0, none);
}

bool DriverFenmar::writeDiscretes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bits,
                                  int count)
{
    QByteArray none;
    return acceptsAddress(address)
        && exchange(channel, Fenmar::WriteDiscretes,
                    hexByteField(count) + formatAddress(address) + discreteCharacters(bits, count), 0, none);
}

bool DriverFenmar::writeRegisters(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bytes,
                                  int registerBytes)
{
    QByteArray none;
    const int count = int(registersHolding(bytes.size(), registerBytes));
    return acceptsAddress(address)
        && exchange(channel, Fenmar::WriteRegisters,
                    hexByteField(count) + formatAddress(address) + registerCharacters(bytes, registerBytes), 0,
                    none);
}

bool DriverFenmar::writeRegisterBit(AbstractDeviceInterface *channel, const QString &address, bool on)
{
    QString registerAddress;
    int bit = 0;
    if (!splitRegisterBit(address, registerAddress, bit))
        return refuse(QStringLiteral("invalid address"));
    QByteArray value = readRegisters(channel, registerAddress, 1, Fenmar::WordRegisterBytes);
    if (value.isEmpty())
        return false;
    setBit(value, bit, on);
    return writeRegisters(channel, registerAddress, value, Fenmar::WordRegisterBytes);
}

bool DriverFenmar::exchange(AbstractDeviceInterface *channel, const char *command, const QByteArray &body,
                            int dataCharacters, QByteArray &data)
{
    const QByteArray station = getStationNumber(channel->getStationId());
    if (station.isEmpty())
        return false;
    QByteArray request = packFenmarRequest(station, command, body);
    // What the checks take of the reply: its command and its count of data
    // characters (a reply of another length misses its ETX or its count).
    const quint32 replyShape = qHash(QByteArray(command)) << 12 ^ quint32(dataCharacters);
    if (!clearLineForRequest(channel, replyShape == LateReplyGuard::AnyReply ? 1 : replyShape))
        return false;
    channel->write(request.data(), request.size());

    const int room = Fenmar::ReplyFrameLength + dataCharacters;
    const QByteArray reply = takeAnswer(receiveFenmarReply(channel, room, station));
    if (!checkReplyLength(reply, room) || !checkReplyFrame(reply, station, command) || !checkReplyError(reply))
        return false;
    data = reply.mid(Fenmar::ReplyDataOffset, reply.size() - Fenmar::ReplyFrameLength);
    if (data.size() != dataCharacters) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    return true;
}

bool DriverFenmar::checkReplyLength(const QByteArray &reply, int room)
{
    if (reply.isEmpty()) {
        setCommError(QStringLiteral("PLC no response &&"));
        return false;
    }
    // Shorter than a frame, or cut before its ETX while there was room.
    if (reply.size() < Fenmar::ReplyFrameLength || (reply.back() != Fenmar::ETX && reply.size() < room)) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    return true;
}

bool DriverFenmar::checkReplyFrame(const QByteArray &reply, const QByteArray &station, const char *command)
{
    if (!replyIsFramed(reply)) {
        setCommError(invalidResponse);
        return false;
    }
    if (!replySumIsValid(reply)) {
        setCommError(QStringLiteral("Checksum error"));
        return false;
    }
    // On a shared line this may be another station's reply, or a late one
    // to another command.
    if (!replyAnswers(reply, station, command)) {
        setCommError(invalidResponse);
        return false;
    }
    return true;
}

bool DriverFenmar::checkReplyError(const QByteArray &reply)
{
    const char code = reply.at(Fenmar::ReplyErrorOffset);
    if (code == '0')
        return true;
    if (replyErrorIsLineFault(code))
        setCommError(replyErrorText(code));
    else
        setErrorAnswer(replyErrorText(code), QString(QLatin1Char(code)));
    return false;
}
