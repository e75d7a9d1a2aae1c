/*
 * Builds CPL request frames and takes replies apart, keeping no state between calls. A command
 * builder makes the text that frame() wraps for sending. A reply goes through isWhole() first,
 * because isFromStation() and endCode() read fixed offsets without knowing the size. hexWords()
 * and decimalWords() then turn its data into the same low-byte-first words that the write commands
 * take.
 */
#include "cplframes.h"

#include "checksum.h"
#include "drivertools.h"
#include "txpackage.h"

namespace Cpl {

namespace {

const char DeviceCode = 'X';
// The end code, behind STX, station, sub-address and device code.
constexpr int EndCodeOffset = 6;
// STX 1, station 2, sub-address 2, device code 1 and end code 2 make 8; with the trailer's 5 that
// is EnvelopeSize.
constexpr int DataOffset = 8;
// ETX, checksum, CR and LF behind the data.
constexpr int TrailerSize = 5;

QByteArray hexDigits(unsigned value, int digits)
{
    // Padding never shortens: a value too wide for `digits` lengthens the field, so callers narrow
    // it first.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The words of `data`, each as a signed 16-bit value.
QList<qint16> wordsOf(const QByteArray &data)
{
    QList<qint16> words;
    for (int i = 0; i < data.size(); i += 2) {
        // Through quint8, because a signed char of 0xFF would widen to -1 and overwrite the high
        // byte in the OR below.
        const quint8 low = quint8(data.at(i));
        const quint8 high = i + 1 < data.size() ? quint8(data.at(i + 1)) : 0;
        words.append(qint16(low | high << 8));
    }
    return words;
}

void appendWord(QByteArray &words, int value)
{
    words.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}

} // namespace

unsigned char checksum(const char *bytes, int size)
{
    return LRCCheckSum(reinterpret_cast<const unsigned char *>(bytes), size);
}

QByteArray checksumText(const QByteArray &bytes)
{
    return hexDigits(checksum(bytes.constData(), bytes.size()), 2);
}

QByteArray frame(quint8 station, const QByteArray &command)
{
    return frame(station, 0, command);
}

QByteArray frame(quint8 station, quint8 subAddress, const QByteArray &command)
{
    TxPackage frame;
    frame.appendByte(Stx);
    frame.appendByte2Ascii(station);
    frame.appendByte2Ascii(subAddress);
    frame.appendByte(DeviceCode);
    frame.appendSection(command);
    frame.appendByte(Etx);
    // The checksum covers what has been appended so far, STX through ETX, so it must come after
    // ETX and before CR LF.
    frame.appendSection(checksumText(frame.byteArrayData()));
    frame.appendSection(QByteArrayLiteral("\r\n"));
    return frame.byteArrayData();
}

QByteArray hexWordField(const QByteArray &wordNumber)
{
    return wordNumber.toUpper().rightJustified(WordDigits, '0');
}

QByteArray hexWordField(quint16 wordNumber)
{
    return hexDigits(wordNumber, WordDigits);
}

QByteArray rdCommand(const QByteArray &wordNumber, int count)
{
    // The quint16 cast holds the count to four digits: word "3e9" and count 2 give "RD03E90002".
    return "RD" + hexWordField(wordNumber) + hexDigits(quint16(count), WordDigits);
}

QByteArray wdCommand(const QByteArray &wordNumber, const QByteArray &words)
{
    QByteArray command = "WD" + hexWordField(wordNumber);
    // Casting back to unsigned keeps a negative word at four digits: -1 becomes "FFFF".
    for (qint16 word : wordsOf(words))
        command += hexDigits(quint16(word), WordDigits);
    return command;
}

QByteArray rsCommand(int wordNumber, int count)
{
    return "RS," + QByteArray::number(wordNumber) + "W," + QByteArray::number(count);
}

QByteArray wsCommand(int wordNumber, const QByteArray &words)
{
    QByteArray command = "WS," + QByteArray::number(wordNumber) + 'W';
    for (qint16 word : wordsOf(words))
        command += ',' + QByteArray::number(word);
    return command;
}

QByteArray ruCommand(const QList<QByteArray> &wordNumbers)
{
    QByteArray command = "RU00";
    for (const QByteArray &wordNumber : wordNumbers)
        command += hexWordField(wordNumber);
    return command;
}

bool isWhole(const char *reply, int size)
{
    // The size test comes first so that the indexes counted from the end stay inside the reply.
    return size >= EnvelopeSize && reply[0] == Stx && reply[size - TrailerSize] == Etx && reply[size - 2] == '\r'
        && reply[size - 1] == '\n';
}

bool hasValidChecksum(const char *reply, int size)
{
    quint32 given = 0;
    // size - 4 is both the count of bytes summed and the place of the first checksum digit. In
    // station 1's 13-byte normal reply the first 9 bytes sum to 0x17E, so the digits at 9 and 10
    // are "82".
    return size >= EnvelopeSize && hexFieldValue(reply + size - 4, 2, given)
        && given == checksum(reply, size - 4);
}

bool isFromStation(const char *reply, quint8 station)
{
    return QByteArray(reply + 1, 2).toUpper() == hexDigits(station, 2);
}

QByteArray endCode(const char *reply)
{
    return QByteArray(reply + EndCodeOffset, 2);
}

QString endCodeText(const QByteArray &code)
{
    static const struct
    {
        const char *code;
        const char *text;
    } texts[] = {
        {"00", nullptr},
        {"99", "Undefined command/Other error"},
        {"10", "Conversion error of a numerical value"},
        {"22", "The value of written data is out of the specified range."},
        {"23", "Writing disabled due to instrument set value conditions, instrument external conditions, etc."},
        {"40", "Read/write word count error"},
        {"41", "Data address is out of the range."},
        {"42", "Value of data is out of the specified range."},
    };
    // The null text of "00" yields an empty string, which keeps a normal end apart from an
    // unlisted code.
    for (const auto &entry : texts) {
        if (code == entry.code)
            return entry.text ? QString::fromLatin1(entry.text) : QString();
    }
    return QStringLiteral("Unknown Error Code");
}

bool hexWords(const char *reply, int size, QByteArray &words)
{
    const int digits = size - DataOffset - TrailerSize;
    if (digits < 0 || digits % WordDigits != 0)
        return false;
    // Cleared only once the length fits; a bad digit further on returns false with the earlier
    // words already in `words`.
    words.clear();
    for (int at = DataOffset; at < DataOffset + digits; at += WordDigits) {
        quint32 word = 0;
        if (!hexFieldValue(reply + at, WordDigits, word))
            return false;
        appendWord(words, int(word));
    }
    return true;
}

bool decimalWords(const char *reply, int size, QByteArray &words)
{
    const int length = size - DataOffset - TrailerSize;
    if (length < 0)
        return false;
    // Empty data still splits into one empty field, so a reply without data succeeds with no
    // words. ",10,-2" gives "", "10" and "-2", stored as 0A 00 FE FF.
    const QList<QByteArray> fields = QByteArray(reply + DataOffset, length).split(',');
    // The data begins with a comma: the first field is empty.
    if (!fields.first().isEmpty())
        return false;
    words.clear();
    for (int i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const int value = fields.at(i).toInt(&ok);
        if (!ok)
            return false;
        appendWord(words, value);
    }
    return true;
}

} // namespace Cpl
