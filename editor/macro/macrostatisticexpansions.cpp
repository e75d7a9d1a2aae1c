// The instructions that compute over device data: statistics over a run of
// registers, text and 64-bit comparisons, 64-bit arithmetic, and the pause.
#include "macrocompiletools.h"
#include "macroexpansionsupport.h"
#include "macrotagdirectory.h"

namespace {

using Tools = MacroCompileTools;
using namespace MacroExpansion;

// The answers of dataTypeOf are compared with these two, so they must agree with the type numbers
// the tag directory uses.
constexpr int SignedQWordType = 10;
constexpr int UnsignedQWordType = 11;

bool is64Bit(int id)
{
    // Signed and unsigned both pass; Operate64bitExpand, which needs its operands alike, compares
    // the two types itself.
    const int type = Tools::tagDirectory().dataTypeOf(id);
    return type == SignedQWordType || type == UnsignedQWordType;
}

// MAX, MIN, SUM and MEAN: the addresses of `count` registers from the tag
// on, appended as a carry entry for the run-time function to read.
QString statistic(const char *function, const QStringList &arguments)
{
    const int id = Tools::paramTagId(arguments.value(0));
    if (id < 0)
        return failed(Tools::tr("Parameter 1 should be a Tag"));
    bool ok = false;
    const int count = arguments.value(1).toInt(&ok, 10);
    if (!ok)
        return failed(Tools::tr("Parameter 2 should be constant"));
    // The directory may give fewer commands than asked for: a count of 5 that yields 3 commands is
    // refused, so the run-time function is not handed a shortened run.
    const QList<CommunicatorCommand> commands = Tools::tagDirectory().continuousCommands(id, count);
    if (commands.size() != count)
        return failed(Tools::tr("Tag address range error, expect %1 but only %2 availible")
                          .arg(count)
                          .arg(commands.size()));
    // Over no register there is nothing to compute (a negative count is
    // refused above, as no range holds it).
    if (count == 0)
        return failed(Tools::tr("Parameter 2 should be greater than 0"));
    // Built only after the last check, so a refused instruction leaves no carry entry behind.
    QList<QVariant> addresses;
    for (const CommunicatorCommand &command : commands)
        addresses << command.address;
    // With tag id 7 and entry number 2, MAX becomes _MAX(7, 2); the count is not passed, as the
    // entry holds one address per register.
    return QStringLiteral("_%1(%2, %3)")
        .arg(QLatin1String(function), QString::number(id), QString::number(Tools::appendCarryEntry(addresses)));
}

// Argument k of SCMP: a text tag with a command; its id and its length.
bool textTag(const QString &argument, int k, int &id, int &length)
{
    CommunicatorCommand command;
    id = Tools::paramTagId(argument);
    // The command is fetched for its length, which StrCmpExpand uses as the upper bound of its
    // third argument.
    if (id < 0 || !Tools::tagDirectory().commandOf(id, command))
        return refused(k == 1 ? Tools::tr("Parameter 1 should be a Tag") : Tools::tr("Parameter 2 should be a Tag"));
    if (Tools::tagDirectory().dataTypeOf(id) != MacroTagDirectory::AsciiType)
        return refused(k == 1 ? Tools::tr("Parameter 1 should be a ascii data type Tag")
                              : Tools::tr("Parameter 2 should be a ascii data type Tag"));
    length = command.length;
    return true;
}

QString operate64Bit(const char *function, const QStringList &arguments)
{
    // Operate64bitExpand has already set the message when it answers false, so only the empty text
    // is left to return.
    if (!Tools::Operate64bitExpand(arguments))
        return QString();
    // The first tag goes out as its id, the second operand as written: id 12 and the constant 5
    // give _ADD64Bit(12,5) for ADD64Bit.
    return QStringLiteral("_%1(%2,%3)")
        .arg(QLatin1String(function), QString::number(Tools::paramTagId(arguments.at(0))), arguments.at(1));
}

} // namespace

QString MacroCompileTools::MaxExpand(const QStringList &arguments)
{
    return statistic("MAX", arguments);
}

QString MacroCompileTools::MinExpand(const QStringList &arguments)
{
    return statistic("MIN", arguments);
}

QString MacroCompileTools::SumExpand(const QStringList &arguments)
{
    return statistic("SUM", arguments);
}

QString MacroCompileTools::MeanExpand(const QStringList &arguments)
{
    return statistic("MEAN", arguments);
}

QString MacroCompileTools::StrCmpExpand(const QStringList &arguments)
{
    int first = -1;
    int second = -1;
    int firstLength = 0;
    int secondLength = 0;
    if (!textTag(arguments.value(0), 1, first, firstLength) || !textTag(arguments.value(1), 2, second, secondLength))
        return QString();
    bool ok = false;
    // A minus sign makes toUInt fail, so -1 is refused here and cannot wrap to a huge count.
    const uint bytes = arguments.value(2).toUInt(&ok, 10);
    if (!ok)
        return failed(tr("Parameter 3 should be constant"));
    // The count must fit the shorter text: with lengths 10 and 6, a count of 6 passes and 7 is
    // refused.
    if (bytes > uint(firstLength) || bytes > uint(secondLength))
        return failed(tr("Parameter 3 must equal or less than the length of Parameter 1 and Parameter 2."));
    return QStringLiteral("_SCMP(%1, %2, %3)").arg(first).arg(second).arg(bytes);
}

QString MacroCompileTools::Compare64bitExpand(const QStringList &arguments)
{
    const int id = paramTagId(arguments.value(0));
    if (id < 0)
        return failed(tr("Parameter 1 should be a Tag"));
    if (!is64Bit(id))
        return failed(tr("Parameter 1 should be a 64bit type Tag"));
    // The symbols carry their double quotes because the argument is the Lua string literal as
    // written in the macro; the same symbol in single quotes does not match. The quotes also keep
    // it a literal in the emitted call.
    static const QStringList symbols{QStringLiteral("\">\""), QStringLiteral("\">=\""), QStringLiteral("\"<\""),
                                     QStringLiteral("\"<=\""), QStringLiteral("\"==\"")};
    const QString symbol = arguments.value(1);
    if (!symbols.contains(symbol))
        return failed(tr("Parameter 2 should be one of \">\", \">=\", \"<\", \"<=\" and \"==\""));
    // All three texts are put in by one arg call, so a "%1" inside the third argument is not taken
    // for a place marker.
    return QStringLiteral("_COMPARE64Bit(%1, %2, %3)").arg(QString::number(id), symbol, arguments.value(2));
}

bool MacroCompileTools::Operate64bitExpand(const QStringList &arguments)
{
    const int id = paramTagId(arguments.value(0));
    if (id < 0)
        return refused(tr("Parameter 1 should be a Tag or Interger."));
    if (!is64Bit(id))
        return refused(tr("Parameter 1 should be a 64bit type Tag."));
    const QString operand = arguments.value(1);
    bool constant = false;
    // Only the success flag matters, as the operand is emitted as text: -5 passes here, while 2.5
    // goes on to the tag test.
    operand.toLongLong(&constant, 10);
    if (constant)
        return true;
    const int operandId = paramTagId(operand);
    if (operandId < 0)
        return refused(tr("Parameter 2 should be a Tag or Constant."));
    if (!is64Bit(operandId))
        return refused(tr("Parameter 2 should be a 64bit type Tag or Constant."));
    // Both tags are 64-bit by now, so this refuses mixing a signed one with an unsigned one.
    if (tagDirectory().dataTypeOf(operandId) != tagDirectory().dataTypeOf(id))
        return refused(tr("Parameter 1 and Parameter 2 should be the same."));
    return true;
}

QString MacroCompileTools::ADD64bitExpand(const QStringList &arguments)
{
    return operate64Bit("ADD64Bit", arguments);
}

QString MacroCompileTools::SUBD64bitExpand(const QStringList &arguments)
{
    return operate64Bit("SUB64Bit", arguments);
}

QString MacroCompileTools::MUL64bitExpand(const QStringList &arguments)
{
    return operate64Bit("MUL64Bit", arguments);
}

QString MacroCompileTools::DIV64bitExpand(const QStringList &arguments)
{
    return operate64Bit("DIV64Bit", arguments);
}

QString MacroCompileTools::MOD64bitExpand(const QStringList &arguments)
{
    return operate64Bit("MOD64Bit", arguments);
}

QString MacroCompileTools::DelayExpand(const QStringList &arguments)
{
    // The argument is copied as it stands, so it may be a Lua expression or the expansion of an
    // inner call. The text returned is never empty, so DELAY does not refuse a line here.
    return QStringLiteral("_DELAY(%1)").arg(arguments.value(0));
}
