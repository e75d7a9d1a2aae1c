/*
 * Turns text into the raw bytes of a tag and raw bytes back into text. toBytes picks a parser by
 * the tag's data type and hands the value to TagSystem for encoding only after its checks pass, so
 * a refusal leaves the caller's bytes as they were. The way back goes through Reader, which
 * fromBytes builds for a single value and which a caller with many values of one tag can keep. A
 * Reader refers to the TagSystem it was given, so that must outlive it.
 */
#include "tagvaluetext.h"

#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <algorithm>
#include <type_traits>

namespace {

// Writes through the pointer without testing it: callers must pass a real string. It is touched
// only on a refusal.
bool fail(QString *error, const QString &reason)
{
    *error = reason;
    return false;
}

// Case and outer spaces do not matter, so " TRUE " passes and "2" does not. A refused text leaves
// `on` unchanged.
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

// Whole numbers in decimal by hand, written over the text's own characters:
// QVariant::toString takes the locale's road for each and a new string, and
// a watch prints thousands of values a second.
template <typename Number>
void writeDecimal(Number number, QString &text)
{
    using Magnitude = std::make_unsigned_t<Number>;
    // Filled from the end: 20 digits and a sign at most.
    QChar digits[21];
    // The lowest digit comes first, so digits are laid down backwards from here: -120 stores 0, 2,
    // 1 and then the sign, which gives a size of 4.
    QChar *const end = digits + 21;
    QChar *first = end;
    bool negative = false;
    Magnitude magnitude = Magnitude(number);
    // The sign is dropped in the unsigned type because the lowest signed value has no positive
    // counterpart: -9223372036854775808 becomes 9223372036854775808, where a signed negation would
    // overflow.
    if constexpr (std::is_signed<Number>::value) {
        negative = number < 0;
        if (negative)
            magnitude = Magnitude(0) - magnitude;
    }
    // The test comes last so that zero still gets its one digit.
    do {
        *--first = QLatin1Char(char('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--first = QLatin1Char('-');
    const int size = int(end - first);
    if (text.size() != size)
        text.resize(size);
    std::copy(first, end, text.data());
}

void writeValueText(const QVariant &value, QString &text)
{
    // Each type read as itself: QVariant converts to another type the long way.
    switch (value.userType()) {
    case QMetaType::Int:
        return writeDecimal(value.toInt(), text);
    case QMetaType::LongLong:
        return writeDecimal(value.toLongLong(), text);
    case QMetaType::UInt:
        return writeDecimal(value.toUInt(), text);
    case QMetaType::ULongLong:
        return writeDecimal(value.toULongLong(), text);
    default:
        // Other types, such as double and text, get a new string here; the old characters are not
        // reused.
        text = value.toString();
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
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return fail(error, QStringLiteral("\"%1\" is not a number").arg(text));
        // Parsing as a double is not enough: 1e40 parses well but lies far above the largest
        // FLOAT, about 3.4e38.
        if (!tags.isInTheRange(id, number))
            return fail(error, QStringLiteral("%1 is out of the range of a %2 tag").arg(text, typeName));
        value = number;
        break;
    }
    case TagDataType::UInt64: {
        // Beyond the signed range of the general integer reader.
        bool ok = false;
        // The largest text taken is 18446744073709551615, which the cast below turns into -1 with
        // the same 64 bits. One more overflows and clears `ok`.
        const qulonglong number = text.trimmed().toULongLong(&ok, 10);
        if (!ok)
            return fail(error, QStringLiteral("\"%1\" is not a whole number that fits a %2 tag").arg(text, typeName));
        // The codec writes the bit pattern of a signed value.
        value = qlonglong(number);
        break;
    }
    case TagDataType::Ascii: {
        // The text is not trimmed, unlike the numbers: spaces are part of the value.
        for (const QChar c : text) {
            if (c.unicode() > 0x7f)
                return fail(error, QStringLiteral("an Ascii tag takes ASCII text only"));
        }
        // An Ascii tag's scale is its length in characters. A text of exactly that length passes,
        // and so does an empty one.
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
        // Asked before `ok`, so that each refusal gets its own reason: "abc" is no number, while
        // 70000 is one that a 16-bit unsigned tag, ending at 65535, cannot hold.
        if (notNumber)
            return fail(error, QStringLiteral("\"%1\" is not a whole number").arg(text));
        if (!ok)
            return fail(error, QStringLiteral("%1 does not fit a %2 tag").arg(text, typeName));
        value = number;
        break;
    }
    }
    tags.var2ByteArray(id, value, bytes);
    return true;
}

QString TagValueText::fromBytes(const TagSystem &tags, int id, const QByteArray &bytes)
{
    QString text;
    Reader(tags, id).read(bytes, text);
    return text;
}

TagValueText::Reader::Reader(const TagSystem &tags, int id)
    : m_tags(tags)
    , m_id(id)
    , m_fixedType(!TagSystem::isRecipeID(id))
{
    // For a recipe tag the type and length stay 0, and read() must not use them.
    if (m_fixedType) {
        m_type = tags.getDataTypeByID(id);
        m_asciiLength = m_type == TagDataType::Ascii ? tags.getScaleByID(id) : 0;
    }
}

void TagValueText::Reader::read(const QByteArray &bytes, QString &text) const
{
    if (!m_fixedType) {
        QVariant value;
        m_tags.byteArray2Var(m_id, bytes, value);
        return writeValueText(value, text);
    }
    // A system tag's text runs to its zero byte, whatever its scale says.
    if (m_type == TagDataType::Ascii && TagSystem::isSystemID(m_id)) {
        // Without a zero byte the whole array is the text.
        const int end = bytes.indexOf('\0');
        text = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
        return;
    }
    qint64 whole = 0;
    // Whole numbers go straight to digits, with no QVariant between. What decodeWhole declines
    // takes the general decoder.
    if (TagValueCodec::decodeWhole(m_type, bytes, whole))
        return writeDecimal(whole, text);
    writeValueText(TagValueCodec::decode(m_type, bytes, m_asciiLength), text);
}
