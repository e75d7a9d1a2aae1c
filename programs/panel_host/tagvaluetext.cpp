/*
 * Turns typed text into the bytes of a tag and bytes back into text, with the tag's data type
 * choosing the way. toBytes() checks the text for its type, puts it into a QVariant and leaves the
 * encoding to TagSystem; a text refused returns before the bytes are written. fromBytes() goes the
 * other way and prints whole numbers without the locale.
 */
#include "tagvaluetext.h"

#include "tagsystem.h"

#include <charconv>

namespace {

// Always false, so a refusal is a single return statement. The error pointer must not be null.
bool fail(QString *error, const QString &reason)
{
    *error = reason;
    return false;
}

// Blanks around the word and its case do not matter: " TRUE " is on, while "2" is refused and
// leaves the flag as it was.
bool bitValue(const QString &text, bool &on)
{
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("1") || word == QLatin1String("true"))
        on = true;
    else if (word == QLatin1String("0") || word == QLatin1String("false"))
        on = false;
    else
        return false;
    return true;
}

// Whole numbers in decimal by hand: QVariant::toString takes the locale's
// road for each, and a watch prints thousands of values a second.
template <typename Number>
QString decimal(Number number)
{
    // The longest 64-bit numbers, -9223372036854775808 and 18446744073709551615, take 20
    // characters, so the conversion cannot run out of room. It writes no closing zero, hence the
    // length taken from its end pointer.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    return QString::fromLatin1(text, int(end.ptr - text));
}

QString valueText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return decimal(value.toLongLong());
    // Kept apart from the signed types: read as signed, 18446744073709551615 would print as -1.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return decimal(value.toULongLong());
    default:
        return value.toString();
    }
}

} // namespace

bool TagValueText::toBytes(const TagSystem &tags, int id, const QString &text, QByteArray &bytes, QString *error)
{
    const int type = tags.getDataTypeByID(id);
    const QString typeName = TagSystem::datatypeString(type);
    QVariant value;
    switch (type) {
    case TagDataType::Bit: {
        bool on = false;
        if (!bitValue(text, on))
            return fail(error, QStringLiteral("a Bit tag takes 0, 1, false or true, not \"%1\"").arg(text));
        value = int(on);
        break;
    }
    case TagDataType::Float:
    case TagDataType::Double: {
        bool ok = false;
        // QString reads numbers the C locale's way, so "1.5" passes and "1,5" does not, whatever
        // the panel's language.
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return fail(error, QStringLiteral("\"%1\" is not a number").arg(text));
        if (!tags.isInTheRange(id, number))
            return fail(error, QStringLiteral("%1 is out of the range of a %2 tag").arg(text, typeName));
        value = number;
        break;
    }
    case TagDataType::UInt64: {
        // Beyond the signed range of the general integer reader.
        bool ok = false;
        // 18446744073709551615 is accepted and goes on as -1, which has the same 64 bits; one more
        // overflows and is refused.
        const qulonglong number = text.trimmed().toULongLong(&ok, 10);
        if (!ok)
            return fail(error, QStringLiteral("\"%1\" is not a whole number that fits a %2 tag").arg(text, typeName));
        // The codec writes the bit pattern of a signed value.
        value = qlonglong(number);
        break;
    }
    case TagDataType::Ascii: {
        // Checked before the length: with ASCII alone, one character is one byte. The text is not
        // trimmed, so blanks count and are written.
        for (const QChar c : text) {
            if (c.unicode() > 0x7f)
                return fail(error, QStringLiteral("an Ascii tag takes ASCII text only"));
        }
        if (text.size() > tags.getScaleByID(id))
            return fail(error, QStringLiteral("\"%1\" is longer than the tag's %2 characters")
                                   .arg(text)
                                   .arg(tags.getScaleByID(id)));
        value = text;
        break;
    }
    default: {
        if (!TagDataType::isValid(type))
            return fail(error, QStringLiteral("the tag has no known data type"));
        bool ok = false;
        bool notNumber = false;
        const qlonglong number = tags.toLongLongByBaseSystemString(id, text.trimmed(), ok, 10, notNumber);
        // Asked before the fit, so that a text that is no number gets its own message.
        if (notNumber)
            return fail(error, QStringLiteral("\"%1\" is not a whole number").arg(text));
        if (!ok)
            return fail(error, QStringLiteral("%1 does not fit a %2 tag").arg(text, typeName));
        value = number;
        break;
    }
    }
    // Reached only with a value set, since each refusal above has returned.
    tags.var2ByteArray(id, value, bytes);
    return true;
}

QString TagValueText::fromBytes(const TagSystem &tags, int id, const QByteArray &bytes)
{
    // A system tag's text runs to its zero byte, whatever its scale says.
    if (TagSystem::isSystemID(id) && tags.getDataTypeByID(id) == TagDataType::Ascii) {
        // The bytes 'A', 'B', 0, 'C' give "AB"; without a zero byte the whole array is the text.
        const int end = bytes.indexOf('\0');
        return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    }
    QVariant value;
    tags.byteArray2Var(id, bytes, value);
    return valueText(value);
}
