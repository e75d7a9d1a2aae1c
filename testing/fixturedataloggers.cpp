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
    using Switch = void (DataLoggerTrigger::*)(int, bool);
    using Value = void (DataLoggerTrigger::*)(int, int);
    struct Setting
    {
        const char *key;
        Switch use;
        Value set;
    };
    static const Setting settings[] = {
        {"tag", &DataLoggerTrigger::setTriggerByTag, &DataLoggerTrigger::setTriggerTag},
        {"interval", &DataLoggerTrigger::setUseInterval, &DataLoggerTrigger::setTriggerInterval},
        {"highPrecision", &DataLoggerTrigger::setUseHighPrecisionInterval,
         &DataLoggerTrigger::setHighPrecisionInterval},
        {"activeTag", &DataLoggerTrigger::setUseActiveBit, &DataLoggerTrigger::setActiveTag},
        {"intervalTag", &DataLoggerTrigger::setUseIntervalTag, &DataLoggerTrigger::setIntervalTag},
        {"backupTag", &DataLoggerTrigger::setEnableBackupTag, &DataLoggerTrigger::setBackupTagID},
        {"clearTag", &DataLoggerTrigger::setEnableClearTag, &DataLoggerTrigger::setClearTagID},
    };
    trigger.addDefaultTrigger(g);
    for (const Setting &setting : settings) {
        if (!description.contains(setting.key))
            continue;
        (trigger.*setting.use)(g, true);
        (trigger.*setting.set)(g, description.value(setting.key).toInt());
    }
    trigger.setTriggerWhenChanged(g, description.value("whenChanged").toBool());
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
