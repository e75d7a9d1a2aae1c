#include "macrocompiletools.h"

#include <QRegularExpression>

namespace {

int trailingBlanks(const QString &text)
{
    int count = 0;
    while (count < text.size() && text.at(text.size() - 1 - count).isSpace())
        ++count;
    return count;
}

} // namespace

QString MacroCompileTools::formatStringFromLua(const QString &message)
{
    // Lua says which block an open one is, "'end' expected (to close 'if'
    // at line 3) near <eof>", with a line of the inlined text: only what it
    // expected is kept.
    static const QRegularExpression expectedNear(QStringLiteral("expected(?: \\(to close [^)]*\\))? near"));
    const int expected = message.indexOf(expectedNear);
    if (expected >= 0) {
        QString missing = message.left(expected);
        // '<eof>' expected: a surplus "end"; the blanks before "expected" stay.
        if (missing.contains(QLatin1String("<eof>")))
            missing = tr("end of the block should be") + missing.right(trailingBlanks(missing));
        // Lua names the line of the token it stopped at, which is the line
        // to show: no line is added.
        return tr("%1 expected").arg(missing);
    }
    if (message.contains(QLatin1String("syntax error near")))
        return tr("syntax error around content");
    if (message.contains(QLatin1String("a nil value"))) {
        const int first = message.indexOf(QLatin1Char('\''));
        const int last = message.lastIndexOf(QLatin1Char('\''));
        return tr("unknown symbol %1").arg(first < 0 ? QString() : message.mid(first, last - first + 1));
    }
    return QString();
}

void MacroCompileTools::determineErrorSubMacro(const QMap<int, QString> &headerLines)
{
    // The block whose header is the last one above the line holds it.
    auto block = headerLines.lowerBound(g_last_error_line);
    if (block == headerLines.cbegin())
        return;
    --block;
    g_last_error_line = 0;
    g_last_error_msg = tr("Syntax error in sub macro [%1]").arg(block.value());
}

void MacroCompileTools::setErrorFromLua(const QString &luaError)
{
    const QStringList fields = luaError.split(QLatin1Char(':'));
    // An error of no line (the trial run's time limit, no Lua state) says
    // itself what went wrong.
    if (fields.size() < 2) {
        g_last_error_line = 0;
        g_last_error_msg = luaError;
        return;
    }
    g_last_error_line = fields.value(1).toInt();
    // Lua's reason may hold colons itself; the blanks around it are kept
    // where a reason is reworded.
    const QString reason = fields.mid(2).join(QLatin1Char(':'));
    const QString message = formatStringFromLua(reason);
    if (!message.isEmpty())
        g_last_error_msg = message;
    else
        g_last_error_msg = reason.trimmed().isEmpty() ? tr("unexpected symbol") : reason.trimmed();
}

void MacroCompileTools::mapErrorLine(const QMap<int, QString> &headerLines)
{
    if (g_line_offset < g_last_error_line)
        g_last_error_line -= g_line_offset;
    else
        determineErrorSubMacro(headerLines);
}
