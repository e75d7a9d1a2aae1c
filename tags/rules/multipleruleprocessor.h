#ifndef MULTIPLERULEPROCESSOR_H
#define MULTIPLERULEPROCESSOR_H

#include "modifyparser.h"

#include <QString>

namespace label {

// The "multiple rule" of an address type. A rule is either plain ("m16",
// "n", "F>script.js", ...) or a bit format "separator-bitradix:modifiers"
// ("dot-dec:r", "union-oct:rm16_D") that says how a bit address splits into
// a main number and a bit number and how bits map to registers.
class MultipleRuleProcessor
{
public:
    MultipleRuleProcessor() = default;
    explicit MultipleRuleProcessor(const QString &ruleText);

    // True when the whole text is a bit format.
    static bool isValidBitFormatoer(const QString &text);

    QString text() const { return m_ruleText; }

    bool needOptimize() const;
    bool canConvertToRegisterCommand() const;
    bool isDivisible_8() const;
    bool isDivisible_8add1() const;
    bool isDivisible_16() const;
    bool isDivisible_16add1() const;
    bool isDivisible_64add1() const;
    int aligmentSize() const;
    bool needAligment() const;
    bool needadd1() const;
    int getRangeStep() const;
    bool isSemenseSepcialType() const;
    bool useExternScriptParser() const;

    bool isOnePartRangeFormat() const;
    bool isTwoPartsRangeFormat() const;
    QString getSeparateString() const;
    QString getSeparateStringForMakingContinueAddress() const;
    int getBitOffsetBase() const;
    int getBitOffsetBaseForMakingContinueAddress() const;

    QString mainRange(const QString &rangeText) const;
    QString onePartMainRange(const QString &rangeText) const;
    QString twoPartMainRange(const QString &rangeText) const;
    QString twoPartTypeMainRange(const QString &separator, const QString &rangeText) const;
    QString twpPartTypeBitRange(const QString &separator, const QString &rangeText) const;

    int bitOffset(const QString &rangeText) const;
    int onePartBitOffset(const QString &rangeText) const;
    int twoPartBitOffset(const QString &rangeText) const;

    QString convertedRegisterTypeCommandSymbol(const QString &prefix) const;
    QString convertedRegisterTypeCommandRange(const QString &addressText, const QString &rangeText,
                                              int base) const;

private:
    bool isBitFormat() const;
    bool isPlainRule(const char *word) const;

    QString m_ruleText;
    QString m_separatorName;
    QString m_bitBaseName;
    ModifyParser m_modifiers;
};

} // namespace label

#endif // MULTIPLERULEPROCESSOR_H
