/*
 * Gives table controls the live row models of their services, which it finds through the
 * ServiceFactory singleton. bind() takes the data-log table first, because that one needs a
 * factory besides its model, and sends other tables through a chain of casts. A control for which
 * no model is found is left untouched and answered with false. Recipe models come from a
 * process-wide function that has to be set before recipe tables are bound.
 */
#include "tablelivesources.h"

#include "alarmservice.h"
#include "alarmtablemodels.h"
#include "dataloggertablemodel.h"
#include "dataloggertablemodelfactory.h"
#include "deviceinformationtablesourcemodel.h"
#include "kalarmtables.h"
#include "kdatalogtable.h"
#include "kservicetables.h"
#include "securityservice.h"
#include "servicefactory.h"
#include "usersecuritytablesourcemodel.h"

namespace {

// A function-local static is built on first use, so access does not depend on the initialisation
// order of other static objects.
std::function<KTableModelInterface *(int)> &recipeTableModels()
{
    static std::function<KTableModelInterface *(int)> models;
    return models;
}

KTableModelInterface *liveSourceOf(KTable *table)
{
    ServiceFactory *registry = ServiceFactory::instance();
    if (qobject_cast<KAlarmTable *>(table))
        return registry->alarmService();
    if (qobject_cast<KAlarmHistoryTable *>(table))
        return registry->alarmService()->historyModel();
    if (qobject_cast<KCurrentAlarmTable *>(table))
        return registry->alarmService()->currentModel();
    if (qobject_cast<KDeviceInformationTable *>(table))
        return registry->deviceInformationModel();
    if (qobject_cast<KUserSecurityTable *>(table))
        return registry->securityService()->getUserSecurityTableSourceModel();
    // Calling an empty std::function throws, so it is tested first and null stands for no model.
    if (auto *recipe = qobject_cast<KRecipeTable *>(table))
        return recipeTableModels() ? recipeTableModels()(recipe->recipeID()) : nullptr;
    return nullptr;
}

// The data-log table shows its group's model and switches groups through
// the factory.
bool bindDatalogTable(KDatalogTable *table)
{
    DataloggerTableModelFactory *factory = ServiceFactory::instance()->dataloggerTableModelFactory();
    DataloggerTableModel *model = factory ? factory->getModel(table->groupID()) : nullptr;
    if (!model)
        return false;
    table->setSource(model);
    table->setDataloggerTableModelFactory(factory);
    return true;
}

} // namespace

bool TableLiveSources::bind(QObject *control)
{
    if (auto *log = qobject_cast<KDatalogTable *>(control))
        return bindDatalogTable(log);
    auto *table = qobject_cast<KTable *>(control);
    KTableModelInterface *source = table ? liveSourceOf(table) : nullptr;
    if (!source)
        return false;
    table->setSource(source);
    return true;
}

void TableLiveSources::bindAll(const QMap<QString, QObject *> &objects)
{
    for (QObject *object : objects)
        bind(object);
}

void TableLiveSources::setRecipeTableModels(std::function<KTableModelInterface *(int group)> models)
{
    // Tables bound earlier keep their source; the new function counts from the next bind() on.
    recipeTableModels() = std::move(models);
}
