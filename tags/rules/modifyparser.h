#ifndef MODIFYPARSER_H
#define MODIFYPARSER_H

#include <QString>

namespace label {

// The modifier part of a bit-format rule, e.g. ":rm16_D": whether reads may
// be optimised, whether bits convert to the register that holds them, the
// alignment of those registers and the register prefix after "_".
class ModifyParser
{
public:
    ModifyParser() = default;
    explicit ModifyParser(const QString &modifierText);

    bool needOptimize() const;
    bool canConvertToRegisterCommand() const;
    bool isDivisible_8() const;
    bool isDivisible_8add1() const;
    bool isDivisible_16() const;
    bool isDivisible_16add1() const;
    bool isDivisible_64add1() const;
    bool isFAM3SpecialCase() const;

    // The prefix named after "_" (":rm16_D" names "D"), else the given one.
    QString convertedRegisterCommandSymbol(const QString &prefix) const;

private:
    bool contains(const char *expression) const;
    bool startsWith(const char *word) const;

    QString m_text;
};

} // namespace label

#endif // MODIFYPARSER_H
