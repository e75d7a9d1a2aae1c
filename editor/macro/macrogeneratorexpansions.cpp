/*
 * Writes the run-time calls for FG, MMOV, ERRNO and REPORTERR from their argument texts.
 * FunctionExpandLine reaches these functions through expandFunctionTable and puts the returned
 * text in place of the call; an empty text refuses the line. FG also takes its point values from
 * the current project. FG and MMOV hand tags over as quoted references, REPORTERR as a bare id.
 */
#include "hmiapplicationinterface.h"
#include "macrocompiletools.h"
#include "macroexpansionsupport.h"
#include "macrotagdirectory.h"

namespace {

using Tools = MacroCompileTools;
using namespace MacroExpansion;

const QString FunctionGeneratorData = QStringLiteral("function_generator_data");

// A number as written, a tag reference quoted; empty for anything else.
QString tagOrNumber(const QString &text)
{
    if (isNumber(text))
        return text;
    return isTagReference(text) ? quoted(text) : QString();
}

// The values of a group's points, "," between them, up to its first empty point.
QString pointValues(const QString &group)
{
    // The text "1^a,2:@:3^a,4:@::@:5" gives "1,2,3,4": the empty third point ends the list, so the
    // 5 is not reached.
    QStringList values;
    for (QString point : group.split(QStringLiteral(":@:"))) {
        if (point.isEmpty())
            break;
        values << point.replace(QLatin1String("^a,"), QLatin1String(","));
    }
    return values.join(QLatin1Char(','));
}

} // namespace

QString MacroCompileTools::FGExpand(const QStringList &arguments)
{
    bool ok = false;
    const int group = arguments.value(0).toInt(&ok, 10);
    if (!ok)
        return failed(tr("invalid 1st argument: must be constant"));
    // The editor and the fixture builder make their project current; a
    // compile without one finds no function.
    const HMIApplicationInterface *project = HMIApplicationInterface::getCurrentApplication();
    const QStringList groups =
        project ? project->systemVariableStringData(FunctionGeneratorData).split(QStringLiteral("%Q%")) : QStringList();
    // An empty project string still splits into one empty entry, so the size alone does not prove
    // that group 0 exists.
    if (group < 0 || group >= groups.size() || groups.at(group).isEmpty())
        return failed(tr("invalid 1st argument: there is no function"));

    // The values come from project data, not from the macro line, so symbol replacement is run on
    // them here, before tagOrNumber looks for tag references.
    QString values = pointValues(groups.at(group));
    if (SymbolReplaceLine(values) != 0)
        return QString();
    QStringList emitted;
    // A text that is neither number nor tag is left out instead of refusing the instruction.
    for (const QString &value : values.split(QLatin1Char(','))) {
        const QString text = tagOrNumber(value);
        if (!text.isEmpty())
            emitted << text;
    }
    // Only whole numbers and tags pass here: 2.5 is accepted as a point value but refused as one
    // of these.
    const QString ordinals[] = {tr("2nd"), tr("3rd")};
    for (int k = 1; k <= 2; ++k) {
        const QString argument = arguments.value(k);
        if (isIntegerConstant(argument))
            emitted << argument;
        else if (isTagReference(argument))
            emitted << quoted(argument);
        else
            return failed(tr("invalid %1 argument: must be tag or constant").arg(ordinals[k - 1]));
    }
    return QStringLiteral("_FG(") + emitted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString MacroCompileTools::mmovExpandErrorDescription(int k)
{
    QString ordinal;
    if (k == 2)
        ordinal = tr("2nd argument: ");
    else if (k == 3)
        ordinal = tr("3rd argument: ");
    else
        ordinal = tr("%1th argument: ").arg(k);
    return tr("invalid ") + ordinal;
}

QString MacroCompileTools::MmovExpand(const QStringList &arguments)
{
    const int n = arguments.size();
    if (n == 0 || n % 2 != 0)
        return failed(tr("invalid number of argument: must be even and greater than zero"));
    QStringList emitted{tagOrNumber(arguments.first())};
    if (emitted.first().isEmpty())
        return failed(tr("invalid 1st argument: must be tag or constant"));
    // Here k counts from 1, so odd positions are sources and even ones destinations: MMOV(5, A, 7,
    // B), with A and B as tag references, gives _MMOV(5,"A",7,"B").
    for (int k = 2; k <= n; ++k) {
        const QString &argument = arguments.at(k - 1);
        const bool destination = k % 2 == 0;
        const QString text = destination ? (isTagReference(argument) ? quoted(argument) : QString())
                                         : tagOrNumber(argument);
        if (text.isEmpty()) {
            const QString rule = destination ? tr("must be tag") : tr("must be tag or constant");
            return failed(mmovExpandErrorDescription(k) + rule);
        }
        emitted << text;
    }
    return QStringLiteral("_MMOV(") + emitted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString MacroCompileTools::ErrNoExpand(const QStringList &arguments)
{
    // ERRNO may stand without an argument; of several, the first alone is used.
    if (arguments.isEmpty())
        return QStringLiteral("_ERRNO()");
    const QString value = formalizeParam(QStringLiteral("\\d+"), arguments.first());
    if (value.isEmpty())
        return failed(tr("argument must be tag or constant"));
    return QStringLiteral("_ERRNO(%1)").arg(value);
}

QString MacroCompileTools::ReportErrExpand(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return failed(tr("invalid argument"));
    // A negative id means the text is no tag, so it is tested before the directory is asked about
    // it.
    const int id = paramTagId(arguments.first());
    if (id < 0 || !tagDirectory().isInternalMemory(id))
        return failed(tr("argument must be a tag(Internal memory/FRAM)"));
    if (tagDirectory().dataTypeOf(id) != MacroTagDirectory::AsciiType)
        return failed(tr("argument must be a ASCII type tag"));
    return QStringLiteral("_REPORTERR(%1)").arg(id);
}
