#ifndef MACROEXPANSIONSUPPORT_H
#define MACROEXPANSIONSUPPORT_H

#include "macrocompiletools.h"

#include <QString>

// What the instructions' expansions share to read their argument texts and
// to refuse an instruction.
namespace MacroExpansion {

inline bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// A signed 32-bit integer written in decimal.
inline bool isIntegerConstant(const QString &text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

inline bool isTagReference(const QString &text)
{
    return MacroCompileTools::paramTagId(text) >= 0;
}

inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Refuses the instruction with `message`: the empty expansion.
inline QString failed(const QString &message)
{
    MacroCompileTools::g_last_error_msg = message;
    return QString();
}

// The same for a check that answers true or false.
inline bool refused(const QString &message)
{
    MacroCompileTools::g_last_error_msg = message;
    return false;
}

} // namespace MacroExpansion

#endif // MACROEXPANSIONSUPPORT_H
