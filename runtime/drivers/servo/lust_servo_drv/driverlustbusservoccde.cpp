/*
 * Reads and writes drive parameters over LustBus, one request and one reply at a time. An address
 * is parsed into type, parameter, optional index and bit; the type then decides how tag bytes and
 * drive values are converted. Requests end in readParam() or writeParam(), which send the frame,
 * receive the reply into m_reply and close the exchange with EOT. The value functions parse
 * m_reply, so they must run after a successful readParam() and before the next request overwrites
 * it. Failures travel as the error state, which read() and write() prefix with the operation and
 * address.
 */
#include "driverlustbusservoccde.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "lustbus.h"
#include "lustvalues.h"

using LustValues::Type;

namespace {

const DriverIdentity lustIdentity = {
    "LustBus ServoC/CDE Series", "Lust", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,57600,EVEN,7,1",
    {DEVICE_RS485, "COM2", 57600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

// Parameter and index are cast to quint16 once the address has passed this limit; 65536 would
// otherwise turn into 0.
constexpr int ParamLimit = 0xFFFF;
// An indexed request counts its values in two digits.
constexpr int CountLimit = 0xFF;
constexpr int BitLimit = 0xFF;

const QString invalidAddress = QStringLiteral("invalid address");
const QString internalReadError = QStringLiteral("internal read error");
const QString internalError = QStringLiteral("internal error");
const QString internalWriteError = QStringLiteral("internal write error");
const QString invalidWriteAddress = QStringLiteral("invalid write address");
const QString invalidWritingAddress = QStringLiteral("invalid writing address");
const QString noResponse = QStringLiteral("no response");
const QString invalidResponse = QStringLiteral("invalid response from servo");
const QString invalidStation = QStringLiteral("invalid station id from servo");
const QString invalidParam = QStringLiteral("invalid param no.");
const QString checksumError = QStringLiteral("checksum error");
const QString unknownFormat = QStringLiteral("unknown format from servo");
// The drive's buffer takes about 390 data bytes or 790 text bytes a frame.
const QString tooLong = QStringLiteral("request too long for one frame");
const QString tooFewBits = QStringLiteral("fewer bits given than written");
const QString outOfRange = QStringLiteral("value out of range of the parameter type");

// Rounds up, so a tag that ends inside a value still gets that value: 5 bytes of 2-byte values
// make 3. `valueBytes` must not be zero.
int countOf(int bytes, int valueBytes)
{
    return (bytes + valueBytes - 1) / valueBytes;
}

} // namespace

DriverLustBusServoCCDE::DriverLustBusServoCCDE()
    : DriverBase(lustIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
}

QByteArray DriverLustBusServoCCDE::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Relies on the order of the enumerators: types behind BitRunType give empty data without an
    // error.
    if (command.dataType > CommunicatorCommand::BitRunType) {
        clearError();
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] {
        result = isBitUnitCommand(command) ? readBits(channel, command) : readBytes(channel, command);
    });
    if (!hasError())
        return result;
    prefixLastError("read", command.address);
    return QByteArray();
}

bool DriverLustBusServoCCDE::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    // The lambda returns nothing and drops the results of the calls, so runAttempts can learn of a
    // failure only from the error state. A new path that returns false therefore has to set an
    // error. A repeated bit write starts over with a fresh read of the parameter.
    const bool done = runAttempts(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            // A length of 0 counts as one bit, and the mask keeps the count within 255.
            writeBits(channel, command.address, data, qMax(1, command.length & 0xFF));
            break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::QWordType:
        case CommunicatorCommand::BlockType:
            writeBytes(channel, command.address, data);
            break;
        default:
            setCommError(invalidWritingAddress);
            break;
        }
    });
    if (!done)
        prefixLastError("write", command.address);
    return done;
}

QByteArray DriverLustBusServoCCDE::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QString type;
    int param = -1;
    int index = -1;
    int unused = -1;
    if (!LustBus::parseTagAddress(command.address, type, param, index, unused) || param > ParamLimit
        || index < -1 || index > ParamLimit) {
        setCommError(invalidAddress);
        return QByteArray();
    }
    if (param < 0) {
        setCommError(internalReadError);
        return QByteArray();
    }
    // Without an index the parameter comes in its own width; with one, as many elements are asked
    // for as the tag's bytes need.
    const QByteArray value = index < 0
        ? readData(channel, type, quint16(param))
        : readDataWithIndex(channel, type, quint16(param), quint16(index), command.getDataSize());
    // An empty value means that the error is already set, so it is passed on as it is.
    return value.isEmpty() ? value : ToSafeData(command, value);
}

// Bits are numbered within the bytes that readData() or readDataWithIndex() returns, not within
// the drive's own format. For an unindexed Fixpt16 or Int32Q16 parameter they are thus bits of the
// value in hundredths.
QByteArray DriverLustBusServoCCDE::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QString type;
    int param = -1;
    int index = -1;
    int bit = -1;
    if (!LustBus::parseTagBitAddress(command.address, type, param, index, bit) || param > ParamLimit
        || index < -1 || index > ParamLimit || bit > BitLimit) {
        setCommError(invalidAddress);
        return QByteArray();
    }
    if (param < 0 || bit < 0) {
        setCommError(internalReadError);
        return QByteArray();
    }
    const int count = qMax(1, command.length & 0xFF);
    // The bytes needed from the start of the value up to the last bit: bit 6 and a count of 4
    // cover bits 6 to 9, which takes 2 bytes.
    const int spanned = int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(count)));
    const QByteArray value = readSpannedBytes(channel, type, param, index, spanned);
    if (value.isEmpty())
        return value;
    // An unindexed parameter may be narrower than the bits asked for, such as bit 20 of a 2-byte
    // value. It is refused before BitRunFrom reaches past the end.
    if (value.size() < spanned) {
        setCommError(invalidAddress);
        return QByteArray();
    }
    return BitRunFrom(value, bit, count);
}

// `bytes` matters only with an index. Without one the parameter's own width comes back, so callers
// have to compare the size with what they need.
QByteArray DriverLustBusServoCCDE::readSpannedBytes(AbstractDeviceInterface *channel, const QString &type, int param,
                                                    int index, int bytes)
{
    if (index < 0)
        return readData(channel, type, quint16(param));
    return readDataWithIndex(channel, type, quint16(param), quint16(index), bytes);
}

QByteArray DriverLustBusServoCCDE::readData(AbstractDeviceInterface *channel, const QString &type, quint16 param)
{
    if (!readParam(channel, LustBus::readParamRequest(channel->getStationId(), param)))
        return QByteArray();
    switch (LustValues::typeOf(type)) {
    // Both fixed-point types reach the tag as a 32-bit integer in hundredths, so 1.50 reads as
    // 150.
    case Type::Fixpt16: {
        quint32 raw = 0;
        if (!replyValue(LustBus::unsignedValue, raw))
            return QByteArray();
        return intToByteArray(int(LustValues::fixpt16ToHundredths(raw)));
    }
    case Type::Int32Q16: {
        qint32 raw = 0;
        if (!replyValue(LustBus::signedValue, raw))
            return QByteArray();
        return intToByteArray(LustValues::int32q16ToHundredths(raw));
    }
    default: {
        // Any other name, known or not: the hexadecimal bytes, low byte first.
        QByteArray bytes;
        return replyValue(LustBus::valueBytes, bytes) ? reverseArray(bytes) : QByteArray();
    }
    }
}

QByteArray DriverLustBusServoCCDE::readDataWithIndex(AbstractDeviceInterface *channel, const QString &type,
                                                     quint16 param, quint16 index, int bytes)
{
    const Type known = LustValues::typeOf(type);
    if (known == Type::String) {
        // A text parameter has no elements: the index is not sent. The text
        // fills the tag, cut or padded with zero bytes.
        QByteArray text;
        if (!readParam(channel, LustBus::readParamRequest(channel->getStationId(), param)) || !replyValueText(text))
            return QByteArray();
        text.truncate(bytes);
        return text + QByteArray(bytes - text.size(), '\0');
    }
    // The element count depends on the type's size in the tag, so an unknown type can't be read
    // here, while readData() passes its bytes through.
    if (known == Type::Unknown) {
        setCommError(internalError);
        return QByteArray();
    }
    // Whole elements are asked for, so the result may be longer than `bytes`: 6 bytes of a 4-byte
    // type make 2 elements and 8 bytes.
    const int count = countOf(bytes, LustValues::tagBytes(known));
    // The count goes into the request as a quint8; 256 would wrap to 0.
    if (count > CountLimit) {
        setCommError(tooLong);
        return QByteArray();
    }
    QByteArray received;
    if (!readParam(channel, LustBus::readIndexedRequest(channel->getStationId(), param, index, quint8(count)))
        || !replyValue(LustBus::valueBytes, received))
        return QByteArray();
    QByteArray values;
    // Values of another type or number than asked for are no tag value.
    if (!LustValues::tagData(known, received, values) || values.size() != count * LustValues::tagBytes(known)) {
        setCommError(invalidAddress);
        return QByteArray();
    }
    return values;
}

bool DriverLustBusServoCCDE::writeBytes(AbstractDeviceInterface *channel, const QString &address,
                                        const QByteArray &data)
{
    QString type;
    int param = -1;
    int index = -1;
    int unused = -1;
    if (!LustBus::parseTagAddress(address, type, param, index, unused) || param > ParamLimit || index < -1
        || index > ParamLimit) {
        setCommError(invalidWriteAddress);
        return false;
    }
    if (param < 0) {
        setCommError(internalReadError);
        return false;
    }
    if (index < 0)
        return writeData(channel, type, quint16(param), data);
    return writeDataWithIndex(channel, type, quint16(param), quint16(index), data);
}

// Address and data are checked before the first request, so a bad call causes no traffic. After
// that come two full exchanges, a read and a write, and the first closes with its EOT before the
// second starts.
bool DriverLustBusServoCCDE::writeBits(AbstractDeviceInterface *channel, const QString &address,
                                       const QByteArray &bits, int count)
{
    QString type;
    int param = -1;
    int index = -1;
    int bit = -1;
    if (!LustBus::parseTagBitAddress(address, type, param, index, bit) || param > ParamLimit || index < -1
        || index > ParamLimit || bit > BitLimit) {
        setCommError(invalidWritingAddress);
        return false;
    }
    if (param < 0 || bit < 0) {
        setCommError(internalReadError);
        return false;
    }
    // The given bits are packed from bit 0 on, so 9 bits need 2 bytes. This keeps getBit below
    // within the data.
    if (bits.size() < int(NumOfBitsToNumOfBytes(0, unsigned(count)))) {
        setCommError(tooFewBits);
        return false;
    }
    // Read, change the bits, write back: bits the drive changes in between
    // are overwritten, as the protocol has no bit access.
    const int spanned = int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(count)));
    QByteArray value = readSpannedBytes(channel, type, param, index, spanned);
    if (value.isEmpty())
        return false;
    if (value.size() < spanned) {
        setCommError(invalidWritingAddress);
        return false;
    }
    // Source bits count from 0 and target bits from `bit`: with bit 6 and a count of 4, source
    // bits 0 to 3 land in bits 6 to 9. The others keep the value just read.
    for (int i = 0; i < count; ++i)
        setBit(value, bit + i, getBit(bits, i));
    if (index < 0)
        return writeData(channel, type, quint16(param), value);
    return writeDataWithIndex(channel, type, quint16(param), quint16(index), value);
}

bool DriverLustBusServoCCDE::writeData(AbstractDeviceInterface *channel, const QString &type, quint16 param,
                                       const QByteArray &data)
{
    const Type known = LustValues::typeOf(type);
    // Writing needs the type to encode the value, so a name that readData() would still read as
    // plain bytes is refused here. Text is written only through an address with an index.
    if (known == Type::String || known == Type::Unknown) {
        setCommError(internalError);
        return false;
    }
    QByteArray sent;
    int values = 0;
    if (!driveData(known, data, sent, values))
        return false;
    return writeParam(channel, LustBus::writeParamRequest(channel->getStationId(), param, sent));
}

bool DriverLustBusServoCCDE::writeDataWithIndex(AbstractDeviceInterface *channel, const QString &type,
                                                quint16 param, quint16 index, const QByteArray &data)
{
    const Type known = LustValues::typeOf(type);
    // As in reading, the index of a text parameter only selects this path and is not sent.
    if (known == Type::String)
        return writeParam(channel, LustBus::writeTextRequest(channel->getStationId(), param, data));
    if (known == Type::Unknown) {
        setCommError(internalWriteError);
        return false;
    }
    QByteArray sent;
    int values = 0;
    if (!driveData(known, data, sent, values))
        return false;
    // Tested before the cast to quint8 below, which would make 256 values into 0.
    if (values > CountLimit) {
        setCommError(tooLong);
        return false;
    }
    return writeParam(channel,
                      LustBus::writeIndexedRequest(channel->getStationId(), param, index, quint8(values), sent));
}

// On success the checked reply stays in m_reply for replyValue() and replyValueText(). EOT answers
// a good reply or a refusal; a reply of the wrong form or with a bad checksum is left without one.
bool DriverLustBusServoCCDE::readParam(AbstractDeviceInterface *channel, const QByteArray &request)
{
    if (!send(channel, request) || !receiveReply(channel))
        return false;
    // Looked for before the tests of a value reply, so that a refused parameter is reported as
    // such and not as a malformed answer.
    if (LustBus::isRefusal(m_reply)) {
        sendEot(channel);
        refuse();
        return false;
    }
    if (m_reply.at(1) != LustBus::Stx) {
        setCommError(invalidResponse);
        return false;
    }
    if (!LustBus::readReplyCheckHolds(m_reply)) {
        setCommError(checksumError);
        return false;
    }
    sendEot(channel);
    return true;
}

// Adds the error to the conversion of the same name in LustValues. On success `sent` holds the
// drive's form of the data and `values` the number of values in it.
bool DriverLustBusServoCCDE::driveData(Type type, const QByteArray &data, QByteArray &sent, int &values)
{
    if (LustValues::driveData(type, data, sent, values))
        return true;
    setCommError(outOfRange);
    return false;
}

// A write is answered by ACK or NAK behind the station character. Either one is closed with EOT
// before a refusal is turned into an error.
bool DriverLustBusServoCCDE::writeParam(AbstractDeviceInterface *channel, const QByteArray &request)
{
    if (!send(channel, request) || !receiveReply(channel))
        return false;
    if (m_reply.at(1) != LustBus::Ack && m_reply.at(1) != LustBus::Nak) {
        setCommError(invalidResponse);
        return false;
    }
    sendEot(channel);
    if (LustBus::isRefusal(m_reply)) {
        refuse();
        return false;
    }
    return true;
}

// Fills m_reply, replacing the reply before it. Callers index the reply directly, so the order of
// tests counts: first that something came, then that it is whole, then whose it is.
bool DriverLustBusServoCCDE::receiveReply(AbstractDeviceInterface *channel)
{
    const char station = LustBus::stationCharacter(channel->getStationId());
    m_reply = takeAnswer(receiveStationFrame(channel, LustBus::BufferSize, LustBus::replySpan,
                                             [station](const QByteArray &frame) { return frame.at(0) == station; }));
    if (m_reply.isEmpty()) {
        setCommError(noResponse);
        return false;
    }
    if (!LustBus::isWholeReply(m_reply)) {
        setCommError(invalidResponse);
        return false;
    }
    // Compared once more on the frame handed back, so that a reply from another station ends as an
    // error and not as a value.
    if (m_reply.at(0) == station)
        return true;
    setCommError(invalidStation);
    return false;
}

bool DriverLustBusServoCCDE::send(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    // An empty frame stands for a request that could not be built within the frame limit; it is
    // refused before the line is touched.
    if (frame.isEmpty()) {
        setCommError(tooLong);
        return false;
    }
    if (!clearLineForRequest(channel))
        return false;
    QByteArray bytes = frame;
    // A frame the line did not take shows as a missing reply.
    channel->write(bytes.data(), bytes.size());
    return true;
}

// A refusal by the drive is set through its own call, apart from setCommError, which serves the
// other failures here.
void DriverLustBusServoCCDE::refuse()
{
    setAddressRefused(invalidParam);
}

// No answer is awaited and the result of the write is not looked at, so an EOT that fails doesn't
// undo the exchange it closes.
void DriverLustBusServoCCDE::sendEot(AbstractDeviceInterface *channel)
{
    char eot = LustBus::Eot;
    channel->write(&eot, 1);
}

bool DriverLustBusServoCCDE::replyValueText(QByteArray &text)
{
    if (LustBus::valueText(m_reply, text))
        return true;
    setCommError(unknownFormat);
    return false;
}

// Takes the text out of m_reply and hands it to `parse`, which settles the type of the value. Both
// a reply without value text and a text that `parse` refuses end in the same error, and `value`
// must not be used then.
template <typename Value>
bool DriverLustBusServoCCDE::replyValue(bool (*parse)(const QByteArray &, Value &), Value &value)
{
    QByteArray text;
    if (replyValueText(text) && parse(text, value))
        return true;
    setCommError(unknownFormat);
    return false;
}
