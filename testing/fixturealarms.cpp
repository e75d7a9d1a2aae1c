#include "fixturealarms.h"

#include "alarmdefinitionfile.h"
#include "alarmitem.h"

#include <QDir>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace {

I18nString text(const QString &first)
{
    I18nString value;
    value.setString(0, first);
    return value;
}

// The tag an alarm names, from the description's tags: id and whether it is a bit.
bool findTag(const QJsonValue &named, const QJsonArray &tags, int &tagId, bool &isBit)
{
    for (const QJsonValue &value : tags) {
        const QJsonObject tag = value.toObject();
        if (tag.value("name").toString() == named.toString() || (named.isDouble() && tag.value("id") == named)) {
            tagId = tag.value("id").toInt();
            isBit = tag.value("type").toInt() == 0;
            return true;
        }
    }
    return false;
}

} // namespace

namespace FixtureAlarms {

bool write(const QJsonArray &alarms, const QJsonArray &tags, const QString &appDir, QString *error)
{
    std::vector<std::unique_ptr<AlarmItem>> items;
    QList<const AlarmItem *> list;
    for (const QJsonValue &value : alarms) {
        const QJsonObject alarm = value.toObject();
        int tagId = -1;
        bool isBit = false;
        if (!findTag(alarm.value("tag"), tags, tagId, isBit)) {
            if (error)
                *error = QStringLiteral("alarm \"%1\": no tag %2")
                             .arg(alarm.value("name").toString(), alarm.value("tag").toVariant().toString());
            return false;
        }
        const int condition = AlarmTrigger::getConditionIndexBy(alarm.value("condition").toString("set"));
        if (condition < 0) {
            if (error)
                *error = QStringLiteral("alarm \"%1\": no condition \"%2\"")
                             .arg(alarm.value("name").toString(), alarm.value("condition").toString());
            return false;
        }
        auto item = std::make_unique<AlarmItem>();
        const AlarmTrigger trigger(alarm.value("value").toInt(), isBit ? AlarmTrigger::BitSource
                                                                        : AlarmTrigger::RegisterSource,
                                   condition);
        const int screen = alarm.value("screen").toInt(-1);
        item->setProperties(text(alarm.value("description").toString()), QIcon(), text(alarm.value("name").toString()),
                            alarm.value("autoClose").toBool(), trigger, alarm.value("enabled").toBool(true), -1,
                            alarm.value("notify").toInt(), tagId, alarm.value("group").toInt(), screen >= 0, screen,
                            false, alarm.value("buzzer").toBool());
        item->setAlarmId(int(items.size()));
        list.append(item.get());
        items.push_back(std::move(item));
    }
    const QString compile = QDir(appDir).filePath("compile");
    if (!QDir().mkpath(compile)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(compile);
        return false;
    }
    return AlarmDefinitionFile::write(QDir(compile).filePath(AlarmDefinitionFile::fileName()), list, error);
}

} // namespace FixtureAlarms
