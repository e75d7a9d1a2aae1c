/*
 * Exchanges words and bits with a PLC over a serial channel, where each request is first
 * acknowledged and its answer then fetched by a separate poll. The read and write methods build a
 * request and pass it to transact, which checks the acknowledgement and the answer's length,
 * limits and sum before anything is decoded. Writes run inside runExchanges, which shakes hands
 * first when no session is marked as open. Failures travel through the error state of the base
 * class, and an empty result goes with them.
 */
#include "driverhitachiplc.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "hitachiserialframe.h"

namespace {

// The line settings stand here twice, as text and as numbers, so a change of speed, parity or data
// bits has to be made in both.
const DriverIdentity hitachiIdentity = {
    "Hitachi PLC", "Hitachi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,38400,EVEN,7,1",
    // The line of the text form: one stop bit, even parity.
    {DEVICE_RS232, "COM1", 38400, 7, 0, 2},
    {3000, 3, 0, 0},
    HitachiDriver::MaxLength, HitachiDriver::MaxLength, HitachiDriver::MaxLength,
};

// Reported when the PLC stays silent, either with an incomplete acknowledgement or with an empty
// answer to the poll.
const QString noAnswer = QStringLiteral("invalid address");

} // namespace

DriverHitachiPlc::DriverHitachiPlc()
    : HitachiDriver(hitachiIdentity)
{
}

bool DriverHitachiPlc::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    // Cleared first, so an error found later belongs to this call. An invalid area then ends the
    // call before anything is sent.
    clearError();
    const HitachiArea area = plannedArea(command);
    if (!area.isValid())
        return false;
    return runExchanges(channel, [&] {
        // The results of both writes are dropped because a failure is already recorded in the
        // error state, which runExchanges looks at.
        if (isBitUnitCommand(command))
            writeBits(channel, area, command.length, data);
        else
            writeWords(channel, area, hitachiWriteWords(command, data));
    });
}

void DriverHitachiPlc::initConnection(AbstractDeviceInterface *channel)
{
    // The first answer is read but not judged. The session counts as open when the second one
    // arrives with its full length.
    sendRequest(channel, hitachiHandshakeRequest(0));
    poll(channel, Hitachi::FirstHandshakeAnswerSize);
    sendRequest(channel, hitachiHandshakeRequest(1));
    m_connected = poll(channel, Hitachi::SecondHandshakeAnswerSize).size() == Hitachi::SecondHandshakeAnswerSize;
}

bool DriverHitachiPlc::runExchanges(AbstractDeviceInterface *channel, const std::function<void()> &exchange)
{
    // Limits the handshake to one per call, however often the attempt below is repeated. If a
    // session thought open fails on the first attempt, the second shakes hands; if that fails too,
    // a third goes straight to the request.
    bool shookHands = false;
    return runConnectedAttempts(channel, [&] {
        if (!m_connected && !shookHands) {
            // Whatever the PLC answered, the request follows.
            initConnection(channel);
            shookHands = true;
        }
        exchange();
        // A refused address leaves the PLC's session as it was.
        if (hasError() && lastErrorKind() != ErrorKind::AddressRefused)
            m_connected = false;
    });
}

QByteArray DriverHitachiPlc::readWords(AbstractDeviceInterface *channel, const HitachiArea &area, int words)
{
    // A bit area is counted in bits, so the number of words is multiplied, in 64 bits to keep the
    // product from overflowing an int.
    const qint64 count = area.bitArea ? qint64(words) * Hitachi::BitsPerWord : words;
    const QByteArray answer = transact(channel, hitachiRequest(getPrefix(Hitachi::ReadCommand), area,
                                                               hexCountField(count)),
                                       hitachiWordAnswerSize(words));
    QByteArray values;
    // An empty answer means transact has already set the precise error, which must not be replaced
    // by this general one.
    if (!answer.isEmpty() && !hitachiWordsFromAnswer(answer, words, area.bitArea, values))
        setCommError(QStringLiteral("invalid response"));
    return hasError() ? QByteArray() : values;
}

QByteArray DriverHitachiPlc::readBits(AbstractDeviceInterface *channel, const HitachiArea &area, int bits)
{
    const QByteArray answer = transact(channel, hitachiRequest(getPrefix(Hitachi::ReadCommand), area,
                                                               decimalCountField(bits)),
                                       hitachiBitAnswerSize(bits));
    QByteArray values;
    if (!answer.isEmpty() && !hitachiBitsFromAnswer(answer, bits, values))
        setCommError(QStringLiteral("invalid response"));
    // Values decoded before an error was noticed are not handed out.
    return hasError() ? QByteArray() : values;
}

bool DriverHitachiPlc::writeWords(AbstractDeviceInterface *channel, const HitachiArea &area, const QByteArray &words)
{
    // Two bytes make a word, so six bytes of data are announced as 3. Any answer that passes
    // transact's checks means success, and its content is not looked at.
    return !transact(channel, hitachiRequest(getPrefix(Hitachi::WriteCommand), area,
                                             decimalCountField(words.size() / 2), hitachiWordData(words, area.bitArea)),
                     Hitachi::WriteAnswerSize)
                .isEmpty();
}

bool DriverHitachiPlc::writeBits(AbstractDeviceInterface *channel, const HitachiArea &area, int count,
                                 const QByteArray &data)
{
    // The count is the caller's and is not checked against the size of the data.
    return !transact(channel, hitachiRequest(getPrefix(Hitachi::WriteCommand), area, decimalCountField(count),
                                             hitachiBitValue(data)),
                     Hitachi::WriteAnswerSize)
                .isEmpty();
}

QByteArray DriverHitachiPlc::transact(AbstractDeviceInterface *channel, const QByteArray &request, int answerSize)
{
    const QByteArray acknowledgement = sendRequest(channel, request);
    // This also catches the empty result of a line that could not be cleared, and it must come
    // before front(), which needs at least one byte.
    if (acknowledgement.size() < Hitachi::AcknowledgementSize) {
        setCommError(noAnswer);
        return QByteArray();
    }
    if (acknowledgement.front() == Hitachi::NAK) {
        // A NAK without its code digit is no answer but a damaged one.
        const int code = hexDigitValue(acknowledgement.at(1));
        if (code < 0)
            setCommError(QStringLiteral("invalid response"));
        else
            failRefusedRequest(code);
        return QByteArray();
    }
    const QByteArray answer = poll(channel, answerSize);
    if (answer.isEmpty()) {
        setCommError(noAnswer);
        return QByteArray();
    }
    // Tested after the empty case, so that silence and a partly received answer are reported
    // differently.
    if (answer.size() < answerSize) {
        setCommError(QStringLiteral("packet loss"));
        return QByteArray();
    }
    // Bytes before the answer would shift its data field and still read as
    // hexadecimal digits: an answer must lie between its STX and its CR.
    if (answer.front() != Hitachi::STX || answer.back() != Hitachi::CR) {
        setCommError(QStringLiteral("invalid response"));
        return QByteArray();
    }
    if (!hitachiAnswerSumHolds(answer)) {
        setCommError(QStringLiteral("checksum error"));
        return QByteArray();
    }
    return answer;
}

QByteArray DriverHitachiPlc::sendRequest(AbstractDeviceInterface *channel, const QByteArray &request)
{
    // A copy, because the channel is given a writable pointer and the caller's request is const.
    QByteArray frame = request;
    if (!clearLineForRequest(channel))
        return QByteArray();
    channel->write(frame.data(), frame.size());
    QByteArray acknowledgement(Hitachi::AcknowledgementSize, '\0');
    // The buffer is cut to what was received: a read of 1 leaves one byte, and a negative result
    // leaves none, which transact takes as no answer.
    acknowledgement.truncate(qMax(0, channel->read(acknowledgement.data(), Hitachi::AcknowledgementSize)));
    return acknowledgement;
}

QByteArray DriverHitachiPlc::poll(AbstractDeviceInterface *channel, int answerSize)
{
    QByteArray sequence = hitachiPollSequence();
    if (!clearLineForRequest(channel))
        return QByteArray();
    channel->write(sequence.data(), sequence.size());
    // No more than the expected size is read, so stray bytes in front push the end of the answer
    // out of the buffer and transact's check for the closing CR can notice it.
    QByteArray answer(answerSize, '\0');
    answer.truncate(qMax(0, channel->read(answer.data(), answerSize)));
    return answer;
}
