/*
 * Turns read and write calls into MEWTOCOL requests to the station set on the channel, and the
 * answers back into bytes. The public read and write run readOnce or writeOnce through the base
 * class's runAttempts; these choose bit or word access by data type. The bit and word methods
 * check address and station, build the frames and pass each to exchange, which clears the line,
 * sends, receives and checks the answer. Long reads are split over several exchanges, while a
 * write is a single one. Requests refused before sending also stop further attempts, and errors
 * met on the line do not.
 */
#include "driverpanasonicplc.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "mewtocolframe.h"
#include "stationframes.h"

#include <QDebug>
#include <QList>

#include <algorithm>

namespace {

const DriverIdentity panasonicIdentity = {
    "Panasonic PLC Series", "Panasonic", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,ODD,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 1},
    {500, 3, 238, 0},
    1024, 1024, 1024,
};

const QString packetLoss = QStringLiteral("packet loss");
const QString invalidResponse = QStringLiteral("invalid response");

// Areas whose contacts a bit read reaches, and those a bit write may set.
bool isReadableBitArea(char area)
{
    return QByteArray("CTXYRL").contains(area);
}

bool isWritableBitArea(char area)
{
    // X, C and T contacts can be read but not set, so writeBits turns them away before anything is
    // sent.
    return QByteArray("YRL").contains(area);
}

bool isWritableWordPrefix(const QByteArray &prefix)
{
    // The second letter of the prefix decides, in either case: "WY" passes and "WX" does not. The
    // size is tested first because at(1) needs two characters.
    return prefix.size() >= 2 && QByteArray("DLRTVY").contains(QChar::fromLatin1(prefix.at(1)).toUpper().toLatin1());
}

// The contact word and bit of a bit address; C and T count their contacts
// sixteen to a word.
void contactWordAndBit(char area, int &word, int &bit)
{
    // For C and T the parsed bit is the plain contact number: contact 35 becomes word 2, bit 3.
    // Other areas arrive already split and stay as they are.
    if (area == 'C' || area == 'T') {
        word = bit / 16;
        bit %= 16;
    }
}

} // namespace

DriverPanasonicPlc::DriverPanasonicPlc()
    : DriverBase(panasonicIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
    qDebug() << "Panasonic PLC";
}

QByteArray DriverPanasonicPlc::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    // Each attempt replaces the result of the one before, and values are handed out only when
    // runAttempts reports success.
    const bool done = runAttempts(channel, [&] { values = readOnce(channel, command); });
    return done ? values : QByteArray();
}

bool DriverPanasonicPlc::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    bool written = false;
    runAttempts(channel, [&] { written = writeOnce(channel, command, data); });
    // Both conditions are needed: a data type that writeOnce does not handle returns false without
    // setting an error.
    return written && !hasError();
}

QByteArray DriverPanasonicPlc::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const int length = command.length;
    // The length counts elements of the data type, not bytes, and is checked before it enters any
    // of the sums below.
    if (length < 1 || length > totalSize()) {
        refuse(QStringLiteral("length %1 out of range 1 to %2").arg(length).arg(totalSize()));
        return QByteArray();
    }
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(channel, command.address, length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        // The PLC is read in whole words: 5 bytes take (5 + 1) / 2 = 3 words, and left() drops the
        // sixth byte.
        return readWords(channel, command.address, (length + 1) / 2).left(length);
    case CommunicatorCommand::WordType:
        return readWords(channel, command.address, length);
    case CommunicatorCommand::DWordType:
        // A double word takes two PLC words, so the count doubles.
        return readWords(channel, command.address, 2 * length);
    default:
        return QByteArray();
    }
}

bool DriverPanasonicPlc::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                   const QByteArray &data)
{
    const int length = command.length;
    if (length < 1 || length > totalSize())
        return refuse(QStringLiteral("length %1 out of range 1 to %2").arg(length).arg(totalSize()));
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return writeBits(channel, command.address, length, data);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: {
        QByteArray bytes = ToSafeData(command, data);
        // Only whole words can be written, so an odd count gets one more byte: 5 bytes go out as
        // 6, and the byte beside the last one is overwritten with zero.
        if (bytes.size() % 2)
            bytes += '\0';
        return writeWords(channel, command.address, bytes);
    }
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        return writeWords(channel, command.address, ToSafeData(command, data));
    default:
        return false;
    }
}

QByteArray DriverPanasonicPlc::readBits(AbstractDeviceInterface *channel, const QString &address, int count)
{
    char area = 0;
    int word = 0;
    int bit = 0;
    if (!FPParseBitAddress(address, area, word, bit) || !isReadableBitArea(area)) {
        refuse(QStringLiteral("can't read any bit from %1").arg(address));
        return QByteArray();
    }
    // Has to run before the word count is worked out, because for C and T the bit would still be
    // the whole contact number.
    contactWordAndBit(area, word, bit);
    int station = 0;
    if (!takeStation(channel, station))
        return QByteArray();
    // Contacts are fetched by words, counted from the start of the first one: 4 contacts from bit
    // 14 need (14 + 4 + 15) / 16 = 2 words.
    const int words = (bit + count + 15) / 16;
    QByteArray contacts;
    for (int first = 0; first < words; first += Mewtocol::MaxReadWords) {
        const int part = qMin(Mewtocol::MaxReadWords, words - first);
        const QByteArray request = FPPackRCCCmd(station, area, word + first, part);
        if (request.isEmpty()) {
            refuse(QStringLiteral("can't read any bit from %1").arg(address));
            return QByteArray();
        }
        QByteArray data;
        // Every word comes back as four characters on top of the shortest answer. One failed part
        // fails the whole read, so no partly filled result gets out.
        if (!exchange(channel, request, 4 * part + Mewtocol::ShortAnswerSize, data))
            return QByteArray();
        contacts += data;
    }
    QByteArray values(count, '\0');
    // The collected words begin at bit 0 of the first word, so the offset is added back: from bit
    // 14, the third value is bit 16, the first contact of the second word.
    for (int i = 0; i < count; ++i)
        values[i] = getBit(contacts, bit + i) ? 1 : 0;
    return values;
}

QByteArray DriverPanasonicPlc::readWords(AbstractDeviceInterface *channel, const QString &address, int count)
{
    const QByteArray prefix = ExtractPrefixSymbol(address);
    // Word numbers are read as decimal.
    const int number = ExtractPLCDeviceAddress(address, 10);
    int station = 0;
    if (!takeStation(channel, station))
        return QByteArray();
    QByteArray values;
    // Parts are requested in ascending order and appended, so the result is one continuous run of
    // words.
    for (int first = 0; first < count; first += Mewtocol::MaxReadWords) {
        const int part = qMin(Mewtocol::MaxReadWords, count - first);
        const QByteArray request = FPPackReadWordsCmd(station, prefix, number + first, part);
        // The prefix is not checked beforehand as it is in writeWords; an empty frame from the
        // packer is what ends an address it cannot express.
        if (request.isEmpty()) {
            refuse(QStringLiteral("can't read any word from %1").arg(address));
            return QByteArray();
        }
        QByteArray data;
        if (!exchange(channel, request, FPGetReadWordsRspLen(request), data))
            return QByteArray();
        values += data;
    }
    return values;
}

bool DriverPanasonicPlc::writeBits(AbstractDeviceInterface *channel, const QString &address, int count,
                                   const QByteArray &data)
{
    char area = 0;
    int word = 0;
    int bit = 0;
    if (!FPParseBitAddress(address, area, word, bit) || !isWritableBitArea(area))
        return refuse(QStringLiteral("can't write any bit to ") + address);
    int station = 0;
    if (!takeStation(channel, station))
        return false;
    QList<FPContactPoint> points;
    for (int i = 0; i < count; ++i) {
        const int at = bit + i;
        // Each contact gets its own word and bit, so a run may cross words: from bit 15, the
        // second contact is bit 0 of the next word. Only the lowest bit of a data byte counts, and
        // contacts beyond the end of the data are switched off.
        points.append({area, word + at / 16, at % 16, i < data.size() && (data.at(i) & 1)});
    }
    // All points go into one request, which is not split; if the packer returns an empty one, the
    // whole write is refused and no contact has changed.
    const QByteArray request = FPPackWriteBitsCmd(station, points);
    if (request.isEmpty())
        return refuse(QStringLiteral("can't write any bit to ") + address);
    QByteArray none;
    return exchange(channel, request, Mewtocol::ShortAnswerSize, none);
}

bool DriverPanasonicPlc::writeWords(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bytes)
{
    const QByteArray prefix = ExtractPrefixSymbol(address);
    // Checked before the request is built, so an area that may only be read is refused without
    // using the line.
    if (!isWritableWordPrefix(prefix))
        return refuse(QStringLiteral("can't write any word to ") + address);
    int station = 0;
    if (!takeStation(channel, station))
        return false;
    const QByteArray request = FPPackWriteWordsCmd(station, prefix, ExtractPLCDeviceAddress(address, 10), bytes);
    if (request.isEmpty())
        return refuse(QStringLiteral("can't write any word to ") + address);
    QByteArray none;
    return exchange(channel, request, Mewtocol::ShortAnswerSize, none);
}

bool DriverPanasonicPlc::exchange(AbstractDeviceInterface *channel, const QByteArray &request, int expectedLength,
                                  QByteArray &data)
{
    QByteArray frame = request;
    // What checkAnswer takes of the reply: the command's letters and the
    // length, its CR last.
    const quint32 replyShape = request.size() > 5
        ? quint32(uchar(request.at(4))) << 24 | quint32(uchar(request.at(5))) << 16 | quint32(expectedLength & 0xFFFF)
        : LateReplyGuard::AnyReply;
    // Must come before the write, since clearing afterwards could take away the answer itself. The
    // shape packs the two command letters above the expected length: RD with 20 characters is
    // 0x52440014.
    if (!clearLineForRequest(channel, replyShape))
        return false;
    channel->write(frame.data(), frame.size());

    // An answer runs from its "%" to its CR; another station's whole one (a
    // late reply) is passed over, one that names none is this one's to fail.
    const int station = channel->getStationId();
    const QByteArray reply = takeAnswer(receiveStationFrame(channel, Mewtocol::AnswerCapacity, '%', Mewtocol::CR,
                                                            [station](const QByteArray &frame) {
                                                                // True means the frame is taken. Asked for station
                                                                // 1, "%02" is passed over, while a frame with
                                                                // unreadable station digits is taken and then fails
                                                                // in checkMinRsp. The size test comes first, so the
                                                                // digits are read only when they are there.
                                                                quint32 from = 0;
                                                                return frame.size() < Mewtocol::AnswerHeadSize
                                                                    || !hexFieldValue(frame.constData() + 1, 2, from)
                                                                    || int(from) == station;
                                                            }));
    // Zero-filled and of fixed size; the copy below relies on the reply being no longer than
    // AnswerCapacity, the limit given to the receive call.
    char answer[Mewtocol::AnswerCapacity] = {};
    std::copy(reply.cbegin(), reply.cend(), answer);
    const int got = reply.size();
    // The order matters: only after this check does answer[3] belong to a received head. An error
    // answer has a length of its own, so it must be sorted out before checkAnswer compares the
    // length with that of a normal one.
    if (!checkMinRsp(station, answer, got))
        return false;
    if (answer[3] == '!')
        return checkErrRsp(answer, got);
    if (!checkAnswer(request, answer, got, expectedLength))
        return false;
    // Decoding comes last, on an answer that passed every check. Write answers run through it too,
    // and their callers drop the result.
    if (!FPReadRspToBytes(answer, got, data)) {
        setCommError(invalidResponse);
        return false;
    }
    return true;
}

bool DriverPanasonicPlc::checkMinRsp(int station, const char *answer, int got)
{
    // Silence and a few stray characters get different texts, so a PLC that does not answer can be
    // told from a disturbed line.
    if (got == 0) {
        setCommError(QStringLiteral("PLC no response"));
        return false;
    }
    if (got < Mewtocol::AnswerHeadSize) {
        setCommError(packetLoss);
        return false;
    }
    quint32 answerStation = 0;
    // On a shared line this may be another station's answer.
    if (answer[0] != '%' || (answer[3] != '!' && answer[3] != '$') || !hexFieldValue(answer + 1, 2, answerStation)
        || int(answerStation) != station) {
        setCommError(invalidResponse);
        return false;
    }
    return true;
}

// Returns false on every path, since even a perfectly received error answer means that the command
// failed. Only an answer with the right length, CR and check code is reported as a refusal by the
// PLC; a damaged one counts as a communication error, because its error code could be wrong as
// well.
bool DriverPanasonicPlc::checkErrRsp(const char *answer, int got)
{
    if (got != Mewtocol::ShortAnswerSize)
        setCommError(packetLoss);
    else if (answer[got - 1] != Mewtocol::CR)
        setCommError(invalidResponse);
    else if (!FPCheckBCC(answer, got))
        setCommError(QStringLiteral("checksum error"));
    else
        setAddressRefused(QStringLiteral("operation error! (error %1)").arg(QLatin1String(FPErrorCode(answer, got))));
    return false;
}

bool DriverPanasonicPlc::checkAnswer(const QByteArray &request, const char *answer, int got, int expectedLength)
{
    // Length first, because the checks after it index the answer from both ends.
    if (got != expectedLength) {
        setCommError(packetLoss);
        return false;
    }
    // The echo is the request's command letters ("RC" for RCC).
    if (answer[got - 1] != Mewtocol::CR || answer[4] != request.at(4) || answer[5] != request.at(5)) {
        setCommError(invalidResponse);
        return false;
    }
    if (!FPCheckBCC(answer, got)) {
        setCommError(QStringLiteral("checksum error"));
        return false;
    }
    return true;
}

// Returns false so that the bool methods can end with it in one statement; the methods that return
// bytes call it and then return an empty array.
bool DriverPanasonicPlc::refuse(const QString &text)
{
    // Nothing was sent, and another attempt would be refused alike.
    setCommError(text);
    stopAttempts();
    return false;
}

// The frame has two hexadecimal digits for the station, which is why 255 (FF) is the limit.
// `station` is filled in even when the result is false, so callers must leave on false before
// using it.
bool DriverPanasonicPlc::takeStation(AbstractDeviceInterface *channel, int &station)
{
    station = channel->getStationId();
    if (station >= 0 && station <= 255)
        return true;
    return refuse(QStringLiteral("station %1 out of range 0 to 255").arg(station));
}
