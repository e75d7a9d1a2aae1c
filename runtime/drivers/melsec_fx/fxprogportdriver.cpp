/*
 * Turns an address text and a data type into request frames, exchanges them on the channel and
 * decodes the answers. read() and write() hand one attempt to runAttempts; the attempt picks a
 * method by data type, which checks the address against the line's device table before it builds a
 * frame. Reads then go through exchangeRead, writes and forces through exchangeWrite, and both
 * send by way of send(). What fails is kept as the last error, and its kind decides whether the
 * next call may begin with an inquiry.
 */
#include "fxprogportdriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"

#include <QVariant>

namespace {

// 62 bytes of 8 bits; a run this long fits one request only if it starts on a byte boundary.
constexpr int MaxBitsPerRead = 496;
constexpr int Inquiries = 3;

void sleepDelay(AbstractDeviceInterface *channel)
{
    // The test for a positive delay also keeps a negative one from the cast, which would turn it
    // into a huge wait.
    const int delay = channel->getDelay();
    if (delay > 0)
        HRSleep(static_cast<unsigned long>(delay));
}

} // namespace

// The line is kept by reference and must outlive the driver; the behaviour is copied.
FxProgPortDriver::FxProgPortDriver(const FxLine &line, const FxModel &model)
    : DriverBase(lineIdentity(line, model))
    , m_line(line)
    , m_behaviour(model.behaviour)
{
}

// Static because the constructor calls it to build the base class, before any member of this class
// is initialised.
DriverIdentity FxProgPortDriver::lineIdentity(const FxLine &line, const FxModel &model)
{
    return {
        model.name,
        model.vender,
        line.version,
        model.communicationFlags,
        "RS422,9600,EVEN,7,1",
        {DEVICE_RS422, line.proposesPort ? "COM2" : nullptr, 9600, 7, 0, 2},
        {500, 3, 0, 0},
        FxMaxRequestBytes,
        MaxBitsPerRead,
        line.totalSize,
    };
}

QByteArray FxProgPortDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Judges the error left by the previous call, so it must come before the attempts, which may
    // replace that error. The handshake's result is not used: the read is tried even when no
    // inquiry was acknowledged.
    if (m_behaviour.inquiryAfterFailure && lineFailedLast())
        initialize(channel);
    QByteArray data;
    // Each attempt overwrites the data, so the result is that of the last one; a failed attempt
    // leaves it empty.
    runAttempts(channel, [&] { data = readOnce(channel, command); });
    return data;
}

bool FxProgPortDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    if (m_behaviour.inquiryAfterFailure && lineFailedLast())
        initialize(channel);
    bool written = false;
    // An attempt covers the whole command: a repeated bit write forces its run again from the
    // first bit.
    runAttempts(channel, [&] { written = writeOnce(channel, command, data); });
    return written;
}

bool FxProgPortDriver::initialize(AbstractDeviceInterface *channel)
{
    if (!channel || !m_line.inquiryFailure)
        return true;
    for (int inquiry = 0; inquiry < Inquiries; ++inquiry) {
        sleepDelay(channel);
        // A line that does not go quiet uses up one of the inquiries without an ENQ being sent.
        if (!send(channel, QByteArray(1, FxControl::ENQ)))
            continue;
        char answer = 0;
        const int received = channel->read(&answer, 1);
        if (fxCheckAck(received, answer) == FxAck::Accepted) {
            // Drops the error of the earlier access or inquiry, so that it does not cause another
            // handshake before the next call.
            clearError();
            return true;
        }
        setCommError(QLatin1String(m_line.inquiryFailure));
    }
    return false;
}

QByteArray FxProgPortDriver::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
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
        refuse(QStringLiteral("no support for the data type of ") + command.address);
        return QByteArray();
    }
}

bool FxProgPortDriver::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return writeBits(channel, command, data);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        // writeBlock takes the count of a byte write from the data, so the command's length can
        // set that count only through the fitting done here.
        return writeBytes(channel, command, m_behaviour.fitsByteWrites ? ToSafeData(command, data) : data);
    case CommunicatorCommand::WordType:
        return writeWords(channel, command, data);
    case CommunicatorCommand::DWordType:
        return writeDWords(channel, command, data);
    default:
        return refuse(QStringLiteral("no support for the data type of ") + command.address);
    }
}

QByteArray FxProgPortDriver::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const int count = command.length;
    // A word device may stand for its contact here: T5 read as a bit gives the timer's contact. In
    // the check below, the device is looked at only once the address is valid, and the count is
    // cast to unsigned only once it is known not to be negative.
    const FxAddress bits = m_line.devices.bitAddress(m_line.devices.parse(command.address));
    // A run whose reply would not fit one block (496 bits from M1 need 63
    // bytes) is refused like one past its device.
    if (!bits.isValid() || count < 0 || count > MaxBitsPerRead || bits.number + qint64(count) - 1 > bits.device->last
        || fxBitReadBytes(bits.number - bits.device->first, unsigned(count)) > unsigned(FxMaxRequestBytes)) {
        refuse(QStringLiteral("can not read %1 bits from ").arg(count) + command.address);
        return QByteArray();
    }
    // The request starts at the byte that holds the first bit. In a device that begins at 0, four
    // bits from number 5 give start 5: bits 5, 6 and 7 of byte 0 and bit 0 of byte 1, so two bytes
    // are read.
    const unsigned start = bits.number - bits.device->first;
    QByteArray reply;
    const QByteArray request = fxReadRequest(m_line.commands, bits.device->byteBase + start / 8,
                                             fxBitReadBytes(start, unsigned(count)));
    if (!exchangeRead(channel, request, reply))
        return QByteArray();
    const QByteArray bytes = fxReplyData(reply.constData(), 2);
    QByteArray values(count, '\0');
    // start % 8 skips the bits in front of the run in the first byte fetched.
    for (int i = 0; i < count; ++i)
        values[i] = getBit(bytes, int(start % 8) + i) ? 1 : 0;
    return values;
}

QByteArray FxProgPortDriver::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 1, "bytes", 2);
}

QByteArray FxProgPortDriver::readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 2, "words", 4);
}

QByteArray FxProgPortDriver::readDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readBlock(channel, command, 4, "double words", 8);
}

QByteArray FxProgPortDriver::readBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                       int unitBytes, const char *unitName, int digits)
{
    const FxAddress address = m_line.devices.parse(command.address);
    // Worked out in 64 bits so that a large length cannot overflow. The check below clamps the
    // count only for the call and compares the answer with the full one: 20000 double words are
    // 80000 bytes, asked about as 65535, and so are refused.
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
    if (!exchangeRead(channel, fxReadRequest(m_line.commands, address.byteAddress(), unsigned(bytes)), reply))
        return QByteArray();
    return fxReplyData(reply.constData(), digits);
}

bool FxProgPortDriver::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    const FxAddress address = m_line.devices.parse(command.address);
    // The whole run is checked before the first force, so one that passes the device's end sends
    // nothing. A force that fails midway does not undo those before it. A negative forceBase marks
    // a device whose bits can not be forced.
    const int count = qMax(1, command.length);
    if (!address.isValid() || address.device->forceBase < 0 || address.number + qint64(count) - 1 > address.device->last)
        return refuse(QStringLiteral("can not write any bit to ") + command.address);
    // Data 0x05 with a count of 3 forces the first number on, the second off and the third on.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sleepDelay(channel);
        if (!writeBit(channel, address.forceNumber(address.number + unsigned(i)), getBit(data, i)))
            return false;
    }
    return true;
}

bool FxProgPortDriver::writeBit(AbstractDeviceInterface *channel, unsigned short bitNumber, bool on)
{
    return exchangeWrite(channel, fxForceRequest(m_line.commands, bitNumber, on));
}

bool FxProgPortDriver::writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    return writeBlock(channel, command, data, 1, "byte");
}

bool FxProgPortDriver::writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    return writeBlock(channel, command, data, 2, "word");
}

bool FxProgPortDriver::writeDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    return writeBlock(channel, command, data, 4, "double word");
}

bool FxProgPortDriver::writeBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data, int unitBytes, const char *unitName)
{
    const FxAddress address = m_line.devices.parse(command.address);
    // Bytes carry what they are handed; words and double words the
    // command's length of values.
    const qint64 bytes = unitBytes == 1 ? data.size() : qint64(unitBytes) * command.length;
    // Never written in part: a count the device or one request cannot hold
    // is refused before anything is sent.
    if (!FxDeviceTable::startsBlock(address, unitBytes) || !address.device->writable || command.length < 0
        || FxDeviceTable::safeBytes(address, unsigned(qMin<qint64>(bytes, 0xFFFF))) != bytes)
        return refuse(QStringLiteral("can not write any %1 to ").arg(QLatin1String(unitName)) + command.address);
    // Leaves bytes as they are, since their count is the data's size. For words and double words
    // it pads short data with zeros and cuts long data: two words handed three bytes send four,
    // the last one 0.
    const QByteArray values = data.leftJustified(int(bytes), '\0', true);
    return exchangeWrite(channel, fxWriteRequest(m_line.commands, address.byteAddress(), unsigned(bytes),
                                                 fxHexText(values)));
}

bool FxProgPortDriver::checkReadResponse(const char *reply, unsigned received, unsigned expected)
{
    // Only the text for a wrong length belongs to the line; the other failures share theirs.
    const FxReadReply result = fxCheckReadReply(reply, received, expected);
    if (result == FxReadReply::Good)
        return true;
    setCommError(result == FxReadReply::WrongLength ? QLatin1String(m_line.wrongLengthError)
                                                    : fxReadReplyError(result));
    return false;
}

bool FxProgPortDriver::exchangeRead(AbstractDeviceInterface *channel, const QByteArray &request, QByteArray &reply)
{
    if (!send(channel, request))
        return false;
    // Derived from the request itself, so the frame built by fxReadRequest and this calculation
    // must agree on the byte count.
    const int expected = fxExpectedReplyBytes(request);
    // Room for the whole reply and the zero that ends it for the decoders.
    QByteArray buffer(expected + 1, '\0');
    // A negative result counts as nothing received; cast to unsigned it would look like a very
    // long reply.
    const int received = qMax(0, channel->read(buffer.data(), expected));
    if (!checkReadResponse(buffer.constData(), unsigned(received), unsigned(expected)))
        return false;
    // Handed over only after the check, so a failed exchange leaves the caller's array untouched.
    reply = buffer;
    return true;
}

bool FxProgPortDriver::exchangeWrite(AbstractDeviceInterface *channel, const QByteArray &request)
{
    if (!send(channel, request))
        return false;
    char answer = 0;
    const int received = channel->read(&answer, 1);
    // The count goes in with the byte, because the answer still holds its initial 0 when nothing
    // was received.
    const FxAck result = fxCheckAck(received, answer);
    if (result == FxAck::Accepted)
        return true;
    setCommError(fxAckError(result));
    return false;
}

bool FxProgPortDriver::send(AbstractDeviceInterface *channel, const QByteArray &request)
{
    // A reply does not say which request it belongs to, so a late one left on the line could be
    // taken for the answer to this one.
    if (!clearLineForRequest(channel))
        return false;
    QByteArray frame = request;
    channel->write(frame.data(), frame.size());
    // Means only that the frame was handed to the channel; whether the controller took it shows in
    // the answer the caller reads.
    return true;
}

bool FxProgPortDriver::refuse(const QString &text)
{
    // Recorded as a refusal and not as a line failure, so that lineFailedLast() does not ask for a
    // handshake after a command that was never sent.
    setAddressRefused(text);
    return false;
}

bool FxProgPortDriver::lineFailedLast()
{
    return hasError() && lastErrorKind() == ErrorKind::DeviceFailure;
}
