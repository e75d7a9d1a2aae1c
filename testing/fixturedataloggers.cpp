#include "fixturedataloggers.h"

#include "dataloggergroup.h"
#include "dataloggerprojectfile.h"
#include "dataloggerservice.h"
#include "dataloggertrigger.h"
#include "dataloggertriggerfile.h"

#include <QDir>
#include <QJsonObject>

namespace FixtureDataLoggers {

namespace {

DataLoggerGroup groupFrom(const QJsonObject &description)
{
    DataLoggerGroup group;
    group.setId(description.value("id").toInt(group.id()));
    group.setLogName(description.value("name").toString());
    group.setMaxRecords(description.value("maxRecords").toInt());
    for (const QJsonValue &value : description.value("elements").toArray()) {
        const QJsonObject element = value.toObject();
        group.addElements(I18nString(element.value("name").toString()), element.value("tag").toInt(-1));
        group.setDecimalPlace(group.elementCount() - 1, element.value("decimals").toInt());
    }
    const QJsonObject backup = description.value("backup").toObject();
    DataLoggerBackupInfo info = group.getBackupInfo();
    info.backupEnabled = backup.value("enabled").toBool(info.backupEnabled);
    info.backupByTime = backup.value("byTime").toBool(info.backupByTime);
    info.backupCount = backup.value("count").toInt(info.backupCount);
    info.backupTime = QTime::fromString(backup.value("time").toString("00:00"), "hh:mm");
    info.backupDestination = backup.value("destination").toInt(info.backupDestination);
    info.backupFileName = backup.value("fileName").toString(info.backupFileName);
    info.backupFilePerDay = backup.value("perDay").toBool(info.backupFilePerDay);
    group.setBackupInfo(info);
    group.setLocalBackupFolder(backup.value("localFolder").toString());
    return group;
}

void addTrigger(DataLoggerTrigger &trigger, int g, const QJsonObject &description)
{
    trigger.addDefaultTrigger(g);
    if (description.contains("tag")) {
        trigger.setTriggerByTag(g, true);
        trigger.setTriggerTag(g, description.value("tag").toInt());
    }
    if (description.contains("interval")) {
        trigger.setUseInterval(g, true);
        trigger.setTriggerInterval(g, description.value("interval").toInt());
    }
    if (description.contains("highPrecision")) {
        trigger.setUseHighPrecisionInterval(g, true);
        trigger.setHighPrecisionInterval(g, description.value("highPrecision").toInt());
    }
    trigger.setTriggerWhenChanged(g, description.value("whenChanged").toBool());
    if (description.contains("activeTag")) {
        trigger.setUseActiveBit(g, true);
        trigger.setActiveTag(g, description.value("activeTag").toInt());
    }
    if (description.contains("intervalTag")) {
        trigger.setUseIntervalTag(g, true);
        trigger.setIntervalTag(g, description.value("intervalTag").toInt());
    }
    if (description.contains("backupTag")) {
        trigger.setEnableBackupTag(g, true);
        trigger.setBackupTagID(g, description.value("backupTag").toInt());
    }
    if (description.contains("clearTag")) {
        trigger.setEnableClearTag(g, true);
        trigger.setClearTagID(g, description.value("clearTag").toInt());
    }
}

} // namespace

bool write(const QJsonArray &groups, const QString &appDir, QString *error)
{
    DataLoggerService service;
    DataLoggerTrigger trigger;
    bool triggered = false;
    for (int g = 0; g < groups.size(); ++g) {
        const QJsonObject group = groups.at(g).toObject();
        service.addLogGroug(groupFrom(group));
        if (group.contains("trigger")) {
            addTrigger(trigger, g, group.value("trigger").toObject());
            triggered = true;
        }
    }
    const QDir compile(QDir(appDir).filePath("compile"));
    QString reason;
    if (DataLoggerProjectFile::write(service, compile.filePath("datalogger"), &reason)
        && (!triggered || DataLoggerTriggerFile::write(trigger, compile.filePath("dataloggertrigger"), &reason)))
        return true;
    if (error)
        *error = QStringLiteral("cannot write the data loggers: %1").arg(reason);
    return false;
}

} // namespace FixtureDataLoggers
