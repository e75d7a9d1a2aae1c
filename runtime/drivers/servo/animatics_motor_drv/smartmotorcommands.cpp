/*
 * Translates between tag addresses with their bytes and the text lines of the motor. A read takes
 * reportText() and frame() on the way out, then reportedNumber() and valueBytes() on the way back;
 * a write takes assignmentText() or nameOf(), then frame(). The functions hold no state between
 * calls: name sets and patterns are built at first use and only read afterwards, so a pattern is
 * copied before it matches.
 */
#include "smartmotorcommands.h"

#include "drivertools.h"

#include <QRegExp>
#include <QSet>
#include <QtEndian>

namespace SmartMotor {

namespace {

QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> set;
    for (const char *name : list)
        set.insert(QLatin1String(name));
    return set;
}

// Lookup is by the whole address, so each command is listed both with its closing 0 and bare.
const QSet<QString> &commands()
{
    static const QSet<QString> set = names({"G0", "G", "END0", "END", "MP0", "MP", "MV0", "MV", "MT0", "MT",
                                            "OFF0", "OFF", "RUN0", "RUN", "X0", "X", "S0", "S", "Z0", "Z",
                                            "O0", "O", "ZS0", "ZS"});
    return set;
}

bool isArrayOf(const QString &address, const char *array)
{
    return address.startsWith(QLatin1String(array));
}

// Only the first two characters are tested, so the bit form "W3.4" passes as well.
bool isStatusWord(const QString &address)
{
    return address.size() > 1 && address.at(0) == QLatin1Char('W') && address.at(1).isDigit();
}

// Up to 4 tag bytes, zero-extended, as the value they hold.
quint32 tagValue(const QByteArray &data)
{
    // Filling up to four bytes keeps qFromLittleEndian from reading past a shorter array. The fill
    // is not sign-extended: a single byte FF becomes 255, not -1.
    QByteArray bytes = data.left(4);
    bytes.append(QByteArray(4 - bytes.size(), '\0'));
    return qFromLittleEndian<quint32>(bytes.constData());
}

QByteArray formatted(ValueType type, const QByteArray &data)
{
    const quint32 value = tagValue(data);
    switch (type) {
    case ValueType::Signed32:
        return QByteArray::number(qint32(value));
    case ValueType::Unsigned32:
        return QByteArray::number(value);
    case ValueType::Signed16:
    case ValueType::StatusWord:
        // Only the low 16 bits count, read as signed: the bytes 18 FC make 0xFC18 and are written
        // as -1000.
        return QByteArray::number(qint16(quint16(value)));
    default:
        return QByteArray::number(value & 0xFF);
    }
}

} // namespace

// Array elements are known by their prefix, as the index varies, and the other variables by the
// whole address, with case counting. An Unknown makes assignmentText() and valueBytes() return
// false.
ValueType valueTypeOf(const QString &address)
{
    static const QSet<QString> signed32 = names({"PT0", "PT", "PA0", "PA", "VT0", "VT"});
    static const QSet<QString> unsigned32 = names({"AT0", "AT", "DT0", "DT"});
    static const QSet<QString> signed16 = names({"T0", "T"});
    static const QSet<QString> signed8 = names({"MODE0", "MODE"});
    if (isArrayOf(address, "al"))
        return ValueType::Signed32;
    if (isArrayOf(address, "aw"))
        return ValueType::Signed16;
    if (isArrayOf(address, "ab"))
        return ValueType::Signed8;
    if (isStatusWord(address))
        return ValueType::StatusWord;
    if (signed32.contains(address))
        return ValueType::Signed32;
    if (unsigned32.contains(address))
        return ValueType::Unsigned32;
    if (signed16.contains(address))
        return ValueType::Signed16;
    if (signed8.contains(address))
        return ValueType::Signed8;
    return ValueType::Unknown;
}

bool isCommand(const QString &address)
{
    return commands().contains(address);
}

bool isWriteOnly(const QString &address)
{
    return isCommand(address)
        || (address.size() > 3 && address.startsWith(QLatin1String("cmd")) && address.at(3).isDigit());
}

bool isReadOnly(const QString &address)
{
    static const QSet<QString> readOnly = names({"Bm0", "Bm", "Bp0", "Bp"});
    return readOnly.contains(address);
}

bool statusWordBit(const QString &address, QString &word, int &bit)
{
    // Matched on a copy: a pattern keeps its captures, and links of several
    // ports call in from their own threads.
    static const QRegExp pattern(QStringLiteral(R"(^(W\d+)\.(\d+)$)"));
    QRegExp match = pattern;
    if (!match.exactMatch(address))
        return false;
    bool ok = false;
    // A bit number too large for an int leaves ok false, and the address then counts as no status
    // bit. The limit of 15 is left to the callers: "W3.40" gives the word "W3" and bit 40.
    bit = match.cap(2).toInt(&ok);
    word = match.cap(1);
    return ok;
}

QByteArray frame(int station, const QByteArray &text)
{
    // The CR counts towards the limit: a text of 62 bytes gives 63 and passes, one of 63 bytes
    // gives 64 and is refused.
    if (text.size() + 1 > LongestText)
        return QByteArray();
    return char(quint8(128 + station)) + text + Cr;
}

QByteArray nameOf(const QString &address)
{
    return address.left(address.size() - 1).toLatin1();
}

QByteArray reportText(const QString &address)
{
    static const QRegExp arrayElement(QStringLiteral(R"(^(a[lwb])(\d+)$)"));
    QRegExp match = arrayElement;
    if (match.exactMatch(address))
        return "R" + match.cap(1).toLatin1() + '[' + match.cap(2).toLatin1() + ']';
    if (isStatusWord(address))
        return "RW(" + address.mid(1).toLatin1() + ')';
    return 'R' + nameOf(address);
}

bool assignmentText(const QString &address, const QByteArray &data, QByteArray &text)
{
    if (address.startsWith(QLatin1String("cmd0"))) {
        // A raw line ends at its first zero byte, so the zero padding of a text tag is not sent.
        // The rest goes out unchanged.
        const int end = data.indexOf('\0');
        text = end < 0 ? data : data.left(end);
        return true;
    }
    const ValueType type = valueTypeOf(address);
    if (type == ValueType::Unknown)
        return false;
    for (const char *array : {"al", "aw", "ab"}) {
        if (isArrayOf(address, array)) {
            const int index = ExtractPLCDeviceAddress(address, 10);
            text = QByteArray(array) + '[' + QByteArray::number(index) + "]=" + formatted(type, data);
            return true;
        }
    }
    // For "PA0" the bytes 2C 01 00 00 hold 300 and give "PA=300".
    text = nameOf(address) + '=' + formatted(type, data);
    return true;
}

bool reportedNumber(const QByteArray &answer, QString &number)
{
    // The number needs a CR or a space in front and the closing CR behind it: "RPA", CR, "-500",
    // CR gives "-500", while "PA=5" and CR gives nothing. A fraction is let through here and
    // refused later by valueBytes().
    static const QRegExp pattern(QStringLiteral("[\\x0D\\x20]([+-]?\\d+(?:\\.\\d+)?)\\x0D$"));
    QRegExp match = pattern;
    if (match.indexIn(QString::fromLatin1(answer)) < 0)
        return false;
    number = match.cap(1);
    return true;
}

bool valueBytes(ValueType type, const QString &number, QByteArray &bytes)
{
    bool ok = false;
    switch (type) {
    case ValueType::Signed32:
        bytes = intToByteArray(number.toInt(&ok));
        break;
    case ValueType::Unsigned32:
        bytes = intToByteArray(int(number.toUInt(&ok)));
        break;
    case ValueType::Signed16:
        bytes = shortToByteArray(number.toShort(&ok));
        break;
    case ValueType::StatusWord:
        bytes = wordToByteArray(number.toUShort(&ok));
        break;
    case ValueType::Signed8:
        // A negative number is kept as its low byte: -4 becomes FC.
        bytes = QByteArray(1, char(number.toInt(&ok) & 0xFF));
        break;
    case ValueType::Unknown:
        break;
    }
    // After a failed conversion `bytes` holds a zero value, so callers must go by this result.
    // Unknown leaves ok false.
    return ok;
}

} // namespace SmartMotor
