/*
 * Picks the live row source for a table control by casting it to the known table classes and
 * asking the service factory for the matching model. Both entry points end in the same lookup, so
 * a single control and a whole screen follow the same rules.
 */
#include "tablelivesources.h"

#include "alarmservice.h"
#include "alarmtablemodels.h"
#include "deviceinformationtablesourcemodel.h"
#include "kalarmtables.h"
#include "kservicetables.h"
#include "securityservice.h"
#include "servicefactory.h"
#include "usersecuritytablesourcemodel.h"

namespace {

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
    return nullptr;
}

} // namespace

bool TableLiveSources::bind(QObject *control)
{
    auto *table = qobject_cast<KTable *>(control);
    KTableModelInterface *source = table ? liveSourceOf(table) : nullptr;
    // Null covers a control that is no table, a table of another class and a service without a
    // model; past this check the table is non-null too.
    if (!source)
        return false;
    table->setSource(source);
    return true;
}

void TableLiveSources::bindAll(const QMap<QString, QObject *> &objects)
{
    // The result is dropped because a screen's other objects are expected to be refused.
    for (QObject *object : objects)
        bind(object);
}
