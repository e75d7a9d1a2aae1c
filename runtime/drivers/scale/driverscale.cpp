/*
 * Serves a serial scale board to the panel from byte blocks held in memory. read() turns the
 * address into a keyword and a byte offset, then answers from a block, for some keywords after
 * asking the board and updating that block. write() keeps parameters locally; the board gets them
 * when a boardControl write runs the matching command, so the parameter has to be written first.
 * After a successful control, the next board information fetch copies the board's settings over
 * the stored parameters. Failures are kept as the driver's error, which read() and write() turn
 * into an empty or false result.
 */
#include "driverscale.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "keywordaddress.h"
#include "scaleprotocol.h"

#include <QtEndian>

using namespace ScaleProtocol;

namespace {

// The text default "RS232,115200,EVEN,7,1" as channel codes: one stop bit,
// even parity.
const DriverIdentity scaleIdentity = {
    "Scale", "Misc", "1.0.0", DEVICE_RS232 | DEVICE_RS485,
    "RS232,115200,EVEN,7,1",
    {DEVICE_RS232, "COM1", 115200, 7, 0, 2},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

// The values are positions in the name list of readAddress(), so both have to change together.
enum Keyword { BoardInfo, BoardControl, CurrentWeight, CaprateTime, LimitUpDownValue, CapacityValue, SetValue, Readbuf };

KeywordAddress readAddress(const QString &text)
{
    return findKeywordAddress(text, {"boardInfo", "boardControl", "currentWeight", "caprateTime", "limitUpDownValue",
                                     "capacityValue", "setValue", "readbuf"});
}

// The list holds just the writable names, so its positions differ from Keyword and are mapped
// through `order`: capacityValue is found at 3 and becomes 5. An invalid address skips the
// mapping, so it does not index the table.
KeywordAddress writeAddress(const QString &text)
{
    static const int order[] = {BoardControl, CaprateTime, LimitUpDownValue, CapacityValue, SetValue};
    KeywordAddress address =
        findKeywordAddress(text, {"boardControl", "caprateTime", "limitUpDownValue", "capacityValue", "setValue"});
    if (address.isValid())
        address.keyword = order[address.keyword];
    return address;
}

// Blocks of 16-bit items are addressed by item.
int readOffset(const KeywordAddress &address)
{
    switch (address.keyword) {
    case LimitUpDownValue:
    case CapacityValue:
    case Readbuf:
        // Item 3 of readbuf starts at byte 6.
        return 2 * address.index;
    default:
        return address.index;
    }
}

// The caller must keep offset + sizeof(T) inside the block, as nothing is checked here. The
// parameter blocks read this way keep their size, because store() replaces bytes in place. The
// offset need not be aligned.
template<typename T>
T numberAt(const QByteArray &block, int offset)
{
    return qFromLittleEndian<T>(reinterpret_cast<const uchar *>(block.constData() + offset));
}

// T fixes how many bytes are overwritten, so callers name it: quint32 takes four, qint16 two.
// data() detaches first, so a copy of the block handed out earlier does not change.
template<typename T>
void putNumber(QByteArray &block, int offset, T value)
{
    qToLittleEndian(value, reinterpret_cast<uchar *>(block.data() + offset));
}

// The sizes passed are the lengths of the expected texts, so both tests together amount to
// equality. A text that is cut short or has extra bytes fails.
bool isExactly(const QByteArray &answer, int size, const char *text)
{
    return answer.size() == size && answer.contains(text);
}

bool isOk(const QByteArray &answer)
{
    return isExactly(answer, 15, OkAnswer);
}

// Stop condition for collect(). The line end may stand anywhere, since a chunk can bring bytes
// beyond it.
bool endsLine(const QByteArray &answer)
{
    return answer.contains(LineEnd);
}

} // namespace

// The blocks get their full size here, because number access and store() do not enlarge them.
DriverScale::DriverScale()
    : DriverBase(scaleIdentity)
    , m_boardInfo(BoardInfoBytes, '\0')
    , m_boardControl(BoardControlBytes, '\0')
    , m_currentWeight(CurrentWeightBytes, '\0')
    , m_caprateTime(CaprateTimeBytes, '\0')
    , m_limits(LimitBytes, '\0')
    , m_capacity(CapacityBytes, '\0')
    , m_setValue(SetValueBytes, '\0')
    , m_readbuf(ReadbufBytes, '\0')
{
}

// Accepts any text; a bad address is found when read() or write() resolves it.
bool DriverScale::validation(const QString &)
{
    return true;
}

QByteArray DriverScale::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const KeywordAddress address = readAddress(command.address);
    if (!address.isValid()) {
        refuse(QStringLiteral("invalid address ") + command.address);
        return QByteArray();
    }
    const int offset = readOffset(address);
    const int size = command.getDataSize();
    QByteArray values;
    // The address is resolved before this, as repeating cannot mend it. `values` is overwritten by
    // each attempt, so the last one counts.
    runAttempts(channel, [&] {
        switch (address.keyword) {
        case BoardInfo:
            values = readBoardInfo(channel, offset, size);
            break;
        case BoardControl:
            values = answerFrom(m_boardControl, offset, size);
            break;
        case CurrentWeight:
            values = readCurrentWeight(channel, offset, size);
            break;
        case CaprateTime:
            values = answerFrom(m_caprateTime, offset, size);
            break;
        case LimitUpDownValue:
            values = answerFrom(m_limits, offset, size);
            break;
        case CapacityValue:
            values = readCapacity(offset, size);
            break;
        case SetValue:
            values = answerFrom(m_setValue, offset, size);
            break;
        case Readbuf:
            values = readCapture(channel, offset, size);
            break;
        }
    });
    // An error that is still set outweighs whatever bytes an attempt produced.
    return hasError() ? QByteArray() : values;
}

bool DriverScale::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                        const QByteArray &data)
{
    // Control commands are not repeated: one attempt.
    waitCommandDelay(channel);
    // runControl() adds its general message only when no error is set, so one left from an earlier
    // call would be reported in its place.
    clearError();

    const KeywordAddress address = writeAddress(command.address);
    const int size = command.getDataSize();
    switch (address.keyword) {
    case BoardControl:
        // On success the value is recorded at this index of m_boardControl, so the index has to
        // lie inside that block.
        if (address.index < 0 || address.index >= BoardControlBytes || size != 1 || data.isEmpty())
            return refuse(QStringLiteral("invalid control: ") + command.address);
        // The cast makes a byte of 0xFF 255 and not -1, so that the upper bound in runControl()
        // refuses it.
        return runControl(channel, address.index, static_cast<unsigned char>(data.at(0)));
    case CaprateTime:
        return store(m_caprateTime, address.index, data, size, command.address);
    case LimitUpDownValue:
        // The item index becomes a byte offset, as in readOffset(): item 1 goes to byte 2.
        return store(m_limits, 2 * address.index, data, size, command.address);
    case CapacityValue:
        return store(m_capacity, 2 * address.index, data, size, command.address);
    case SetValue:
        return store(m_setValue, 2 * address.index, data, size, command.address);
    default:
        // A name known to the read list but not to the write list is read only; one in neither is
        // invalid.
        return refuse(readAddress(command.address).isValid() ? command.address + QStringLiteral(" is read only")
                                                             : QStringLiteral("invalid address ") + command.address);
    }
}

QByteArray DriverScale::readBoardInfo(AbstractDeviceInterface *channel, int offset, int size)
{
    // The age starts at 11, so the first read fetches. A fetch sets it to 0, the next 11 reads
    // answer from the block, and the one after them fetches again. A failed fetch leaves the age
    // high, so the next read tries once more.
    if (m_boardInfoAge++ >= BoardInfoReadsBetweenFetches && !fetchBoardInfo(channel))
        return QByteArray();
    return answerFrom(m_boardInfo, offset, size);
}

bool DriverScale::fetchBoardInfo(AbstractDeviceInterface *channel)
{
    send(channel, "$boardid#");
    QByteArray answer;
    if (!collect(channel, 10, boardInfoComplete, answer))
        return false;
    // Parsed into a local first, so a failed fetch keeps the former block and settings.
    ScaleProtocol::BoardInformation info;
    if (!parseBoardInfo(answer, info)) {
        setCommError(QStringLiteral("empty board information"));
        return false;
    }
    m_boardInfo = info.block;
    // Set at start and after a successful control. Without this condition a periodic fetch would
    // overwrite parameters that were stored but not yet sent. A setting the answer lacks keeps its
    // stored value.
    if (m_takeSettings) {
        if (info.hasCapacity)
            putNumber<quint32>(m_capacity, 0, info.capacityGrams);
        if (info.hasUpperLimit)
            putNumber<qint16>(m_limits, UpperLimitOffset, info.upperLimit);
        if (info.hasLowerLimit)
            putNumber<qint16>(m_limits, LowerLimitOffset, info.lowerLimit);
        if (info.hasCaprate)
            putNumber<quint16>(m_caprateTime, 0, info.caprateMs);
    }
    m_boardInfoAge = 0;
    m_takeSettings = false;
    return true;
}

QByteArray DriverScale::readCurrentWeight(AbstractDeviceInterface *channel, int offset, int size)
{
    send(channel, "$read#");
    QByteArray answer;
    if (!collect(channel, 5, endsLine, answer))
        return QByteArray();
    // A line end alone does not prove a weight: the line may be the answer to something else.
    if (!startsWithWeightLine(answer)) {
        setCommError(QStringLiteral("no weight in the answer"));
        return QByteArray();
    }
    // Drops the line feed but keeps the carriage return: "  12g \r\n" is stored as "  12g \r". The
    // block now has the length of the answer, so a longer read gets fewer bytes.
    m_currentWeight = answer.replace('\n', QByteArray());
    return answerFrom(m_currentWeight, offset, size);
}

// Sends nothing itself: the answer was requested by control 4. The flag is cleared before
// collecting, so one request is waited for once, and later reads answer from m_readbuf.
QByteArray DriverScale::readCapture(AbstractDeviceInterface *channel, int offset, int size)
{
    if (m_capturePending) {
        // The board was asked for it by the capture control command.
        m_capturePending = false;
        QByteArray answer;
        if (!collect(channel, 10, endsLine, answer))
            return QByteArray();
        applyCapture(answer, m_readbuf);
    }
    return answerFrom(m_readbuf, offset, size);
}

QByteArray DriverScale::readCapacity(int offset, int size)
{
    // A capacity of zero turns into 500 grams and is stored, so a later capacity command sends
    // that value too.
    if (numberAt<quint32>(m_capacity, 0) == 0)
        putNumber<quint32>(m_capacity, 0, 500);
    return answerFrom(m_capacity, offset, size);
}

bool DriverScale::store(QByteArray &block, int offset, const QByteArray &data, int size, const QString &address)
{
    // Checked before anything changes, so a refused write leaves the block as it was. A value
    // ending exactly at the block's end still fits; data beyond `size` is ignored.
    if (offset < 0 || size < 1 || data.size() < size || offset + size > block.size())
        return refuse(QStringLiteral("invalid address: ") + address);
    block.replace(offset, size, data.left(size));
    return true;
}

bool DriverScale::runControl(AbstractDeviceInterface *channel, int index, int value)
{
    // The common bound; several controls narrow it further below.
    if (value > 2)
        return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
    // Stays false for an index without a case, which then ends as an unexpected answer.
    bool done = false;
    switch (index) {
    case 0:
        done = okAnsweredCommand(channel, value, value == 1 ? "$ratehi#" : "$ratelow#");
        break;
    case 1:
        done = okAnsweredCommand(channel, value, value == 1 ? "$uartouton#" : "$uartoutoff#");
        break;
    case 2:
        if (value != 1)
            return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
        send(channel, "$reset#");
        // A reset is confirmed by a zero weight line of 7 bytes, not by the OK text.
        done = isExactly(readAnswer(channel, 7), 7, ZeroAnswer);
        break;
    case 3:
        if (value == 2)
            return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
        // caprateCommand() holds the stored time to its limits, so a time of 0 goes out as
        // "$caprate:10ms#".
        done = okAnsweredCommand(channel, value, caprateCommand(numberAt<quint16>(m_caprateTime, 0)));
        break;
    case 4:
        if (value == 0)
            return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
        // $start# is confirmed by an OK, which is taken off the line here. For $readbuf# nothing
        // is read, because what comes is the capture itself and has to be left for readCapture().
        if (value == 1) {
            send(channel, "$start#");
            done = isOk(readAnswer(channel, 15));
        } else {
            send(channel, "$readbuf#");
            done = true;
        }
        // A failed start also drops a capture that was still pending.
        m_capturePending = done;
        break;
    case 5:
        done = limitCommand(channel, value);
        break;
    case 6:
        done = capacityCommand(channel, value);
        break;
    case 7:
        if (value != 1)
            return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
        done = setPointCommand(channel);
        break;
    case 8:
        if (value != 1)
            return refuse(QStringLiteral("invalid value %1 for control %2").arg(value).arg(index));
        send(channel, "$saverate#");
        done = isOk(readAnswer(channel, 15));
        break;
    }
    // An error set deeper down, such as "no answer" from collect(), says more and is kept.
    if (!done) {
        if (!hasError())
            setCommError(QStringLiteral("control %1: unexpected answer").arg(index));
        return false;
    }
    // Recorded after success alone, so boardControl reads back the last value that worked.
    m_boardControl[index] = char(value);
    // The next board information fetch refreshes the settings the command
    // may have changed.
    m_takeSettings = true;
    clearError();
    return true;
}

// Value 0 sends nothing: it takes up to 15 bytes off the line and succeeds whatever they are.
// Callers therefore choose the command text between 1 and the rest.
bool DriverScale::okAnsweredCommand(AbstractDeviceInterface *channel, int value, const QByteArray &command)
{
    if (value == 0) {
        readAnswer(channel, 15);
        return true;
    }
    send(channel, command);
    return isOk(readAnswer(channel, 15));
}

bool DriverScale::limitCommand(AbstractDeviceInterface *channel, int value)
{
    if (value == 0) {
        readAnswer(channel, 15);
        return true;
    }
    const bool upper = value == 1;
    send(channel, upper ? upperLimitCommand(numberAt<qint16>(m_limits, UpperLimitOffset))
                        : lowerLimitCommand(numberAt<qint16>(m_limits, LowerLimitOffset)));
    const QByteArray answer = readAnswer(channel, 15);
    // "Over range" is a proper answer too: the write succeeds and the status byte of that limit
    // becomes 1. Other text gives -1 and fails the control without touching the status.
    const int status = isOk(answer) ? 0 : isExactly(answer, 15, OverRangeAnswer) ? 1 : -1;
    if (status < 0)
        return false;
    m_limits[upper ? UpperLimitStatusOffset : LowerLimitStatusOffset] = char(status);
    return true;
}

// Value 1 sends the stored capacity; 0 and 2 just read what is on the line. With 0 the control
// succeeds even without a usable answer, and the status byte then keeps its value.
bool DriverScale::capacityCommand(AbstractDeviceInterface *channel, int value)
{
    if (value == 1)
        send(channel, ScaleProtocol::capacityCommand(numberAt<quint32>(m_capacity, 0)));
    const QByteArray answer = readAnswer(channel, 18);
    // The OK text has 15 bytes and the error text 18, so one read of 18 covers both.
    const bool fits = answer.size() >= 15 && answer.size() <= 18;
    const int status = !fits ? -1 : answer.contains(OkAnswer) ? 0 : answer.contains(ErrorAnswer) ? 1 : -1;
    if (status >= 0)
        m_capacity[CapacityStatusOffset] = char(status);
    return value == 0 || status >= 0;
}

bool DriverScale::setPointCommand(AbstractDeviceInterface *channel)
{
    const QByteArray block = m_setValue.left(SetPointTextBytes);
    // The text ends at the first zero byte, or fills the whole field when there is none.
    const int end = block.indexOf('\0');
    send(channel, ScaleProtocol::setPointCommand(end < 0 ? block : block.left(end)));
    QByteArray answer;
    // The filter runs over everything collected after each chunk, so a word split as "$Comm" and
    // "and" is still removed once its second part arrives.
    if (!collect(channel, 10, endsLine, answer, [](QByteArray &collected) { collected.replace("Command", ""); }))
        return false;
    const QByteArray text = setPointAnswerText(answer).left(SetPointTextBytes);
    // Padding with zeros wipes the rest of a longer earlier answer, and the block keeps its
    // length.
    m_setValue.replace(SetAnswerOffset, SetPointTextBytes, text.leftJustified(SetPointTextBytes, '\0'));
    return true;
}

// Sends nothing when the line cannot be cleared. No result is returned, so callers notice it by
// the answer they then fail to get.
void DriverScale::send(AbstractDeviceInterface *channel, const QByteArray &command)
{
    if (!clearLineForRequest(channel))
        return;
    QByteArray text = command;
    channel->write(text.data(), text.size());
}

QByteArray DriverScale::readAnswer(AbstractDeviceInterface *channel, int size)
{
    QByteArray answer(size, '\0');
    // A negative count, meaning failure, becomes an empty answer, which the callers' size checks
    // reject.
    answer.resize(qMax(0, channel->read(answer.data(), size)));
    return answer;
}

bool DriverScale::collect(AbstractDeviceInterface *channel, int chunk, const Complete &complete, QByteArray &answer,
                          const ChunkFilter &filter)
{
    answer.clear();
    QByteArray buffer(chunk, '\0');
    // Tested on the empty answer first; the conditions used here are false for it, so at least one
    // read takes place.
    while (!complete(answer)) {
        // Checked before the next read, so an answer may pass the bound by up to one chunk.
        if (answer.size() > MaxAnswerBytes) {
            setCommError(QStringLiteral("answer too long"));
            // Past the rest of it, so that it does not run into the next answer.
            channel->configure(IOCTL_FLUSH, TailQuietMs);
            return false;
        }
        const int count = channel->readSome(buffer.data(), chunk);
        if (count <= 0) {
            setCommError(answer.isEmpty() ? QStringLiteral("no answer") : QStringLiteral("answer incomplete"));
            return false;
        }
        answer.append(buffer.constData(), count);
        if (filter)
            filter(answer);
    }
    return true;
}

QByteArray DriverScale::answerFrom(const QByteArray &block, int offset, int size)
{
    // Another attempt would meet the same offset, so the attempts are ended.
    if (offset < 0) {
        setCommError(QStringLiteral("invalid offset %1").arg(offset));
        stopAttempts();
        return QByteArray();
    }
    // mid() cuts at the block's end: 4 bytes from offset 6 of an 8-byte block give 2, and an
    // offset past the end gives none.
    return block.mid(offset, size);
}

// Returns false so that the write paths can return the call itself.
bool DriverScale::refuse(const QString &text)
{
    setAddressRefused(text);
    return false;
}
