#include "macrocompiletools.h"
#include "macrotagdirectory.h"

#include <initializer_list>

namespace {

using Tools = MacroCompileTools;

// What an argument of a COM port instruction may be. All but Buffer take a
// tag too, whose value the run-time function reads; a buffer is an
// internal-memory tag, handed on by its id.
enum class Rule { Port, Count, Number, LineType, Speed, Framing, Buffer };

QString patternOf(Rule rule)
{
    switch (rule) {
    case Rule::Port:
        return QStringLiteral("0*(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]\\d?)");
    case Rule::Count:
        return QStringLiteral("0*[1-9]\\d*");
    case Rule::Number:
        return QStringLiteral("\\d+");
    case Rule::LineType:
        return QStringLiteral("[012]");
    case Rule::Speed:
        return QStringLiteral("(187500|115200|57600|38400|28800|19200|9600|4800)");
    case Rule::Framing:
        return QStringLiteral("'[neo][78][12]'");
    case Rule::Buffer:
        break;
    }
    return QString();
}

// The argument as the run-time call takes it; empty when it breaks its rule.
QString applied(Rule rule, const QString &argument)
{
    if (rule != Rule::Buffer)
        return Tools::formalizeParam(patternOf(rule), argument);
    const int id = Tools::paramTagId(argument);
    return id >= 0 && Tools::tagDirectory().isInternalMemory(id) ? QString::number(id) : QString();
}

// How a wrong argument count is worded: COMCINQUE says less.
enum class CountMessage { NumberOfArguments, Argument };

QString expand(const char *function, const QStringList &arguments, std::initializer_list<Rule> rules,
               CountMessage countMessage = CountMessage::NumberOfArguments)
{
    if (arguments.size() != int(rules.size())) {
        Tools::g_last_error_msg = countMessage == CountMessage::Argument ? Tools::tr("invalid argument")
                                                                           : Tools::tr("invalid number of argument");
        return QString();
    }
    QStringList emitted;
    int k = 0;
    for (const Rule rule : rules) {
        ++k;
        const QString text = applied(rule, arguments.at(k - 1));
        if (text.isEmpty()) {
            if (rule == Rule::Buffer)
                Tools::g_last_error_msg = Tools::tr("argument#%1 must be a tag(Internal memory/FRAM)").arg(k);
            else if (rules.size() == 1)
                Tools::g_last_error_msg = Tools::tr("invalid argument");
            else
                Tools::g_last_error_msg = Tools::tr("invalid argument#%1").arg(k);
            return QString();
        }
        emitted << text;
    }
    return QStringLiteral("_%1(%2)").arg(QLatin1String(function), emitted.join(QLatin1Char(',')));
}

} // namespace

QString MacroCompileTools::ComOpenExpand(const QStringList &arguments)
{
    return expand("COMOPEN", arguments, {Rule::Port});
}

QString MacroCompileTools::ComCloseExpand(const QStringList &arguments)
{
    return expand("COMCLOSE", arguments, {Rule::Port});
}

QString MacroCompileTools::ComClrExpand(const QStringList &arguments)
{
    return expand("COMCLR", arguments, {Rule::Port});
}

QString MacroCompileTools::ComErrExpand(const QStringList &arguments)
{
    return expand("COMERR", arguments, {Rule::Port});
}

QString MacroCompileTools::ComCInQue(const QStringList &arguments)
{
    return expand("COMCINQUE", arguments, {Rule::Port}, CountMessage::Argument);
}

QString MacroCompileTools::ComToExpand(const QStringList &arguments)
{
    return expand("COMTO", arguments, {Rule::Port, Rule::Number});
}

QString MacroCompileTools::ComWrExpand(const QStringList &arguments)
{
    return expand("COMWR", arguments, {Rule::Port, Rule::Buffer, Rule::Count});
}

QString MacroCompileTools::ComRdExpand(const QStringList &arguments)
{
    return expand("COMRD", arguments, {Rule::Port, Rule::Buffer, Rule::Count});
}

QString MacroCompileTools::ComWr2Expand(const QStringList &arguments)
{
    return expand("COMWR2", arguments, {Rule::Port, Rule::Buffer, Rule::Number, Rule::Count});
}

QString MacroCompileTools::ComRd2Expand(const QStringList &arguments)
{
    return expand("COMRD2", arguments, {Rule::Port, Rule::Buffer, Rule::Number, Rule::Count});
}

QString MacroCompileTools::ComRd3Expand(const QStringList &arguments)
{
    return expand("COMRD3", arguments, {Rule::Port, Rule::Buffer, Rule::Count, Rule::Buffer, Rule::Count});
}

QString MacroCompileTools::ComCfgExpand(const QStringList &arguments)
{
    return expand("COMCFG", arguments, {Rule::Port, Rule::LineType, Rule::Speed, Rule::Framing});
}
