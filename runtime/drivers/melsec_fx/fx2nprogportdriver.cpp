#include "fx2nprogportdriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "fx2nframes.h"

#include <QVariant>

namespace {

constexpr int MaxBitsPerRead = 496;
constexpr int Inquiries = 3;

void sleepDelay(AbstractDeviceInterface *channel)
{
    const int delay = channel->getDelay();
    if (delay > 0)
        HRSleep(static_cast<unsigned long>(delay));
}

} // namespace

Fx2nProgPortDriver::Fx2nProgPortDriver(const DriverIdentity &identity, const Fx2nBehaviour &behaviour)
    : DriverBase(identity)
    , m_behaviour(behaviour)
{
}

DriverIdentity Fx2nProgPortDriver::lineIdentity(const char *name, const char *vender, int communicationFlags)
{
    return {
        name,
        vender,
        "1.0.0",
        communicationFlags,
        "RS422,9600,EVEN,7,1",
        {DEVICE_RS422, "COM2", 9600, 7, 0, 2},
        {500, 3, 0, 0},
        FxMaxRequestBytes,
        MaxBitsPerRead,
        86998,
    };
}

QByteArray Fx2nProgPortDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (m_behaviour.inquiryAfterFailure && hasError())
        initialize(channel);
    QByteArray data;
    runAttempts(channel, [&] { data = readOnce(channel, command); });
    return data;
}

bool Fx2nProgPortDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    if (m_behaviour.inquiryAfterFailure && hasError())
        initialize(channel);
    bool written = false;
    runAttempts(channel, [&] { written = writeOnce(channel, command, data); });
    return written;
}

bool Fx2nProgPortDriver::initialize(AbstractDeviceInterface *channel)
{
    if (!channel)
        return true;
    for (int inquiry = 0; inquiry < Inquiries; ++inquiry) {
        sleepDelay(channel);
        send(channel, QByteArray(1, FX2N_ENQ));
        char answer = 0;
        const int received = channel->read(&answer, 1);
        m_lateReplyPossible = fxCheckAck(received, answer) != FxAck::Accepted;
        if (!m_lateReplyPossible)
            return true;
    }
    setCommError(QStringLiteral("failed to initialize FX2N"));
    return false;
}

QByteArray Fx2nProgPortDriver::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(channel, command);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return readBytes(channel, command);
    case CommunicatorCommand::WordType:
        return readWords(channel, command);
    case CommunicatorCommand::DWordType:
        return readDWords(channel, command);
    default:
        return QByteArray();
    }
}

bool Fx2nProgPortDriver::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return writeBits(channel, command, data);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return writeBytes(channel, command, m_behaviour.fitsByteWrites ? ToSafeData(command, data) : data);
    case CommunicatorCommand::WordType:
        return writeWords(channel, command, data);
    case CommunicatorCommand::DWordType:
        return writeDWords(channel, command, data);
    default:
        return false;
    }
}

QByteArray Fx2nProgPortDriver::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const int count = command.length;
    const FxAddress bits = fx2nDevices().bitAddress(fx2nDevices().parse(command.address));
    // A run whose reply would not fit one block (496 bits from M1 need 63
    // bytes) is refused like one past its device.
    if (!bits.isValid() || count < 0 || count > MaxBitsPerRead || bits.number + qint64(count) - 1 > bits.device->last
        || FX2NBitReadBytes(bits.number - bits.device->first, unsigned(count)) > unsigned(FxMaxRequestBytes)) {
        refuse(QStringLiteral("can not read %1 bits from ").arg(count) + command.address);
        return QByteArray();
    }
    const unsigned start = bits.number - bits.device->first;
    QByteArray reply;
    if (!exchangeRead(channel, FX2NBuildReadBitsCmd(bits.device->byteBase, start, unsigned(count)), reply))
        return QByteArray();
    const QByteArray bytes = FX2NConvertRxDataToBytes(reply.constData());
    QByteArray values(count, '\0');
    for (int i = 0; i < count; ++i)
        values[i] = getBit(bytes, int(start % 8) + i) ? 1 : 0;
    return values;
}

QByteArray Fx2nProgPortDriver::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 1, "bytes", 2);
}

QByteArray Fx2nProgPortDriver::readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 2, "words", 4);
}

QByteArray Fx2nProgPortDriver::readDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 4, "double words", 8);
}

QByteArray Fx2nProgPortDriver::readBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                         int unitBytes, const char *unitName, int digits)
{
    const FxAddress address = fx2nDevices().parse(command.address);
    const qint64 bytes = qint64(unitBytes) * command.length;
    // The request never carries fewer bytes than asked for: what one request
    // or the device cannot hold is refused, not read in part.
    if (command.length < 0 || !FxDeviceTable::startsBlock(address, unitBytes)
        || FxDeviceTable::safeBytes(address, unsigned(qMin<qint64>(bytes, 0xFFFF))) != bytes) {
        refuse(QStringLiteral("can not read %1 %2 from ").arg(command.length).arg(QLatin1String(unitName))
               + command.address);
        return QByteArray();
    }
    QByteArray reply;
    if (!exchangeRead(channel, FX2NBuildReadBytesCmd(address.byteAddress(), 0, unsigned(bytes)), reply))
        return QByteArray();
    return fxReplyData(reply.constData(), digits);
}

bool Fx2nProgPortDriver::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    const FxAddress address = fx2nDevices().parse(command.address);
    const int count = qMax(1, command.length);
    if (!address.isValid() || address.device->forceBase < 0 || address.number + qint64(count) - 1 > address.device->last)
        return refuse(QStringLiteral("can not write any bit to ") + command.address);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sleepDelay(channel);
        if (!writeBit(channel, address.forceNumber(address.number + unsigned(i)), getBit(data, i)))
            return false;
    }
    return true;
}

bool Fx2nProgPortDriver::writeBit(AbstractDeviceInterface *channel, unsigned short bitNumber, bool on)
{
    return exchangeWrite(channel, FX2NBuildWriteBitCmd(bitNumber, on));
}

bool Fx2nProgPortDriver::writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                    const QByteArray &data)
{
    return writeBlock(channel, command, data, 1, "byte");
}

bool Fx2nProgPortDriver::writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                    const QByteArray &data)
{
    return writeBlock(channel, command, data, 2, "word");
}

bool Fx2nProgPortDriver::writeDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                     const QByteArray &data)
{
    return writeBlock(channel, command, data, 4, "double word");
}

bool Fx2nProgPortDriver::writeBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                    const QByteArray &data, int unitBytes, const char *unitName)
{
    const FxAddress address = fx2nDevices().parse(command.address);
    // Bytes carry what they are handed; words and double words the
    // command's length of values.
    const qint64 bytes = unitBytes == 1 ? data.size() : qint64(unitBytes) * command.length;
    // Never written in part: a count the device or one request cannot hold
    // is refused before anything is sent.
    if (!FxDeviceTable::startsBlock(address, unitBytes) || !address.device->writable || command.length < 0
        || FxDeviceTable::safeBytes(address, unsigned(qMin<qint64>(bytes, 0xFFFF))) != bytes)
        return refuse(QStringLiteral("can not write any %1 to ").arg(QLatin1String(unitName)) + command.address);
    const QByteArray values = data.leftJustified(int(bytes), '\0', true);
    return exchangeWrite(channel,
                         FX2NBuildWriteBytesCmd(address.byteAddress(), 0, unsigned(bytes), fxHexText(values)));
}

bool Fx2nProgPortDriver::checkReadResponse(const char *reply, unsigned received, unsigned expected)
{
    const FxReadReply result = fxCheckReadReply(reply, received, expected);
    if (result == FxReadReply::Good)
        return true;
    setCommError(fxReadReplyError(result));
    return false;
}

bool Fx2nProgPortDriver::exchangeRead(AbstractDeviceInterface *channel, const QByteArray &request, QByteArray &reply)
{
    send(channel, request);
    const int expected = FX2NGetExpectRxBytes(request);
    // Room for the whole reply and the zero that ends it for the decoders.
    QByteArray buffer(expected + 1, '\0');
    const int received = qMax(0, channel->read(buffer.data(), expected));
    m_lateReplyPossible = !checkReadResponse(buffer.constData(), unsigned(received), unsigned(expected));
    if (m_lateReplyPossible)
        return false;
    reply = buffer;
    return true;
}

bool Fx2nProgPortDriver::exchangeWrite(AbstractDeviceInterface *channel, const QByteArray &request)
{
    send(channel, request);
    char answer = 0;
    const int received = channel->read(&answer, 1);
    const FxAck result = fxCheckAck(received, answer);
    m_lateReplyPossible = result != FxAck::Accepted;
    if (!m_lateReplyPossible)
        return true;
    setCommError(fxAckError(result));
    return false;
}

void Fx2nProgPortDriver::send(AbstractDeviceInterface *channel, const QByteArray &request)
{
    discardInput(channel);
    if (m_lateReplyPossible)
        channel->configure(IOCTL_FLUSH, QVariant(channel->getTimeout()));
    QByteArray frame = request;
    channel->write(frame.data(), frame.size());
}

bool Fx2nProgPortDriver::refuse(const QString &text)
{
    setCommError(text);
    return false;
}
