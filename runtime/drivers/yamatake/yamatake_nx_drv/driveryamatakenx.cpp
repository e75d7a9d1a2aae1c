/*
 * Turns tag reads and writes into CPL word frames and checks the replies. read() and write() keep
 * the channel in m_channel, then let runAttempts() repeat readOnce() or writeOnce(), which split
 * into a word path and a bit path. Both paths meet in readWords() and writeWords(), which cut a
 * run into frames for exchange() to send and judge. m_channel has to be set before exchange() or
 * stationText() runs, as both use it. Failures are kept in the driver's error state besides the
 * return value.
 */
#include "driveryamatakenx.h"

#include "abstractdeviceinterface.h"
#include "cplframes.h"
#include "drivertools.h"

#include <QThread>

namespace {

const DriverIdentity nxIdentity = {
    "NX-D15/25", "Yamatake", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,38400,EVEN,8,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

// Equality, not just an upper bound: changing the buffer size or the word count alone stops the
// build as soon as the two no longer match.
static_assert(Cpl::hexWordsFitting(DriverYamatakeNx::ResponseBufferSize) == DriverYamatakeNx::ReadWordsPerFrame,
              "a read reply fills the response buffer at most");
// A write frame: STX, station, "00X", "WD", the address, the words, ETX,
// checksum and CR LF, and the zero that ends it in the command buffer.
static_assert(17 + Cpl::WordDigits * DriverYamatakeNx::WriteWordsPerFrame + 1
                  <= DriverYamatakeNx::CommandBufferSize,
              "a write frame fits the command buffer");

QString invalidAddress(const QString &address)
{
    return QStringLiteral("invalid address ") + address;
}

// Relies on the order of the enum: a type declared after BitRunType is refused until this test is
// changed.
bool isUnsupported(CommunicatorCommand::DataType type)
{
    return type == CommunicatorCommand::QWordType || type > CommunicatorCommand::BitRunType;
}

bool isBitAccess(CommunicatorCommand::DataType type)
{
    return type == CommunicatorCommand::BitType || type == CommunicatorCommand::BitRunType;
}

} // namespace

DriverYamatakeNx::DriverYamatakeNx()
    : DriverBase(nxIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
    setMinimumCommandDelay(MinimumDelayMs);
}

QByteArray DriverYamatakeNx::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    m_channel = channel;
    // Clearing the error keeps one left by an earlier access from being taken for the outcome of
    // this call.
    if (isUnsupported(command.dataType)) {
        clearError();
        return QByteArray();
    }
    QByteArray result;
    // Each attempt overwrites `result`, so only the last one counts; no words of a failed attempt
    // are mixed in.
    runAttempts(channel, [&] { result = readOnce(command); });
    return hasError() ? QByteArray() : result;
}

QByteArray DriverYamatakeNx::readOnce(const CommunicatorCommand &command)
{
    if (isBitAccess(command.dataType)) {
        quint16 word = 0;
        quint8 bit = 0;
        if (!parseBitAddress(command.address, word, bit)) {
            setCommError(invalidAddress(command.address));
            return QByteArray();
        }
        return readBits(word, bit, qMax(1, command.length));
    }
    const int size = command.getDataSize();
    // Only whole words can be read, so a one-byte tag fetches 2 bytes and the resize below cuts
    // them back to 1.
    const int count = int(NumOfBytesToNumOfWords(uint(qMax(1, size))));
    quint16 address = 0;
    if (!wordAddress(command, count, address))
        return QByteArray();
    QByteArray words = readWords(address, count);
    if (!words.isEmpty())
        words.resize(size);
    return words;
}

bool DriverYamatakeNx::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    m_channel = channel;
    if (isUnsupported(command.dataType)) {
        clearError();
        return false;
    }
    bool written = false;
    runAttempts(channel, [&] { written = writeOnce(command, data); });
    return written && !hasError();
}

bool DriverYamatakeNx::writeOnce(const CommunicatorCommand &command, const QByteArray &data)
{
    if (isBitAccess(command.dataType)) {
        quint16 word = 0;
        quint8 bit = 0;
        if (!parseBitAddress(command.address, word, bit)) {
            setCommError(invalidAddress(command.address));
            return false;
        }
        return writeBits(word, bit, data, qMax(1, command.length));
    }
    const QByteArray words = To16bitsData(ToSafeData(command, data));
    quint16 address = 0;
    // The range check runs first and short-circuits, so no frame goes out for a run that leaves
    // the address range.
    return wordAddress(command, words.size() / 2, address) && writeWords(address, words);
}

bool DriverYamatakeNx::wordAddress(const CommunicatorCommand &command, int count, quint16 &address)
{
    const int number = ExtractPLCDeviceAddress(command.address, 10);
    // The last word of the run must still fit 16 bits: address 65535 passes with one word, but
    // with two the sum is 65536 and is refused. A count of 0 is checked as 1.
    if (number < 0 || number + qMax(1, count) - 1 > 0xFFFF) {
        setCommError(invalidAddress(command.address));
        return false;
    }
    address = quint16(number);
    return true;
}

bool DriverYamatakeNx::parseBitAddress(const QString &text, quint16 &word, quint8 &bit)
{
    // The earlier of "R" and "r" starts the address; text before it is ignored. `word` and `bit`
    // are written only on success.
    int letter = text.indexOf(QLatin1Char('R'));
    const int lower = text.indexOf(QLatin1Char('r'));
    if (letter < 0 || (lower >= 0 && lower < letter))
        letter = lower;
    if (letter < 0 || letter == text.size() - 1)
        return false;
    const int point = text.indexOf(QLatin1Char('.'));
    // The first point in the text counts, so one ahead of the letter makes the address invalid.
    if (point <= letter)
        return false;
    bool wordOk = false;
    bool bitOk = false;
    const uint wordNumber = text.mid(letter + 1, point - letter - 1).toUInt(&wordOk, 10);
    const uint bitNumber = text.mid(point + 1).toUInt(&bitOk, 16);
    // Bit numbers may go past the word, up to FF: R100.1F gives word 100 and bit 31, which is bit
    // 15 of word 101.
    if (!wordOk || !bitOk || wordNumber > 0xFFFF || bitNumber > 0xFF)
        return false;
    word = quint16(wordNumber);
    bit = quint8(bitNumber);
    return true;
}

QByteArray DriverYamatakeNx::readWords(quint16 address, int count)
{
    QByteArray words;
    for (int offset = 0; offset < count; offset += ReadWordsPerFrame) {
        // 60 words go out as frames of 28, 28 and 4. If one fails, the words already read are
        // dropped, so a caller gets the full run or nothing.
        const int n = qMin(ReadWordsPerFrame, count - offset);
        QByteArray part;
        if (!exchange(Cpl::rdCommand(Cpl::hexWordField(quint16(address + offset)), n)))
            return QByteArray();
        // A reply with a good checksum can still carry fewer or more words than asked; accepting
        // it would shift the words of later frames.
        if (!Cpl::hexWords(m_line.reply(), m_line.size(), part) || part.size() != 2 * n) {
            setStationError(QStringLiteral("packet loss"));
            return QByteArray();
        }
        words += part;
    }
    return words;
}

bool DriverYamatakeNx::writeWords(quint16 address, const QByteArray &words)
{
    const int count = words.size() / 2;
    for (int offset = 0; offset < count; offset += WriteWordsPerFrame) {
        // 60 words go out as 27, 27 and 6, taken from byte offsets 0, 54 and 108. Frames sent
        // before a failure stay written; the next attempt starts again from the first. Empty
        // `words` sends nothing and counts as success.
        const int n = qMin(WriteWordsPerFrame, count - offset);
        if (!exchange(Cpl::wdCommand(Cpl::hexWordField(quint16(address + offset)), words.mid(2 * offset, 2 * n))))
            return false;
    }
    return true;
}

QByteArray DriverYamatakeNx::readBits(quint16 word, quint8 bit, int count)
{
    // The start bit counts towards the span: 8 bits from R100.A are bits 10 to 17 and need words
    // 100 and 101.
    const int words = int(NumOfBitsToNumOfWords(bit, uint(count)));
    if (word + words - 1 > 0xFFFF) {
        setCommError(invalidAddress(QStringLiteral("R%1.%2").arg(word).arg(bit, 0, 16)));
        return QByteArray();
    }
    QByteArray bits = readWords(word, words);
    if (bits.isEmpty())
        return QByteArray();
    // The shift comes first, so the wanted bit becomes bit 0 before the tail is cut; the last step
    // zeroes what is left above `count` in the final byte.
    RightShiftNBits(bits, bit);
    FitBitArray(bits, count);
    clearUnnecessaryBits(bits, count);
    return bits;
}

bool DriverYamatakeNx::writeBits(quint16 word, quint8 bit, const QByteArray &bits, int count)
{
    // The words are read first so that the bits around the run go back with the values just read.
    // If the read fails, nothing is written.
    QByteArray words = readWords(word, int(NumOfBitsToNumOfWords(bit, uint(count))));
    if (words.isEmpty())
        return false;
    // `bit + i` runs on across word borders, since the words lie one after another in the array.
    for (int i = 0; i < count; ++i)
        setBit(words, bit + i, getBit(bits, i));
    return writeWords(word, words);
}

bool DriverYamatakeNx::exchange(const QByteArray &command)
{
    const quint8 station = quint8(m_channel->getStationId() & 0xFF);
    pace();
    if (!clearLineForRequest(m_channel))
        return false;
    const int size = takeAnswer(m_line.exchange(m_channel, Cpl::frame(station, command))).size();
    // Started before the reply is judged, so the pause is also kept after a missing or damaged
    // answer.
    m_sinceLastExchange.start();
    const char *reply = m_line.reply();
    if (size <= 0) {
        setStationError(QStringLiteral("no response"));
        return false;
    }
    if (!Cpl::isWhole(reply, size) || m_line.overflowed()) {
        setStationError(QStringLiteral("packet loss"));
        return false;
    }
    // Checked before the station and the end code, because neither field can be relied on in a
    // damaged frame.
    if (!Cpl::hasValidChecksum(reply, size)) {
        setStationError(QStringLiteral("check sum error"));
        return false;
    }
    if (!Cpl::isFromStation(reply, station)) {
        setStationError(QStringLiteral("answered by another station"));
        return false;
    }
    const QByteArray endCode = Cpl::endCode(reply);
    quint32 code = 0;
    // Both digits must parse as hexadecimal and give 0; anything else falls through to the
    // refusal.
    if (hexFieldValue(endCode.constData(), 2, code) && code == 0)
        return true;
    // An end code that is no number is shown as it came.
    const QString text = stationText(QStringLiteral("abnormal code = %1H").arg(QString::fromLatin1(endCode.toUpper())));
    // The controller did answer, so this is reported as a refused address and not as a
    // communication error.
    setAddressRefused(text);
    return false;
}

void DriverYamatakeNx::pace()
{
    // No exchange has been made yet, so there is no pause to keep.
    if (!m_sinceLastExchange.isValid())
        return;
    // Only the remainder is slept, on the calling thread: 4 ms after the last exchange it waits 6
    // ms.
    const qint64 rest = MinimumDelayMs - m_sinceLastExchange.elapsed();
    if (rest > 0)
        QThread::msleep(static_cast<unsigned long>(rest));
}

void DriverYamatakeNx::setStationError(const QString &what)
{
    setCommError(stationText(what));
}

QString DriverYamatakeNx::stationText(const QString &what) const
{
    return QStringLiteral("PLC#%1 ").arg(m_channel->getStationId()) + what;
}
