/*
 * Converts the alarms of a fixture description into AlarmItem objects and hands them to
 * AlarmDefinitionFile. Each alarm's tag is looked up by findTag(), which also decides between a
 * bit and a register trigger. The first unknown tag or condition ends the run with a message,
 * before the directory or the file is touched.
 */
#include "fixturealarms.h"

#include "alarmdefinitionfile.h"
#include "alarmitem.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace {

// A text of the first language, or an array of one text per language in
// the order of the description's "languages".
I18nString text(const QJsonValue &given)
{
    I18nString value;
    if (given.isArray()) {
        const QJsonArray texts = given.toArray();
        // The position in the array is the language index, so the order of the texts matters.
        for (int language = 0; language < texts.size(); ++language)
            value.setString(language, texts.at(language).toString());
    } else {
        value.setString(0, given.toString());
    }
    return value;
}

// The alarm's first name, for the builder's messages.
QString nameOf(const QJsonObject &alarm)
{
    const QJsonValue name = alarm.value("name");
    return name.isArray() ? name.toArray().first().toString() : name.toString();
}

// The tag an alarm names, from the description's tags: id and whether it is a bit.
bool findTag(const QJsonValue &named, const QJsonArray &tags, int &tagId, bool &isBit)
{
    // The first match wins. The outputs are set only on success.
    for (const QJsonValue &value : tags) {
        const QJsonObject tag = value.toObject();
        // An id matches only when given as a JSON number: 5 finds the tag with id 5, "5" a tag of
        // that name.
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
    // `items` owns the alarms, `list` holds plain pointers to them. Each alarm has its own heap
    // allocation, so the pointers stay valid when the vector grows.
    std::vector<std::unique_ptr<AlarmItem>> items;
    QList<const AlarmItem *> list;
    for (const QJsonValue &value : alarms) {
        const QJsonObject alarm = value.toObject();
        int tagId = -1;
        bool isBit = false;
        if (!findTag(alarm.value("tag"), tags, tagId, isBit)) {
            // `error` may be null; the result is the same without the message.
            if (error)
                *error = QStringLiteral("alarm \"%1\": no tag %2")
                             .arg(nameOf(alarm), alarm.value("tag").toVariant().toString());
            return false;
        }
        // A missing condition becomes "set"; a negative index means that the name is unknown.
        const int condition = AlarmTrigger::getConditionIndexBy(alarm.value("condition").toString("set"));
        if (condition < 0) {
            if (error)
                *error = QStringLiteral("alarm \"%1\": no condition \"%2\"")
                             .arg(nameOf(alarm), alarm.value("condition").toString());
            return false;
        }
        auto item = std::make_unique<AlarmItem>();
        const AlarmTrigger trigger(alarm.value("value").toInt(), isBit ? AlarmTrigger::BitSource
                                                                        : AlarmTrigger::RegisterSource,
                                   condition);
        // -1 stands for no screen. Screen 0 is a real one, so the flag passed below tests for >=
        // 0.
        const int screen = alarm.value("screen").toInt(-1);
        item->setProperties(text(alarm.value("description")), QIcon(), text(alarm.value("name")),
                            alarm.value("autoClose").toBool(), trigger, alarm.value("enabled").toBool(true), -1,
                            alarm.value("notify").toInt(), tagId, alarm.value("group").toInt(), screen >= 0, screen,
                            false, alarm.value("buzzer").toBool());
        // Ids are the positions in the array, 0 for the first alarm; the size must be read before
        // the item is added.
        item->setAlarmId(int(items.size()));
        // Must come before the move below, which leaves `item` empty.
        list.append(item.get());
        items.push_back(std::move(item));
    }
    const QString compile = QDir(appDir).filePath("compile");
    // Also succeeds when the directory is already there.
    if (!QDir().mkpath(compile)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(compile);
        return false;
    }
    return AlarmDefinitionFile::write(QDir(compile).filePath(AlarmDefinitionFile::fileName()), list, error);
}

} // namespace FixtureAlarms
