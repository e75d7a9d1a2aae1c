#include "fixturedataloggers.h"

#include "dataloggergroup.h"
#include "dataloggerprojectfile.h"
#include "dataloggerservice.h"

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

} // namespace

bool write(const QJsonArray &groups, const QString &appDir, QString *error)
{
    DataLoggerService service;
    for (const QJsonValue &group : groups)
        service.addLogGroug(groupFrom(group.toObject()));
    QString reason;
    if (DataLoggerProjectFile::write(service, QDir(appDir).filePath("compile/datalogger"), &reason))
        return true;
    if (error)
        *error = QStringLiteral("cannot write the data loggers: %1").arg(reason);
    return false;
}

} // namespace FixtureDataLoggers
