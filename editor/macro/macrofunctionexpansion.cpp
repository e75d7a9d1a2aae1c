#include "functionpool.h"
#include "macrocompiletools.h"
#include "mflua.h"

#include <QBuffer>
#include <QDebug>
#include <QVector>

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The catalogue function of that name a call may mean: internal functions
// ("_...") are the compiler's own output and never matched.
const kmacro::MFLua *catalogueFunction(const QList<kmacro::MacroFunction *> &functions, const QString &name)
{
    for (kmacro::MacroFunction *function : functions) {
        const auto *lua = dynamic_cast<const kmacro::MFLua *>(function);
        if (lua && lua->functionType() != kmacro::LuaFuncItem::Internal && lua->name() == name)
            return lua;
    }
    return nullptr;
}

// Where the string literal that opens at `quote` ends: its closing quote,
// or the line's end when it has none (Lua then says what is wrong).
int closingQuote(const QByteArray &line, int quote)
{
    for (int i = quote + 1; i < line.size(); ++i) {
        if (line.at(i) == '\\')
            ++i;
        else if (line.at(i) == line.at(quote))
            return i;
    }
    return line.size();
}

} // namespace

QByteArray MacroCompileTools::FunctionExpand(const QByteArray &source)
{
    if (current_step != 1) {
        qDebug() << "** " << "FunctionExpand" << "should be called after SymbolReplace **";
        return QByteArray();
    }
    current_step = 2;
    QBuffer buffer;
    buffer.setData(source);
    buffer.open(QIODevice::ReadOnly);
    QByteArray expanded("");
    for (int number = 1; !buffer.atEnd(); ++number) {
        QByteArray line = buffer.readLine();
        if (FunctionExpandLine(line) != 0) {
            qDebug() << "expand failed";
            g_last_error_line = number;
            return QByteArray();
        }
        expanded += line;
    }
    return expanded;
}

int MacroCompileTools::FunctionExpandLine(QByteArray &line)
{
    // A comment is no code, whatever it holds; the first "--" starts it, in
    // a string literal too.
    QByteArray comment;
    const int commentStart = line.indexOf("--");
    if (commentStart >= 0) {
        comment = line.mid(commentStart);
        line.truncate(commentStart);
    }
    const QList<kmacro::MacroFunction *> functions = kmacro::FunctionPool::getInstance()->getFunctions();
    // Calls are taken at their ")", so inner calls are expanded before the
    // call whose arguments they are.
    QVector<int> open;
    for (int i = 0; i < line.size(); ++i) {
        // Brackets inside a string literal are text, not calls.
        if (line.at(i) == '\'' || line.at(i) == '"') {
            i = closingQuote(line, i);
            continue;
        }
        if (line.at(i) == '(') {
            open.append(i);
            continue;
        }
        if (line.at(i) != ')')
            continue;
        if (open.isEmpty()) {
            qDebug() << "parenthesis sequence error";
            g_last_error_msg = tr("')' without its '('");
            return -1;
        }
        const int opening = open.takeLast();
        // The name stands between the enclosing "(" (or the line's start) and this one.
        const int prefixStart = open.isEmpty() ? 0 : open.last() + 1;
        if (opening - prefixStart < 2)
            continue;
        int nameEnd = opening;
        while (nameEnd > prefixStart && !isNameCharacter(line.at(nameEnd - 1)))
            --nameEnd;
        int nameStart = nameEnd;
        while (nameStart > prefixStart && isNameCharacter(line.at(nameStart - 1)))
            --nameStart;
        if (nameStart == nameEnd)
            continue;
        const QString name = QString::fromLatin1(line.mid(nameStart, nameEnd - nameStart));
        const kmacro::MFLua *function = catalogueFunction(functions, name);
        if (!function)
            continue;
        const QStringList arguments = FunctionParameters(QString::fromLatin1(line.mid(opening + 1, i - opening - 1)));
        if (function->countParameter() != kmacro::MFLua::AnyCount && function->countParameter() != arguments.size()) {
            g_last_error_msg = tr("Parameter count error: %1 is not displayed, only %2 is visible.")
                                   .arg(function->countParameter())
                                   .arg(arguments.size());
            qDebug() << "parameter count error";
            return -1;
        }
        if (function->functionType() != kmacro::LuaFuncItem::Pseudo)
            continue;
        const ExpandFunction expand = expandFunctionTable().value(name);
        if (!expand) {
            g_last_error_msg = tr("Instruction %1 has no expansion").arg(name);
            return -1;
        }
        const QByteArray expansion = expand(arguments).toLatin1();
        if (expansion.isEmpty())
            return -1;
        line.replace(nameStart, i - nameStart + 1, expansion);
        i = nameStart + expansion.size() - 1;
    }
    line += comment;
    return 0;
}
