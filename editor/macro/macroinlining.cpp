#include "macrocompiletools.h"

#include <QRegExp>

namespace {

QStringList splitLines(const QString &text)
{
    return text.split(QRegExp(QStringLiteral("[\\r\\n]")));
}

// The callee of a line that does nothing but call a macro ("Name()",
// blanks allowed around the parts); empty for any other line.
QString calleeOf(const QString &line)
{
    QRegExp callLine(QStringLiteral("^\\s*(\\w+)\\s*\\(\\s*\\)$"));
    return callLine.exactMatch(line) ? callLine.cap(1) : QString();
}

// Walks the calls of `macroName`; `chain` holds the macros whose calls are
// being walked, so a call back into one of them is recursion.
bool collectCalls(const QMap<QString, QString> &macros, QVector<QString> &subMacros, const QString &macroName,
                  const QString &topMacro, QStringList &chain)
{
    chain.append(macroName);
    for (const QString &line : splitLines(macros.value(macroName))) {
        const QString callee = calleeOf(line);
        if (callee.isEmpty())
            continue;
        if (callee == topMacro || chain.contains(callee))
            return false;
        if (!macros.contains(callee))
            continue; // a Lua function of the macro, or a name the Lua check reports
        subMacros.removeOne(callee);
        subMacros.append(callee);
        if (!collectCalls(macros, subMacros, callee, topMacro, chain))
            return false;
    }
    chain.removeLast();
    return true;
}

} // namespace

bool MacroCompileTools::InlineCollect(QVector<QString> &subMacros, QString &macroName, QString &topMacro)
{
    QStringList chain;
    return collectCalls(s_customMacros, subMacros, macroName, topMacro, chain);
}

QString MacroCompileTools::InlineExpand(const QString &macroText, QVector<QString> &subMacros,
                                        QMap<int, QString> &headerLines)
{
    if (subMacros.isEmpty()) {
        g_line_offset = 0;
        return macroText;
    }
    QString whole;
    for (int index = subMacros.size() - 1; index >= 0; --index) {
        const QString &name = subMacros.at(index);
        headerLines.insert(splitLines(whole).size(), name);
        whole += QStringLiteral("function __func__%1()\n").arg(index) + s_customMacros.value(name)
                 + QStringLiteral("\nend\n");
    }
    whole += MainStampLine + QLatin1Char('\n') + macroText;

    QString inlined;
    const QStringList lines = splitLines(whole);
    for (int number = 1; number <= lines.size(); ++number) {
        const QString &line = lines.at(number - 1);
        if (line.contains(MainStampLine))
            g_line_offset = number;
        const int callee = subMacros.indexOf(calleeOf(line));
        inlined += callee >= 0 ? QStringLiteral("__func__%1()").arg(callee) : line;
        inlined += QLatin1Char('\n');
    }
    return inlined;
}
