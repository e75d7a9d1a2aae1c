// The instructions that work on recipes. What can be known at compile time
// is checked here: the tag arguments' kinds and types, the recipe group
// against the project's recipe service, and that the device registers of a
// transfer fit the address range; the transfers' command lists are made
// once and handed to the run-time functions as carry entries.
#include "abstractservicefactory.h"
#include "macrocompiletools.h"
#include "macroexpansionsupport.h"
#include "macrotagdirectory.h"
#include "recipeserviceinterfaceforwidget.h"

#include <QMetaObject>

#include <limits>

QPointer<QObject> MacroCompileTools::recipe;

namespace {

using Tools = MacroCompileTools;
using namespace MacroExpansion;

constexpr int BitType = 0;

// The run-time function's call with these argument texts.
QString call(const char *function, const QStringList &values)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(function), values.join(QStringLiteral(", ")));
}

int integerOf(const QString &text)
{
    return text.toInt(nullptr, 10);
}

// The project's recipe service, looked up in the registry when the compile
// has none yet; false with the message set when the project has none.
bool lookUpRecipeService()
{
    if (!Tools::recipe) {
        AbstractServiceFactory *registry = AbstractServiceFactory::instance();
        RecipeServiceInterfaceForWidget *service = registry ? registry->recipeServiceInterfaceForWidget() : nullptr;
        Tools::recipe = dynamic_cast<QObject *>(service);
    }
    return Tools::recipe || refused(Tools::tr("Recipe service not found"));
}

RecipeServiceInterfaceForWidget *recipeData()
{
    return dynamic_cast<RecipeServiceInterfaceForWidget *>(Tools::recipe.data());
}

int groupCount()
{
    RecipeServiceInterfaceForWidget *recipes = recipeData();
    return recipes ? recipes->getRecipeGroupIDList().size() : 0;
}

// The number of fields of the group at `position`; -1 for no such group.
int fieldCount(int position)
{
    RecipeServiceInterfaceForWidget *recipes = recipeData();
    const QList<int> groups = recipes ? recipes->getRecipeGroupIDList() : QList<int>();
    if (position < 0 || position >= groups.size())
        return -1;
    return recipes->getRecipeFieldDataMapDataCache(groups.at(position)).size();
}

// The group of a transfer: a constant, known now, or a tag read at run time.
struct RecipeGroup
{
    bool known = false;
    int position = 0;
};

bool groupArgument(const QString &argument, RecipeGroup &group)
{
    group.known = isIntegerConstant(argument);
    group.position = group.known ? integerOf(argument) : 0;
    return group.known || Tools::paramTagId(argument) >= 1;
}

// The destination tag and the group of RCP2PLC and RCP2PLCS, arguments 1
// and 2.
bool destinationAndGroup(const QStringList &arguments, int &destination, RecipeGroup &group)
{
    destination = Tools::paramTagId(arguments.value(0));
    if (destination < 0)
        return refused(Tools::tr("Parameter 1 should be a Tag"));
    return groupArgument(arguments.value(1), group) || refused(Tools::tr("Parameter 2 is invalid, please check it"));
}

// The count of a transfer (fields, or recipes of R2PS): a constant of 1 or
// more, as no transfer of nothing is made.
bool countArgument(const QString &argument, int parameter, const QString &notConstant, int &count)
{
    if (!isIntegerConstant(argument))
        return refused(notConstant);
    count = integerOf(argument);
    return count >= 1 || refused(Tools::tr("Parameter %1 should be greater than zero").arg(parameter));
}

// A known group's fields from the first field on (0 when it is given at
// run time), as many as the count says: they must lie in the group, which
// is checked here before the service is asked and before any command is
// made for them, and the service must find one data type among their tags.
bool fieldsOfOneType(int group, const QString &firstFieldArgument, int count)
{
    const int first = isIntegerConstant(firstFieldArgument) ? integerOf(firstFieldArgument) : 0;
    bool consistent = false;
    if (first < 0 || qint64(first) + count > fieldCount(group)
        || !QMetaObject::invokeMethod(Tools::recipe, "isConsistentType", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, consistent), Q_ARG(int, group), Q_ARG(int, first),
                                      Q_ARG(int, count))
        || !consistent)
        return refused(Tools::tr("Different recipe cell data types. Plaease make sure all fields within this group "
                                 "have same data type"));
    return true;
}

bool commandFailure(qint64 length)
{
    return refused(Tools::tr("Can not make command with length %1, please check address boundary").arg(length));
}

// The carry entry of R2P and P2R: the commands over `count` elements of the
// tag for a known group, the count alone otherwise.
bool transferEntry(const RecipeGroup &group, const QString &firstField, int tag, int count, QList<QVariant> &entry)
{
    if (!group.known) {
        entry = {count};
        return true;
    }
    QList<CommunicatorCommand> commands;
    if (!fieldsOfOneType(group.position, firstField, count))
        return false;
    if (!Tools::tagDirectory().elementCommands(tag, count, commands))
        return commandFailure(count);
    entry = Tools::commandListEntry(count, commands);
    return true;
}

// A text tag as argument `parameter`; false with the message set.
bool textTag(const QString &argument, const QString &notTag, const QString &notText, int &id)
{
    id = Tools::paramTagId(argument);
    if (id < 0)
        return refused(notTag);
    return Tools::tagDirectory().dataTypeOf(id) == MacroTagDirectory::AsciiType || refused(notText);
}

// The group constant of RNID and RIDX, a position among the project's groups.
bool groupConstant(const QString &argument, int &group)
{
    if (!isIntegerConstant(argument))
        return refused(Tools::tr("Parameter 1 should be constant"));
    group = integerOf(argument);
    return (group >= 0 && group < groupCount()) || refused(Tools::tr("Invalid recipe group ID "));
}

} // namespace

QString MacroCompileTools::Rcp2plcExpand(const QStringList &arguments)
{
    int destination = -1;
    RecipeGroup group;
    int count = 0;
    QList<QVariant> entry;
    if (!destinationAndGroup(arguments, destination, group)
        || !countArgument(arguments.value(4), 5, tr("Parameter 5 should be constant"), count) || !lookUpRecipeService()
        || !transferEntry(group, arguments.value(3), destination, count, entry))
        return QString();
    return call("_RCP2PLC", {QString::number(destination), arguments.at(1), arguments.value(2), arguments.at(3),
                             QString::number(appendCarryEntry(entry))});
}

QString MacroCompileTools::Plc2rcpExpand(const QStringList &arguments)
{
    RecipeGroup group;
    if (!groupArgument(arguments.value(0), group))
        return failed(tr("Parameter 1 is invalid, please check it"));
    const int source = paramTagId(arguments.value(3));
    if (source < 0)
        return failed(tr("Parameter 4 should be a Tag"));
    int count = 0;
    QList<QVariant> entry;
    if (!countArgument(arguments.value(4), 5, tr("Parameter 5 should be a constant"), count) || !lookUpRecipeService()
        || !transferEntry(group, arguments.value(2), source, count, entry))
        return QString();
    return call("_PLC2RCP", {arguments.at(0), arguments.value(1), arguments.at(2), QString::number(source),
                             QString::number(appendCarryEntry(entry))});
}

QString MacroCompileTools::Rcp2plcsExpand(const QStringList &arguments)
{
    int destination = -1;
    RecipeGroup group;
    int count = 0;
    int recipes = 0;
    if (!destinationAndGroup(arguments, destination, group)
        || !countArgument(arguments.value(4), 5, tr("Parameter 5 should be constant"), count)
        || !countArgument(arguments.value(5), 6, tr("Parameter 6 should be constant"), recipes)
        || !lookUpRecipeService())
        return QString();
    // The count and the number of recipes, then the commands of all the
    // recipes' fields in one run of the destination's registers.
    QList<QVariant> entry{count, recipes};
    if (group.known) {
        const qint64 units = qint64(count) * recipes;
        QList<CommunicatorCommand> commands;
        if (!fieldsOfOneType(group.position, arguments.value(3), count))
            return QString();
        if (units > std::numeric_limits<int>::max() || !tagDirectory().blockCommands(destination, int(units), commands))
            return failed(tr("Can not make command with length %1, please check address boundary").arg(units));
        entry = commandListEntry(count, commands);
        entry.insert(1, recipes);
    }
    return call("_RCP2PLCS", {QString::number(destination), arguments.at(1), arguments.value(2), arguments.at(3),
                              QString::number(appendCarryEntry(entry))});
}

QString MacroCompileTools::restRCPExpand(const QStringList &arguments)
{
    if (!isIntegerConstant(arguments.value(0)))
        return failed(tr("Parameter 1 should be constant"));
    if (!isIntegerConstant(arguments.value(3)))
        return failed(tr("Parameter 4 should be a constant"));
    const int entry = appendCarryEntry({integerOf(arguments.at(3))});
    return call("_RSTR", {QString::number(integerOf(arguments.at(0))), arguments.value(1), arguments.value(2),
                          QString::number(entry)});
}

QString MacroCompileTools::RcpNameidxExpand(const QStringList &arguments)
{
    int group = 0;
    int name = 0;
    if (!lookUpRecipeService() || !groupConstant(arguments.value(0), group)
        || !textTag(arguments.value(1), tr("Parameter 2 should be a Tag"), tr("Parameter 2 should be a ascii data type Tag"),
                    name))
        return QString();
    return call("_RNID", {QString::number(group), QString::number(name)});
}

QString MacroCompileTools::RcpName2plcExpand(const QStringList &arguments)
{
    int name = 0;
    if (!textTag(arguments.value(0), tr("Parameter 1 should be a Tag"), tr("Parameter 1 should be a ascii data type Tag"),
                 name))
        return QString();
    return call("_RCPName2PLC", {QString::number(name), arguments.value(1), arguments.value(2)});
}

QString MacroCompileTools::Plc2RcpNameExpand(const QStringList &arguments)
{
    int name = 0;
    if (!textTag(arguments.value(2), tr("Parameter 3 should be a Tag"), tr("Parameter 3 should be a ascii Tag"), name))
        return QString();
    const int result = paramTagId(arguments.value(3));
    if (result < 0 || tagDirectory().dataTypeOf(result) != BitType)
        return failed(tr("Parameter 4 should be a bit Tag"));
    return call("_PLC2RCPName", {arguments.value(0), arguments.value(1), QString::number(name), QString::number(result)});
}

QString MacroCompileTools::insRCPExpand(const QStringList &arguments)
{
    int name = 0;
    if (!textTag(arguments.value(2), tr("Parameter 3 should be a Tag"), tr("Parameter 3 should be a ascii data type Tag"),
                 name))
        return QString();
    return call("_INSR", {arguments.value(0), arguments.value(1), QString::number(name)});
}

QString MacroCompileTools::delRCPExpand(const QStringList &arguments)
{
    return call("_DELR", arguments);
}

QString MacroCompileTools::RCPCountExpand(const QStringList &arguments)
{
    return call("_RCNT", arguments);
}

QString MacroCompileTools::R2TExpand(const QStringList &arguments)
{
    return call("_R2T", arguments);
}

QString MacroCompileTools::T2RExpand(const QStringList &arguments)
{
    return call("_T2R", arguments);
}

QString MacroCompileTools::RT2RTExpand(const QStringList &arguments)
{
    return call("_RT2RT", arguments);
}

QString MacroCompileTools::R2RExpand(const QStringList &arguments)
{
    if (!isIntegerConstant(arguments.value(2)))
        return failed(tr("Parameter 3 should be constant"));
    return call("_R2R", {arguments.at(0), arguments.at(1), QString::number(integerOf(arguments.at(2)))});
}

QString MacroCompileTools::RcpidxExpand(const QStringList &arguments)
{
    int group = 0;
    if (!lookUpRecipeService() || !groupConstant(arguments.value(0), group))
        return QString();
    if (!isIntegerConstant(arguments.value(1)))
        return failed(tr("Parameter 2 should be constant"));
    const int field = integerOf(arguments.at(1));
    const int source = paramTagId(arguments.value(2));
    if (source < 0)
        return failed(tr("Parameter 3 should be a Tag"));
    const int destination = paramTagId(arguments.value(3));
    if (destination < 0)
        return failed(tr("Parameter 4 should be a Tag"));
    // The field is compared with the source's data: it must be one of the group's.
    if (field < 0 || field >= fieldCount(group))
        return failed(tr("Parameter 2 is not a field of the recipe group"));
    QList<CommunicatorCommand> commands;
    if (!tagDirectory().blockCommands(source, 1, commands))
        return failed(tr("Can not make command with length %1, please check address boundary").arg(1));
    const int entry = appendCarryEntry(commandListEntry(1, commands));
    return call("_RIDX", {QString::number(source), QString::number(group), QString::number(field),
                          QString::number(entry), QString::number(destination)});
}
