/*
 * Turns an address text into the area code and digit field of a request, and converts words
 * between the PLC's order and the panel's. Both public area functions go through areaOf() and
 * differ in the text searched for the area name and in the kind of access. Building an area
 * reports no error: a bad address yields one that isValid() refuses, so callers check it before
 * sending, and again after after() has moved it.
 */
#include "hitachiaddress.h"

#include "drivertools.h"

namespace {

struct AreaName
{
    const char *name;
    char code;
};

// Searched in this order: the word areas' names hold the bit areas'.
const AreaName areaNames[] = {
    {"WX", '8'}, {"WY", '9'}, {"WR", 'A'}, {"WL", 'B'}, {"WM", 'C'}, {"TC", 'D'},
    {"X", '0'},  {"Y", '1'},  {"R", '2'},  {"L", '3'},  {"M", '4'},  {"T", '5'},
};

bool isDecimalAreaCode(char code)
{
    return code == '5' || code == 'D';
}

HitachiArea areaOf(const QString &address, const QByteArray &code, bool wordAccess)
{
    HitachiArea area;
    // The default area has code 0, which isValid() refuses.
    if (code.isEmpty())
        return area;
    area.code = code.at(0);
    area.bitArea = isBitAddress(hitachiPrefix(address));
    area.decimal = isDecimalAreaCode(area.code);
    // Set only where getAddrBa() appended a "0", because after() takes that last digit off again
    // before counting.
    area.wordAccess = wordAccess && area.bitArea;
    area.field = getAddrBa(address, wordAccess);
    return area;
}

} // namespace

QByteArray transAddress(const QString &text)
{
    for (const AreaName &area : areaNames) {
        if (text.contains(QLatin1String(area.name)))
            return QByteArray(1, area.code);
    }
    return QByteArray();
}

QByteArray hitachiPrefix(const QString &address)
{
    QByteArray prefix = ExtractPrefixSymbol(address);
    if (prefix.size() > 2)
        prefix.truncate(prefix.startsWith('W') || prefix.startsWith("TC") ? 2 : 1);
    return prefix;
}

bool isBitAddress(const QByteArray &prefix)
{
    return prefix.size() < 2;
}

// For example, R10 gives 000100 for word access and 000010 for bit access. Padding never shortens,
// so a field that is too long keeps its size and fails isValid().
QByteArray getAddrBa(const QString &address, bool wordAccess)
{
    const QByteArray prefix = hitachiPrefix(address);
    // The digits go out as written; those of T and TC are decimal, which
    // isValid() checks.
    QByteArray digits = address.toUpper().toLatin1();
    if (!prefix.isEmpty())
        digits.replace(prefix.toUpper(), QByteArray());
    if (wordAccess && isBitAddress(prefix))
        digits += '0';
    return digits.rightJustified(Hitachi::AddressFieldSize, '0');
}

// 0x0003 becomes 0xC000. Mirroring twice gives the word back, so both directions of conversion use
// this one function.
unsigned short reverseBits(unsigned short word)
{
    unsigned short mirrored = 0;
    for (int i = 0; i < Hitachi::BitsPerWord; ++i) {
        if (word & (1u << i))
            mirrored |= static_cast<unsigned short>(1u << (Hitachi::BitsPerWord - 1 - i));
    }
    return mirrored;
}

QByteArray hitachiWordsFromBigEndian(const QByteArray &bytes, bool bitArea)
{
    QByteArray words = fromBigEndianUShortArray(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                bytes.size() / 2);
    if (bitArea) {
        // The words are low byte first by now. The bytes 80 00 from the PLC are 0x8000, mirrored
        // to 0x0001 and stored as 01 00.
        for (int i = 0; i + 1 < words.size(); i += 2) {
            const unsigned short mirrored = reverseBits(QByteArrayToWord(words.mid(i, 2)));
            words.replace(i, 2, wordToByteArray(mirrored));
        }
    }
    return words;
}

QByteArray hitachiWordsToBigEndian(const QByteArray &words, bool bitArea)
{
    QByteArray bytes = To16bitsData(words);
    if (bitArea) {
        // Mirroring comes before the byte swap, while the words are still low byte first. The loop
        // takes two bytes at a time and relies on To16bitsData() having made the length even.
        for (int i = 0; i < bytes.size(); i += 2)
            bytes.replace(i, 2, wordToByteArray(reverseBits(QByteArrayToWord(bytes.mid(i, 2)))));
    }
    return toBigEndianUShortArray(bytes);
}

bool HitachiArea::isValid() const
{
    if (code == 0 || field.size() != Hitachi::AddressFieldSize)
        return false;
    for (const char c : field) {
        // 00001A passes for R but not for T, whose digits are decimal.
        const bool digit = decimal ? (c >= '0' && c <= '9') : hexDigitValue(c) >= 0;
        if (!digit)
            return false;
    }
    return true;
}

// Word access to field 000100 moved by 15 words counts on 00010, giving 0001F0, which is 240 bits
// further. TC field 000095 moved by 10 gives 000105. Call it on a valid area only: a field that
// does not parse counts as 0 and would come out looking valid.
HitachiArea HitachiArea::after(qint64 offset) const
{
    const int base = decimal ? 10 : 16;
    const QByteArray number = wordAccess ? field.left(field.size() - 1) : field;
    HitachiArea next = *this;
    next.field = QByteArray::number(number.toLongLong(nullptr, base) + offset, base).toUpper();
    if (wordAccess)
        next.field += '0';
    next.field = next.field.rightJustified(Hitachi::AddressFieldSize, '0');
    return next;
}

HitachiArea hitachiWordArea(const QString &address)
{
    return areaOf(address, transAddress(QString::fromLatin1(hitachiPrefix(address))), true);
}

HitachiArea hitachiArea(const QString &address)
{
    return areaOf(address, transAddress(address), false);
}
