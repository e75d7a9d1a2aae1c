#include "fenmarfbsdriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "fenmarfbsframe.h"
#include "fenmarframe.h"

namespace {

int registerBytesOf(const QByteArray &prefix)
{
    return FenmarIsDWordAdress(prefix) ? Fenmar::DoubleRegisterBytes : Fenmar::WordRegisterBytes;
}

int registersPerWrite(int registerBytes)
{
    return registerBytes == Fenmar::DoubleRegisterBytes ? FenmarFbs::MaxDWordsPerWrite : FenmarFbs::MaxWordsPerWrite;
}

} // namespace

FenmarFbsDriver::FenmarFbsDriver(const DriverIdentity &identity, Transport transport)
    : DriverBase(identity)
    , m_transport(transport)
{
    takeRepliesOnlyFromTheAskedStation();
}

QString FenmarFbsDriver::Subject::text() const
{
    return QStringLiteral("%1 %2%3: ").arg(QLatin1String(operation), QLatin1String(prefix)).arg(number);
}

QByteArray FenmarFbsDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    const auto attempt = [&] { values = readOnce(channel, command); };
    const bool done = m_transport == Transport::Tcp ? runConnectedAttempts(channel, attempt)
                                                    : runAttempts(channel, attempt);
    return done ? values : QByteArray();
}

bool FenmarFbsDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                            const QByteArray &data)
{
    // Never repeated: the PLC may have carried out a write whose reply was
    // lost.
    const int delay = channel->getDelay();
    if (delay > 0)
        HRSleep(static_cast<unsigned long>(delay));
    clearError();
    if (m_transport == Transport::Tcp && !ensureConnected(channel))
        return false;
    return writeOnce(channel, command, data);
}

bool FenmarFbsDriver::fail(const Subject &subject, const QString &what)
{
    setCommError(subject.text() + what);
    return false;
}

bool FenmarFbsDriver::failInDoubt(AbstractDeviceInterface *channel, const Subject &subject, const QString &what)
{
    if (m_transport == Transport::Tcp)
        return failAndDisconnect(channel, subject.text() + what);
    return fail(subject, what);
}

bool FenmarFbsDriver::refuse(const Subject &subject, const QString &what)
{
    // Nothing was sent, and another attempt would be refused alike.
    stopAttempts();
    return fail(subject, what);
}

bool FenmarFbsDriver::acceptsCount(const Subject &subject, int count)
{
    return (count >= 1 && count <= Fenmar::MaxCount)
        || refuse(subject, QStringLiteral("count %1 out of range 1 to %2").arg(count).arg(Fenmar::MaxCount));
}

QByteArray FenmarFbsDriver::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QByteArray prefix = FenmarPrefixOf(command.address);
    const int number = FenmarExtractStartAddress(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: {
        const int size = command.getDataSize();
        const int registerBytes = registerBytesOf(prefix);
        const int registers = (size + registerBytes - 1) / registerBytes;
        const QByteArray values = readRegisters(channel, prefix, number, registers, registerBytes);
        return values.isEmpty() ? QByteArray() : ToSafeData(command, values);
    }
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (FenmarIsRT_RC_R_D_F(prefix))
            return readWordRegBits(channel, prefix, number, FenmarGetRT_RC_R_D_F_BitNo(command.address),
                                   command.length);
        return readBits(channel, prefix, number, command.length);
    default:
        return QByteArray();
    }
}

bool FenmarFbsDriver::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    const QByteArray prefix = FenmarPrefixOf(command.address);
    const int number = FenmarExtractStartAddress(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::QWordType:
    case CommunicatorCommand::BlockType: {
        const int registerBytes = registerBytesOf(prefix);
        const QByteArray registers = registerBytes == Fenmar::DoubleRegisterBytes ? To32bitsData(data)
                                                                                  : To16bitsData(data);
        return writeRegisters(channel, prefix, number, registers, registerBytes);
    }
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (FenmarIsRT_RC_R_D_F(prefix))
            return writeWordRegBits(channel, prefix, number, FenmarGetRT_RC_R_D_F_BitNo(command.address), data,
                                    command.length);
        return writeBits(channel, prefix, number, data, command.length);
    default:
        return false;
    }
}

bool FenmarFbsDriver::sendCmd(AbstractDeviceInterface *channel, const QByteArray &frame, const Subject &subject)
{
    if (m_transport == Transport::Serial && !clearLineForRequest(channel))
        return false;
    QByteArray bytes = frame;
    if (channel->write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    return failInDoubt(channel, subject, channel->getLastError());
}

bool FenmarFbsDriver::recvAndCheck(AbstractDeviceInterface *channel, const Subject &subject, const char *command,
                                   int dataCharacters)
{
    m_reply = takeAnswer(
        receiveFenmarReply(channel, FenmarFbs::ReplyBufferSize, hexByteField(channel->getStationId())));
    const int held = m_reply.size();
    if (held == 0)
        return failInDoubt(channel, subject, channel->getLastError());
    if (held < Fenmar::ReplyFrameLength)
        return failInDoubt(channel, subject, QStringLiteral("too small response packet"));
    // The buffer ran full before the reply's end: the rest is still coming.
    if (held == FenmarFbs::ReplyBufferSize && m_reply.back() != Fenmar::ETX)
        return failInDoubt(channel, subject, QStringLiteral("packet loss"));
    if (!replySumIsValid(m_reply))
        return fail(subject, QStringLiteral("LRC error"));
    // On a shared line this may be another station's reply, or a late one
    // to another request.
    if (!replyAnswers(m_reply, hexByteField(channel->getStationId()), command))
        return fail(subject, QStringLiteral("reply of another station or command"));
    // Any character but 0 (5 too) is the PLC's answer to this request.
    const char code = m_reply.at(Fenmar::ReplyErrorOffset);
    if (code != '0') {
        setAddressRefused(subject.text() + QStringLiteral("error code %1H").arg(QLatin1Char(code)));
        return false;
    }
    if (held - Fenmar::ReplyFrameLength != dataCharacters)
        return fail(subject, QStringLiteral("packet loss"));
    return true;
}

QByteArray FenmarFbsDriver::replyData() const
{
    return m_reply.mid(Fenmar::ReplyDataOffset, m_reply.size() - Fenmar::ReplyFrameLength);
}

QByteArray FenmarFbsDriver::readBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                     int count)
{
    const Subject subject{"read", prefix, number};
    if (!acceptsCount(subject, count)
        || !sendCmd(channel, FenmarPackCmd44(channel->getStationId(), prefix, number, count), subject)
        || !recvAndCheck(channel, subject, Fenmar::ReadDiscretes, count))
        return QByteArray();
    const QByteArray characters = replyData();
    QByteArray bits((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i)
        setBit(bits, i, characters.at(i) == '1');
    return bits;
}

QByteArray FenmarFbsDriver::readRegisters(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                          int count, int registerBytes)
{
    const Subject subject{"read", prefix, number};
    if (!acceptsCount(subject, count)
        || !sendCmd(channel, FenmarPackCmd46(channel->getStationId(), prefix, number, count), subject)
        || !recvAndCheck(channel, subject, Fenmar::ReadRegisters, count * 2 * registerBytes))
        return QByteArray();
    const QByteArray characters = replyData();
    if (!isHexText(characters)) {
        fail(subject, QStringLiteral("invalid data"));
        return QByteArray();
    }
    return registerBytesFromCharacters(characters, registerBytes);
}

QByteArray FenmarFbsDriver::readWordRegBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                            int bitNo, int count)
{
    if (count < 1) {
        refuse({"read", prefix, number}, QStringLiteral("no bits"));
        return QByteArray();
    }
    const int words = int(NumOfBitsToNumOfWords(bitNo, count));
    const QByteArray registers = readRegisters(channel, prefix, number, words, Fenmar::WordRegisterBytes);
    return registers.isEmpty() ? QByteArray() : BitRunFrom(registers, bitNo, count);
}

bool FenmarFbsDriver::writeBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                const QByteArray &data, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0 && m_transport == Transport::Serial && channel->getDelay() > 0)
            HRSleep(static_cast<unsigned long>(channel->getDelay()));
        const QByteArray frame = FenmarPackCmd42(channel->getStationId(), prefix, number + i, getBit(data, i));
        // A bit run cut short leaves the line to be opened anew.
        if (!sendCmd(channel, frame, {"write", prefix, number})) {
            channel->disconnect();
            return false;
        }
        if (!recvAndCheck(channel, {"write", prefix, number + i}, Fenmar::SingleDiscrete, 0))
            return false;
    }
    return true;
}

bool FenmarFbsDriver::writeRegisters(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                     const QByteArray &data, int registerBytes)
{
    const Subject subject{"write", prefix, number};
    if (data.isEmpty())
        return refuse(subject, QStringLiteral("no data"));
    const int station = channel->getStationId();
    const int chunkBytes = registersPerWrite(registerBytes) * registerBytes;
    for (int done = 0; done < data.size(); done += chunkBytes) {
        const QByteArray chunk = data.mid(done, chunkBytes);
        const int first = number + done / registerBytes;
        const QByteArray frame = registerBytes == Fenmar::DoubleRegisterBytes
            ? FenmarPackCmd47withDWords(station, prefix, first, chunk)
            : FenmarPackCmd47withWords(station, prefix, first, chunk);
        if (!sendCmd(channel, frame, subject) || !recvAndCheck(channel, subject, Fenmar::WriteRegisters, 0))
            return false;
    }
    return true;
}

bool FenmarFbsDriver::writeWordRegBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                                       int bitNo, const QByteArray &data, int count)
{
    if (count < 1)
        return true;
    const int words = int(NumOfBitsToNumOfWords(bitNo, count));
    QByteArray registers = readRegisters(channel, prefix, number, words, Fenmar::WordRegisterBytes);
    if (registers.isEmpty())
        return false;
    for (int i = 0; i < count; ++i)
        setBit(registers, bitNo + i, getBit(data, i));
    return writeRegisters(channel, prefix, number, registers, Fenmar::WordRegisterBytes);
}
