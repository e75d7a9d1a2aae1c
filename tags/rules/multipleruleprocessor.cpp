/*
 * Interprets an address type's rule: the constructor cuts the text into separator name, bit radix
 * name and modifiers, and the other methods derive their answers from those parts or from the
 * whole text. An address number takes one of two ways. With a two-part separator the text is split
 * into a main and a bit number; with a one-part separator the whole number is a bit number, and
 * register and offset come from dividing it by the alignment. Radix names that are not known give
 * -1.
 */
#include "multipleruleprocessor.h"

#include "radixtext.h"

#include <QDebug>
#include <QRegExp>
#include <QStringList>

namespace label {

namespace {

// Captures separator, radix and modifiers: "union-oct:rm16_D" gives "union", "oct" and ":rm16_D".
// The colon stays in the third part because ModifyParser's tests for the start of the text include
// it.
const char bitFormatExpression[] = "(\\w+)-(\\w+)(:\\w*)";

QRegExp bitFormatRegExp()
{
    // QRegExp keeps its captures in the object, so each caller gets a fresh one instead of sharing
    // match state.
    return QRegExp(QLatin1String(bitFormatExpression), Qt::CaseSensitive, QRegExp::RegExp);
}

// Reads text in the radix; -1 when it is not a number there.
int readNumber(const QString &text, int radix)
{
    bool ok = false;
    // Empty text and a value too large for int fail as well, so they too give -1.
    const int n = text.toInt(&ok, radix);
    return ok ? n : -1;
}

} // namespace

MultipleRuleProcessor::MultipleRuleProcessor(const QString &ruleText)
    : m_ruleText(ruleText)
{
    QRegExp bitFormat = bitFormatRegExp();
    if (bitFormat.indexIn(ruleText) != -1) {
        m_separatorName = bitFormat.cap(1);
        m_bitBaseName = bitFormat.cap(2);
        m_modifiers = ModifyParser(bitFormat.cap(3));
    } else {
        // The parts of a plain rule: no known separator, hex bits, and
        // bits that convert to registers (":r").
        m_separatorName = QStringLiteral(".");
        m_bitBaseName = QStringLiteral("f");
        m_modifiers = ModifyParser(QStringLiteral(":r"));
    }
}

bool MultipleRuleProcessor::isValidBitFormatoer(const QString &text)
{
    return bitFormatRegExp().exactMatch(text);
}

bool MultipleRuleProcessor::isBitFormat() const
{
    return isValidBitFormatoer(m_ruleText);
}

bool MultipleRuleProcessor::isPlainRule(const char *word) const
{
    return m_ruleText.toLower() == QLatin1String(word);
}

bool MultipleRuleProcessor::needOptimize() const
{
    if (isBitFormat())
        return m_modifiers.needOptimize();
    // A plain rule is optimised unless it starts with n or N, so an empty rule answers true.
    return !m_ruleText.toLower().startsWith(QLatin1Char('n'));
}

bool MultipleRuleProcessor::canConvertToRegisterCommand() const
{
    // No check for a bit format is needed: the constructor gives plain rules ":r", so they answer
    // true. A default-constructed processor has no modifiers and answers false.
    return m_modifiers.canConvertToRegisterCommand();
}

bool MultipleRuleProcessor::isDivisible_8() const
{
    // A plain rule must ask its own text, since the ":r" modifiers it was given name no alignment.
    // The other divisibility checks branch the same way.
    return isBitFormat() ? m_modifiers.isDivisible_8() : isPlainRule("m8");
}

bool MultipleRuleProcessor::isDivisible_8add1() const
{
    return isBitFormat() ? m_modifiers.isDivisible_8add1() : isPlainRule("m8a1") || isPlainRule("m8add1");
}

bool MultipleRuleProcessor::isDivisible_16() const
{
    return isBitFormat() ? m_modifiers.isDivisible_16() : isPlainRule("m16");
}

bool MultipleRuleProcessor::isDivisible_16add1() const
{
    return isBitFormat() ? m_modifiers.isDivisible_16add1()
                         : isPlainRule("m16a1") || isPlainRule("m16add1");
}

bool MultipleRuleProcessor::isDivisible_64add1() const
{
    return isBitFormat() ? m_modifiers.isDivisible_64add1()
                         : isPlainRule("m64a1") || isPlainRule("m64add1");
}

int MultipleRuleProcessor::aligmentSize() const
{
    if (isDivisible_8() || isDivisible_8add1())
        return 8;
    if (isDivisible_16() || isDivisible_16add1())
        return 16;
    return 1;
}

bool MultipleRuleProcessor::needAligment() const
{
    return isDivisible_8() || isDivisible_16() || isDivisible_8add1() || isDivisible_16add1();
}

bool MultipleRuleProcessor::needadd1() const
{
    return isDivisible_8add1() || isDivisible_16add1();
}

int MultipleRuleProcessor::getRangeStep() const
{
    // Plain m8 and m16 step by their unit, but plain m8a1 and m16a1 fall through to 1. A bit
    // format steps by its alignment, so "union-dec:rm16a1" gives 16.
    if (isPlainRule("m8"))
        return 8;
    if (isPlainRule("m16"))
        return 16;
    if (isBitFormat())
        return aligmentSize();
    return 1;
}

bool MultipleRuleProcessor::isSemenseSepcialType() const
{
    return isPlainRule("semens1");
}

bool MultipleRuleProcessor::useExternScriptParser() const
{
    return m_ruleText.startsWith(QLatin1String("F>"));
}

bool MultipleRuleProcessor::isOnePartRangeFormat() const
{
    static const QStringList names = {QStringLiteral("union"), QStringLiteral("nosep")};
    return names.contains(m_separatorName.toLower());
}

bool MultipleRuleProcessor::isTwoPartsRangeFormat() const
{
    static const QStringList names = {
        QStringLiteral("dot"),         QStringLiteral("slash"),       QStringLiteral("last1"),
        QStringLiteral("last2"),       QStringLiteral("dotpreslash"), QStringLiteral("dotaccslash"),
        QStringLiteral("dotposslash"), QStringLiteral("dotlenslash")};
    return names.contains(m_separatorName.toLower());
}

namespace {

// The separators written between main and bit number; empty when the
// name is not one of them.
QString writtenSeparator(const QString &name)
{
    if (name == QLatin1String("dot"))
        return QStringLiteral(".");
    if (name == QLatin1String("slash"))
        return QStringLiteral("/");
    if (name == QLatin1String("dotpreslash"))
        return QStringLiteral(".pre/");
    if (name == QLatin1String("dotaccslash"))
        return QStringLiteral(".acc/");
    if (name == QLatin1String("dotposslash"))
        return QStringLiteral(".pos/");
    if (name == QLatin1String("dotlenslash"))
        return QStringLiteral(".len/");
    return QString();
}

bool isJoinedSeparator(const QString &name)
{
    return name == QLatin1String("union") || name == QLatin1String("nosep")
        || name == QLatin1String("last1") || name == QLatin1String("last2");
}

} // namespace

// Joined separators come back by name, such as "last2", because the two-part cutters recognise
// them by it and count characters. getSeparateStringForMakingContinueAddress() gives them as empty
// text, as nothing is written between the numbers. A name in neither group is used literally as
// the separator.
QString MultipleRuleProcessor::getSeparateString() const
{
    const QString name = m_separatorName.toLower();
    const QString written = writtenSeparator(name);
    if (!written.isEmpty())
        return written;
    return isJoinedSeparator(name) ? m_separatorName : name;
}

QString MultipleRuleProcessor::getSeparateStringForMakingContinueAddress() const
{
    const QString name = m_separatorName.toLower();
    const QString written = writtenSeparator(name);
    if (!written.isEmpty())
        return written;
    return isJoinedSeparator(name) ? QString() : name;
}

int MultipleRuleProcessor::getBitOffsetBase() const
{
    if (!isOnePartRangeFormat())
        return -1;
    const QString radix = m_bitBaseName.toLower();
    if (radix == QLatin1String("dec"))
        return 10;
    if (radix == QLatin1String("oct"))
        return 8;
    if (radix == QLatin1String("hex"))
        return 16;
    return -1;
}

int MultipleRuleProcessor::getBitOffsetBaseForMakingContinueAddress() const
{
    if (isOnePartRangeFormat())
        return getBitOffsetBase();
    const QString radix = m_bitBaseName.toLower();
    if (radix == QLatin1String("f") || radix == QLatin1String("hex"))
        return 16;
    // The names 15 and 31 are both read as decimal in twoPartBitOffset(), yet differ here, so this
    // result is not always the radix the digits are written in.
    if (radix == QLatin1String("dec") || radix == QLatin1String("15"))
        return 10;
    if (radix == QLatin1String("31"))
        return 32; // written in decimal, carries at 32
    if (radix == QLatin1String("oct"))
        return 8;
    return -1;
}

QString MultipleRuleProcessor::mainRange(const QString &rangeText) const
{
    if (isTwoPartsRangeFormat())
        return twoPartMainRange(rangeText);
    if (isOnePartRangeFormat())
        return onePartMainRange(rangeText);
    return QString();
}

QString MultipleRuleProcessor::onePartMainRange(const QString &rangeText) const
{
    return rangeText;
}

QString MultipleRuleProcessor::twoPartMainRange(const QString &rangeText) const
{
    return twoPartTypeMainRange(getSeparateString(), rangeText);
}

QString MultipleRuleProcessor::twoPartTypeMainRange(const QString &separator,
                                                    const QString &rangeText) const
{
    const QString name = separator.toLower();
    if (name == QLatin1String("last2")) {
        // With "503" the main part is "5" and the bit part "03"; the FAM3 case appends "01", so
        // the bits of that group map to "501".
        QString main = rangeText.left(rangeText.size() - 2);
        if (m_modifiers.isFAM3SpecialCase())
            main += QLatin1String("01");
        return main;
    }
    if (name == QLatin1String("last1"))
        return rangeText.left(rangeText.size() - 1);
    // Lower-casing lets a separator such as ".pre/" match in either letter case, and it also
    // lower-cases hex digits in the result. Keeping empty parts means the list has a first element
    // even for empty text, and text without the separator comes back whole.
    return rangeText.toLower().split(separator, Qt::KeepEmptyParts).first();
}

QString MultipleRuleProcessor::twpPartTypeBitRange(const QString &separator,
                                                   const QString &rangeText) const
{
    const QString name = separator.toLower();
    if (name == QLatin1String("last2"))
        return rangeText.right(2);
    if (name == QLatin1String("last1"))
        return rangeText.right(1);
    // Text without the separator has no bit part; the empty result then makes twoPartBitOffset()
    // return -1.
    const QStringList parts = rangeText.split(separator, Qt::KeepEmptyParts);
    return parts.size() >= 2 ? parts.at(1) : QString();
}

int MultipleRuleProcessor::bitOffset(const QString &rangeText) const
{
    return isTwoPartsRangeFormat() ? twoPartBitOffset(rangeText) : onePartBitOffset(rangeText);
}

int MultipleRuleProcessor::twoPartBitOffset(const QString &rangeText) const
{
    const QString bitText = twpPartTypeBitRange(getSeparateString(), rangeText);
    const QString radix = m_bitBaseName.toLower();
    if (radix == QLatin1String("f") || radix == QLatin1String("hex"))
        return readNumber(bitText, 16);
    if (radix == QLatin1String("15") || radix == QLatin1String("31") || radix == QLatin1String("dec"))
        return readNumber(bitText, 10);
    if (radix == QLatin1String("oct"))
        return readNumber(bitText, 8);
    if (radix == QLatin1String("fam3")) {
        // FA-M3 bits count from 1.
        const int bit = readNumber(bitText, 10);
        // The failure value must not be shifted to -2. A readable "03" becomes bit 2.
        return bit == -1 ? -1 : bit - 1;
    }
    return -1;
}

int MultipleRuleProcessor::onePartBitOffset(const QString &rangeText) const
{
    const int radix = getBitOffsetBase();
    if (radix == -1) {
        qDebug().noquote() << "onePartBitOffset" << "base error " << rangeText;
        return -1;
    }
    const int n = readNumber(rangeText, radix);
    const int unit = needAligment() ? aligmentSize() : 1;
    // The offset is the place within the aligned group. For rm16, 37 gives 37 % 16 = 5; for
    // rm16a1, whose groups start at 1, it gives 36 % 16 = 4. Without alignment the unit is 1 and
    // the offset is 0.
    return (needadd1() ? n - 1 : n) % unit;
}

QString MultipleRuleProcessor::convertedRegisterTypeCommandSymbol(const QString &prefix) const
{
    return m_modifiers.convertedRegisterCommandSymbol(prefix);
}

QString MultipleRuleProcessor::convertedRegisterTypeCommandRange(const QString &addressText,
                                                                 const QString &rangeText,
                                                                 int base) const
{
    // The main part already is the register number, so it is returned as text, without using base.
    if (isTwoPartsRangeFormat())
        return twoPartMainRange(rangeText);

    const QString main = mainRange(rangeText);
    bool ok = false;
    const int n = main.toInt(&ok, base);
    if (!ok) {
        qDebug().noquote() << "convertedRegisterTypeCommandRange"
                           << "Convert range string to number fail" << addressText;
        return QString();
    }
    // The bit number drops to the first number of its group, written back in the same radix. For
    // rm16, 37 becomes 32; for rm16a1 it becomes 36 / 16 * 16 + 1 = 33, which 33 to 48 share.
    if (m_modifiers.isDivisible_8())
        return radixText(n - n % 8, base);
    if (m_modifiers.isDivisible_8add1())
        return radixText((n - 1) / 8 * 8 + 1, base);
    if (m_modifiers.isDivisible_16())
        return radixText(n - n % 16, base);
    if (m_modifiers.isDivisible_16add1())
        return radixText((n - 1) / 16 * 16 + 1, base);
    return QString();
}

} // namespace label
