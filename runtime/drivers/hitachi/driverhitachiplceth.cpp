/*
 * Reads and writes PLC memory over TCP in request and answer pairs, each passing through
 * transact(). A read comes from HitachiDriver::read() through runExchanges() into readWords() or
 * readBits(), so it can be repeated; write() connects and calls transact() itself, outside those
 * attempts. Long transfers are cut into parts that fit the count byte, with HitachiArea::after()
 * giving each part's start. transact() settles how a failure ends: a broken exchange drops the
 * connection, a refusal keeps it.
 */
#include "driverhitachiplceth.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "hitachiethframe.h"

namespace {

const DriverIdentity hitachiEthIdentity = {
    "Hitachi PLC ETH", "Hitachi", "1.0.0", DEVICE_TCP,
    "RS232,115200,EVEN,7,1",
    {DEVICE_TCP, "COM1", 115200, 7, 1, 1},
    {3000, 3, 0, 0},
    HitachiDriver::MaxLength, HitachiDriver::MaxLength, HitachiDriver::MaxLength,
};

// Words of a bit area one read carries: its count byte counts bits.
constexpr int maxBitAreaWords = HitachiEth::MaxCount / Hitachi::BitsPerWord;

} // namespace

DriverHitachiPlc_ETH::DriverHitachiPlc_ETH()
    : HitachiDriver(hitachiEthIdentity)
{
}

bool DriverHitachiPlc_ETH::runExchanges(AbstractDeviceInterface *channel, const std::function<void()> &exchange)
{
    return runConnectedAttempts(channel, exchange);
}

bool DriverHitachiPlc_ETH::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    clearError();
    const HitachiArea area = plannedArea(command);
    if (!area.isValid())
        return false;
    const bool bits = isBitUnitCommand(command);
    const QByteArray words = bits ? QByteArray() : hitachiWriteWords(command, data);
    // The word count comes from the padded data, since command.length counts the command's own
    // unit: 10 double words are 20 words here.
    const int count = bits ? command.length : words.size() / 2;
    // plannedArea() lets up to 1024 through, but a bit write is not split, so 300 bits fail here
    // before anything is sent.
    if (bits && count > HitachiEth::MaxCount) {
        setCommError(QStringLiteral("count %1 out of range 1 to %2").arg(count).arg(HitachiEth::MaxCount));
        return false;
    }
    const int delay = channel->getDelay();
    if (delay > 0)
        HRSleep(static_cast<unsigned long>(delay));
    if (!ensureConnected(channel))
        return false;
    QByteArray none;
    if (bits) {
        const QByteArray state(1, QByteArrayToWord(data) != 0 ? char(0x80) : char(0x00));
        return transact(channel, HitachiEth::WriteCommand, area, count, state, 0, none);
    }
    // A count byte holds 255 words: a longer write goes out in parts, in
    // address order, and stops at the first part the PLC does not take.
    const QByteArray payload = hitachiWordsToBigEndian(words, area.bitArea);
    // 600 words go out as 255, 255 and 90, starting at words 0, 255 and 510; `payload` is cut in
    // bytes, hence the factor 2. After a false return the earlier parts have already been written.
    for (int first = 0; first < count; first += HitachiEth::MaxCount) {
        const int part = qMin(HitachiEth::MaxCount, count - first);
        if (!transact(channel, HitachiEth::WriteCommand, area.after(first), part, payload.mid(2 * first, 2 * part), 0,
                      none))
            return false;
    }
    return true;
}

QByteArray DriverHitachiPlc_ETH::readWords(AbstractDeviceInterface *channel, const HitachiArea &area, int words)
{
    const int wordsPerRead = area.bitArea ? maxBitAreaWords : HitachiEth::MaxCount;
    // A bit area's count byte counts bits.
    const int unitsPerWord = area.bitArea ? Hitachi::BitsPerWord : 1;
    QByteArray values;
    // 40 words of a bit area are read as 15, 15 and 10, with count bytes 240, 240 and 160. `first`
    // stays in words, which is how after() counts an area of word access.
    for (int first = 0; first < words; first += wordsPerRead) {
        const int part = qMin(wordsPerRead, words - first);
        QByteArray data;
        // One failed part drops the parts already gathered, so a caller gets the whole range or
        // nothing.
        if (!transact(channel, HitachiEth::ReadCommand, area.after(first), part * unitsPerWord,
                      QByteArray(), 2 * part, data))
            return QByteArray();
        values += hitachiWordsFromBigEndian(data, area.bitArea);
    }
    return values;
}

QByteArray DriverHitachiPlc_ETH::readBits(AbstractDeviceInterface *channel, const HitachiArea &area, int bits)
{
    QByteArray values;
    for (int first = 0; first < bits; first += HitachiEth::MaxCount) {
        const int part = qMin(HitachiEth::MaxCount, bits - first);
        QByteArray data;
        if (!transact(channel, HitachiEth::ReadCommand, area.after(first), part, QByteArray(), part, data))
            return QByteArray();
        // Any nonzero state byte becomes 1, so callers can rely on 0 and 1 alone.
        for (const char state : data)
            values += char(state != 0 ? 1 : 0);
    }
    return values;
}

bool DriverHitachiPlc_ETH::transact(AbstractDeviceInterface *channel, unsigned char command, const HitachiArea &area,
                                    int count, const QByteArray &requestData, int dataSize, QByteArray &data)
{
    // plannedArea() checked only the first address; a later part can run past the field. FFFFF0
    // plus 255 needs seven digits and is caught here. Another attempt would compute the same
    // address, so the attempts stop.
    if (!area.isValid()) {
        setCommError(QStringLiteral("address out of range"));
        stopAttempts();
        return false;
    }
    QByteArray request = hitachiEthRequest(nextHitachiSequence(), command, area, count, requestData);
    if (!clearLineForRequest(channel))
        return false;
    if (channel->write(request.data(), request.size()) != request.size())
        return failAndDisconnect(channel, channel->getLastError());
    // The head first: an answer that refuses the request ends with it.
    QByteArray head(HitachiEth::AnswerHeadSize, '\0');
    // A negative result counts as nothing received, so a read error and a silent PLC are reported
    // alike.
    const int received = qMax(0, channel->read(head.data(), head.size()));
    if (received == 0)
        return failAndDisconnect(channel, QStringLiteral("PLC no response"));
    if (received < head.size())
        return failAndDisconnect(channel, QStringLiteral("packet loss"));
    // The head repeats the request's (its sequence byte aside) up to the
    // status byte: anything else is no answer to it, and its last byte no
    // status.
    if (!hitachiEthHeadAnswers(head, request))
        return failAndDisconnect(channel, QStringLiteral("invalid response"));
    const int status = uchar(head.at(HitachiEth::StatusOffset));
    // A refusal is a complete answer with no data after it, so the stream is still in step and the
    // connection stays open.
    if (status != 0) {
        failRefusedRequest(status);
        return false;
    }
    // `data` is overwritten even when the read then fails, so it counts only after true. A write
    // passes a size of 0 and skips the read.
    data = QByteArray(dataSize, '\0');
    if (dataSize > 0 && channel->read(data.data(), dataSize) < dataSize)
        return failAndDisconnect(channel, QStringLiteral("packet loss"));
    return true;
}
