/*
 * Reads and writes servo parameters of 16 or 32 bits through single request and answer exchanges
 * on the channel. read and write run their work inside runAttempts and put the operation and
 * address before an error that remains. The word and bit helpers parse the address, choose the
 * width and go through readParam and writeParam, which clear the line before they send. Failures
 * travel as an error set on the base class, with an empty array or false as the mark for the
 * caller. Values are handled least significant byte first between these steps.
 */
#include "drivertecoasciiservo.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "tecoframes.h"

#include <QtEndian>

using namespace TecoAsciiServo;

namespace {

const DriverIdentity tecoIdentity = {
    "AC Servo TSDA Series", "TECO", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,NONE,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

constexpr int WideBits = 32;
constexpr int NarrowBits = 16;

const QString invalidAddress = QStringLiteral("invalid address");
const QString invalidBitAddress = QStringLiteral("invalid bit address");
const QString invalidBitLength = QStringLiteral("invalid bit length");
// One parameter holds one or two words; a write carries its whole value.
const QString invalidDataLength = QStringLiteral("invalid data length");

bool isServed(CommunicatorCommand::DataType type)
{
    // Relies on the order of the DataType enumeration: whatever comes after BitRunType is refused,
    // as is QWordType before it.
    return type <= CommunicatorCommand::BitRunType && type != CommunicatorCommand::QWordType;
}

int bitCount(const CommunicatorCommand &command)
{
    // A length of 0 or less counts as one bit.
    return qMax(1, command.length);
}

} // namespace

DriverTecoAsciiServo::DriverTecoAsciiServo()
    : DriverBase(tecoIdentity)
{
}

QByteArray DriverTecoAsciiServo::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // An unserved type yields an empty result with no error set and no traffic on the line.
    if (!isServed(command.dataType)) {
        clearError();
        return QByteArray();
    }
    // Lives outside the attempt so that it outlasts it; each attempt overwrites it, and it is
    // handed out when no error remains.
    QByteArray result;
    runAttempts(channel, [&] {
        result = isBitUnitCommand(command) ? readBits(channel, command) : readWords(channel, command);
    });
    if (!hasError())
        return result;
    prefixLastError("read", command.address);
    return QByteArray();
}

bool DriverTecoAsciiServo::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    // As in read, an unserved type fails without an error text.
    if (!isServed(command.dataType)) {
        clearError();
        return false;
    }
    const bool done = runAttempts(channel, [&] {
        if (isBitUnitCommand(command))
            writeBits(channel, command, data);
        else
            writeWords(channel, command, data);
    });
    if (!done)
        prefixLastError("write", command.address);
    return done;
}

QByteArray DriverTecoAsciiServo::readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // The address fixes the parameter and may fix the width; where it leaves the width narrow, the
    // amount of data asked for decides.
    quint8 param = 0;
    bool wide = true;
    if (!parseAddress(command.address, param, wide)) {
        setCommError(invalidAddress);
        return QByteArray();
    }
    if (!wide) {
        // The words a "W" access spans decide between R5 and L5.
        int words = 2;
        // Bytes round up to words: 3 bytes need 2 words, while 5 need 3 and are refused. Types not
        // named here keep the 2 words set above.
        if (command.dataType == CommunicatorCommand::ByteType || command.dataType == CommunicatorCommand::BlockType)
            words = (command.length + 1) / 2;
        else if (command.dataType == CommunicatorCommand::WordType)
            words = command.length;
        if (words < 1 || words > 2) {
            setCommError(invalidDataLength);
            return QByteArray();
        }
        wide = words == 2;
    }
    const QByteArray value = readParam(channel, param, wide);
    // An empty value means that readParam has already set the error, so it is passed on as it is.
    return value.isEmpty() ? value : ToSafeData(command, value);
}

QByteArray DriverTecoAsciiServo::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    quint8 param = 0;
    int bit = 0;
    if (!parseBitAddress(command.address, param, bit)) {
        setCommError(invalidBitAddress);
        return QByteArray();
    }
    const int count = bitCount(command);
    // One past the last bit, in 64 bits so that a huge length cannot overflow the sum.
    const qint64 end = qint64(bit) + count;
    if (end > WideBits) {
        setCommError(invalidBitLength);
        return QByteArray();
    }
    // The narrow form is enough while the run ends within 16 bits: bit 12 with 4 bits ends at 16
    // and reads narrow, with 5 bits it ends at 17 and reads wide.
    const QByteArray value = readParam(channel, param, end > NarrowBits);
    // The run alone: the parameter's bits above it are no part of the tag.
    return value.isEmpty() ? value : BitRunFrom(value, bit, count);
}

bool DriverTecoAsciiServo::writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                      const QByteArray &data)
{
    quint8 param = 0;
    bool wide = true;
    if (!parseAddress(command.address, param, wide)) {
        setCommError(invalidAddress);
        return false;
    }
    // An address that is not wide by itself still becomes a 32-bit write when the command carries
    // more than 2 bytes.
    wide = wide || command.getDataSize() > 2;
    const QByteArray value = wide ? To32bitsData(data) : To16bitsData(data);
    // writeParam reads 4 or 2 bytes from this array without a check of its own, so shorter data
    // must stop here.
    if (value.size() < (wide ? 4 : 2)) {
        setCommError(invalidDataLength);
        return false;
    }
    return writeParam(channel, param, wide, value);
}

bool DriverTecoAsciiServo::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                     const QByteArray &data)
{
    quint8 param = 0;
    int bit = 0;
    if (!parseBitAddress(command.address, param, bit)) {
        setCommError(invalidBitAddress);
        return false;
    }
    const int count = bitCount(command);
    const qint64 end = qint64(bit) + count;
    if (end > WideBits) {
        setCommError(invalidBitLength);
        return false;
    }
    // Checked before any exchange, because the loop below takes count bits from data.
    if (data.size() < int(NumOfBitsToNumOfBytes(0, unsigned(count)))) {
        setCommError(invalidDataLength);
        return false;
    }
    // Read, change the bits, write back: the drive has no bit access, so
    // bits it changes in between are overwritten.
    const bool wide = end > NarrowBits;
    // Read in the same width as the later write, so the bits outside the run go back as they were
    // read. A new attempt starts with a fresh read.
    QByteArray value = readParam(channel, param, wide);
    if (value.isEmpty())
        return false;
    // Bit 0 of data lands on the addressed bit: with bit 3 and count 2, data bits 0 and 1 go to
    // value bits 3 and 4.
    for (int i = 0; i < count; ++i)
        setBit(value, bit + i, getBit(data, i));
    return writeParam(channel, param, wide, value);
}

// One complete read exchange. An empty result is the failure mark that the callers test, and the
// error is set by then.
QByteArray DriverTecoAsciiServo::readParam(AbstractDeviceInterface *channel, quint8 param, bool wide)
{
    // Done before sending, so that leftovers of an earlier exchange are not taken for this reply.
    if (!clearLineForRequest(channel))
        return QByteArray();
    send(channel, wide ? packL5(param) : packR5(param));
    QByteArray reply;
    if (!receiveReadReply(channel, wide ? L5ReplySize : R5ReplySize, reply))
        return QByteArray();
    QByteArray value;
    // The checksum has held by now; this catches a reply whose content does not decode as a value
    // of the requested width.
    if (!(wide ? l5Value(reply, value) : r5Value(reply, value))) {
        setCommError(QStringLiteral("invalid response from Servo"));
        return QByteArray();
    }
    return value;
}

bool DriverTecoAsciiServo::receiveReadReply(AbstractDeviceInterface *channel, int size, QByteArray &reply)
{
    char buffer[ReplyBufferSize] = {};
    // Takes what has come so far instead of waiting for the full size, since a failure is told by
    // the first byte and may be shorter than a reply.
    const int got = channel->readSome(buffer, ReplyBufferSize);
    if (got <= 0) {
        setCommError(QStringLiteral("Servo no response"));
        return false;
    }
    // Must come before the length tests, or a short failure answer would be waited on and reported
    // as packet loss.
    if (buffer[0] == Failed) {
        setCommError(QStringLiteral("Servo communication error"));
        return false;
    }
    // More bytes than the expected reply are refused outright rather than cut, and this keeps size
    // - got below from going negative.
    if (got > size) {
        setCommError(QStringLiteral("invalid response from Servo"));
        return false;
    }
    // Fetches the missing rest behind the bytes already held; a partial rest counts as a loss.
    if (got < size && channel->read(buffer + got, size - got) != size - got) {
        setCommError(QStringLiteral("Servo comm packet loss"));
        return false;
    }
    reply = QByteArray(buffer, size);
    if (!checksumHolds(reply)) {
        setCommError(QStringLiteral("Servo comm checksum error"));
        return false;
    }
    return true;
}

// value must hold at least 4 bytes when wide and 2 otherwise; both callers see to that.
bool DriverTecoAsciiServo::writeParam(AbstractDeviceInterface *channel, quint8 param, bool wide,
                                      const QByteArray &value)
{
    const auto bytes = reinterpret_cast<const uchar *>(value.constData());
    const QByteArray frame = wide ? packM5(param, qFromLittleEndian<quint32>(bytes))
                                  : packW5(param, qFromLittleEndian<quint16>(bytes));
    if (!clearLineForRequest(channel))
        return false;
    send(channel, frame);
    char answer = 0;
    // A write is answered by a single byte, so there is no checksum to test.
    if (channel->read(&answer, 1) != 1) {
        setCommError(QStringLiteral("no response from Servo"));
        return false;
    }
    if (answer == Done)
        return true;
    // Failed is the drive's own report of an error; any other byte is an answer this exchange does
    // not know.
    setCommError(answer == Failed ? QStringLiteral("communication error") : QStringLiteral("invalid response"));
    return false;
}

void DriverTecoAsciiServo::send(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    // The copy supplies the mutable pointer passed to write, which the const frame cannot give.
    QByteArray bytes = frame;
    // A frame the line did not take shows as a missing reply.
    channel->write(bytes.data(), bytes.size());
}
