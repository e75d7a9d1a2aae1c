/*
 * Answers yes-or-no questions about a rule's modifier text by testing a lower-cased copy of it,
 * either at its start or anywhere inside. The register prefix is cut from the text as given
 * instead, so its letter case survives.
 */
#include "modifyparser.h"

#include <QRegExp>
#include <QStringList>

namespace label {

ModifyParser::ModifyParser(const QString &modifierText)
    : m_text(modifierText)
{
}

bool ModifyParser::needOptimize() const { return startsWith(":n"); }
bool ModifyParser::canConvertToRegisterCommand() const { return startsWith(":r"); }
// The lookahead stops ":rm8a1" from also counting as a plain multiple of 8; the pattern for 16
// does the same.
bool ModifyParser::isDivisible_8() const { return contains("rm8(?!a)"); }
bool ModifyParser::isDivisible_8add1() const { return contains("rm8a1\\w*"); }
bool ModifyParser::isDivisible_16() const { return contains("rm16(?!a)"); }
bool ModifyParser::isDivisible_16add1() const { return contains("rm16a1\\w*"); }
bool ModifyParser::isDivisible_64add1() const { return startsWith(":rm64a1"); }
bool ModifyParser::isFAM3SpecialCase() const { return startsWith(":rfam3"); }

QString ModifyParser::convertedRegisterCommandSymbol(const QString &prefix) const
{
    const QStringList parts = m_text.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    return parts.size() >= 2 ? parts.at(1) : prefix;
}

bool ModifyParser::contains(const char *expression) const
{
    return QRegExp(QLatin1String(expression)).indexIn(m_text.toLower()) != -1;
}

bool ModifyParser::startsWith(const char *word) const
{
    return m_text.toLower().startsWith(QLatin1String(word));
}

} // namespace label
