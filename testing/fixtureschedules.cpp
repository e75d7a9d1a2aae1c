/*
 * Builds one ScheduleItem for each entry of the description and hands the finished list to
 * ScheduleProjectFile in a single call. Tag names are resolved through FixtureTags and action
 * lists through FixtureActions on the way. Nothing is written before the whole list is built, so
 * an unknown tag ends the run with the schedule file untouched.
 */
#include "fixtureschedules.h"

#include "fixtureactions.h"
#include "fixturetags.h"
#include "scheduleprojectfile.h"

#include <QDir>
#include <QJsonObject>

namespace FixtureSchedules {

namespace {

// Stores -1 in id when the lookup fails. The message quotes the item's name, so the name has to be
// set before this is called.
bool resolveTag(const QJsonValue &named, const QJsonArray &tags, const ScheduleItem &item, int &id, QString *error)
{
    id = FixtureTags::idOf(named, tags);
    if (id < 0 && error)
        *error = QStringLiteral("schedule \"%1\": no tag %2").arg(item.name(), named.toVariant().toString());
    return id >= 0;
}

ScheduleItemTime timeOf(const QJsonValue &text)
{
    ScheduleItemTime time;
    time.fromString(text.toString());
    return time;
}

} // namespace

bool write(const QJsonArray &schedules, const QJsonArray &tags, const QString &appDir, QString *error)
{
    QList<ScheduleItem> items;
    for (const QJsonValue &value : schedules) {
        const QJsonObject description = value.toObject();
        ScheduleItem item;
        item.setName(description.value("name").toString());
        // The item's own date type is the fallback for a missing key. It is set before the times
        // because their text is read according to it.
        item.setDateType(description.value("dateType").toInt(item.dateType()));
        if (description.contains("start"))
            item.setStartTime(timeOf(description.value("start")));
        if (description.contains("end")) {
            item.setEndTime(timeOf(description.value("end")));
            item.setUseEndTime(true);
        }
        item.setAutoRunPowerOn(description.value("powerOn").toBool());
        item.setStartAction(FixtureActions::action(description.value("startAction").toArray()));
        item.setEndAction(FixtureActions::action(description.value("endAction").toArray()));
        if (description.contains("enableTag")) {
            int enableTag = -1;
            if (!resolveTag(description.value("enableTag"), tags, item, enableTag, error))
                return false;
            item.setEnableBitTag(enableTag);
        }
        const QJsonArray dynamicTags = description.value("dynamicTags").toArray();
        if (!dynamicTags.isEmpty()) {
            QList<int> ids;
            for (const QJsonValue &tag : dynamicTags) {
                // A slot is appended first and then filled in place through the reference from
                // last(). With tags of ids 7 and 1301 the list goes from {-1} to {7}, then {7, -1}
                // and {7, 1301}.
                ids << -1;
                if (!resolveTag(tag, tags, item, ids.last(), error))
                    return false;
            }
            ScheduleTags dynamic;
            dynamic.setTags(ids);
            item.setDynamicTags(dynamic);
            item.setDynamic(true);
        }
        items << item;
    }
    QString reason;
    if (ScheduleProjectFile::write(items, QDir(appDir).filePath("compile/schedule"), &reason))
        return true;
    if (error)
        *error = QStringLiteral("cannot write the schedules: %1").arg(reason);
    return false;
}

} // namespace FixtureSchedules
