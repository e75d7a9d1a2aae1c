/*
 * Takes macro instruction text apart for the expanders: splits arguments, resolves tags to ids,
 * cuts addresses down to a register prefix and fetches command lists.
 */
#include "macrocompiletools.h"
#include "luahost.h"
#include "macrotagdirectory.h"

#include <QRegExp>

QStringList MacroCompileTools::FunctionParameters(const QString &text)
{
    QStringList arguments;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        // Commas inside parentheses stay in the argument: A,(B,C),D gives A, (B,C) and D. A
        // trailing comma adds no empty argument, while A,,B keeps one.
        if (c == QLatin1Char(',') && depth == 0) {
            arguments.append(current);
            current.clear();
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        current.append(c);
    }
    if (!current.isEmpty())
        arguments.append(current);
    return arguments;
}

int MacroCompileTools::paramTagId(const QString &argument)
{
    return kmacro::argumentToTagid(argument.toLatin1().constData());
}

QString MacroCompileTools::formalizeParam(const QString &pattern, const QString &argument)
{
    if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp).exactMatch(argument))
        return argument;
    if (paramTagId(argument) >= 0)
        return QLatin1Char('"') + argument + QLatin1Char('"');
    // A null string tells the caller that the argument neither matches the pattern nor names a
    // tag.
    return QString();
}

QString MacroCompileTools::addressPrefix(const QString &address)
{
    // 12-D100 gives 12-D and D100 gives D. Without a digit, left(-1) returns the whole address.
    const int dash = address.indexOf(QLatin1Char('-'));
    // The station number in front of the dash belongs to the prefix.
    return address.left(address.indexOf(QRegExp(QStringLiteral("\\d")), qMax(dash, 0)));
}

bool MacroCompileTools::createCmdList(TagSystem *tags, int tagId, int count, QList<CommunicatorCommand> &commands)
{
    return tags && TagDatabaseDirectory(tags).elementCommands(tagId, count, commands);
}
