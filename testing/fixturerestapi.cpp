/*
 * Translates the REST and MQTT part of a description into a RestApiSetting and saves it, together
 * with the broker accounts, in the compile folder. Small readers fetch one key each with a
 * fallback, the functions for works and automatic entries build on them, and settingOf gathers the
 * results. The fallbacks come from default-constructed objects, so a key left out keeps the
 * default of its class.
 */
#include "fixturerestapi.h"

#include "kglobalpath.h"
#include "mqttbrokeraccounts.h"
#include "restapisetting.h"
#include "restapisettingfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QVariant>

namespace {

// Goes through QVariant so that a number written as text counts too: "12" gives 12, which a
// "${NAME}" replacement needs as it yields text. Only an absent key takes the fallback; text that
// is no number gives 0.
int number(const QJsonObject &object, const char *key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() ? fallback : value.toVariant().toInt();
}

// A missing key gives an empty list. An element that is no number becomes 0 and keeps its place.
QList<int> numbers(const QJsonObject &object, const char *key)
{
    QList<int> list;
    for (const QJsonValue &value : object.value(QLatin1String(key)).toArray())
        list << value.toVariant().toInt();
    return list;
}

// A value that is not a string takes the fallback, just like a missing one.
QString text(const QJsonObject &object, const char *key, const QString &fallback = QString())
{
    return object.value(QLatin1String(key)).toString(fallback);
}

// Unlike number(), this converts nothing: the text "true" or the number 1 gives the fallback.
bool flag(const QJsonObject &object, const char *key, bool fallback)
{
    return object.value(QLatin1String(key)).toBool(fallback);
}

RestWork restWorkOf(const QJsonObject &object)
{
    RestWork work;
    work.name = text(object, "name");
    work.method = text(object, "method");
    work.kind = text(object, "kind");
    work.tagIDs = numbers(object, "tagIDs");
    // Passing the field's own value as fallback keeps the struct's default without repeating it
    // here.
    work.startTimeTagId = number(object, "startTimeTagId", work.startTimeTagId);
    work.endTimeTagId = number(object, "endTimeTagId", work.endTimeTagId);
    work.urlTagIDs = numbers(object, "urlTagIDs");
    return work;
}

MqttWork mqttWorkOf(const QJsonObject &object)
{
    MqttWork work;
    work.name = text(object, "name");
    work.role = text(object, "role");
    work.topic = text(object, "topic");
    work.port = number(object, "port", work.port);
    work.tagIDs = numbers(object, "tagIDs");
    work.hostTagId = number(object, "hostTagId", work.hostTagId);
    return work;
}

RestAuto restAutoOf(const QJsonObject &object)
{
    RestAuto entry;
    entry.workName = text(object, "workName");
    entry.mode = text(object, "mode");
    entry.triggerTagId = number(object, "triggerTagId", entry.triggerTagId);
    entry.intervalSeconds = number(object, "intervalSeconds", entry.intervalSeconds);
    return entry;
}

// Applies elementOf to each entry in order. An entry that is no object is read as an empty one, so
// it yields an element with defaults rather than being dropped.
template<typename Element>
QList<Element> listOf(const QJsonObject &description, const char *key, Element (*elementOf)(const QJsonObject &))
{
    QList<Element> list;
    for (const QJsonValue &value : description.value(QLatin1String(key)).toArray())
        list << elementOf(value.toObject());
    return list;
}

RestApiSetting settingOf(const QJsonObject &description)
{
    RestApiSetting setting;
    setting.setEnabled(flag(description, "enabled", setting.isEnabled()));
    setting.setBackUpEnabled(flag(description, "backUpEnabled", setting.getBackUpEnabled()));
    setting.setBackUpIsFixed(flag(description, "backUpIsFixed", setting.getBackUpIsFixed()));
    setting.setBackUpDays(number(description, "backUpDays", setting.getBackUpDays()));
    setting.setBackUpTagId(number(description, "backUpTagId", setting.getBackUpTagId()));
    setting.setBackUpPath(text(description, "backUpPath", setting.getBackUpPath()));
    setting.setRestWorks(listOf(description, "restWorks", &restWorkOf));
    setting.setMqttWorks(listOf(description, "mqttWorks", &mqttWorkOf));
    setting.setAutoList(listOf(description, "autoList", &restAutoOf));
    QHash<int, QString> nicknames;
    const QJsonObject nicknameObject = description.value("nicknames").toObject();
    // JSON keys are text, so the integer key is parsed from it: "12" becomes 12, and a key that is
    // no number becomes 0.
    for (auto it = nicknameObject.constBegin(); it != nicknameObject.constEnd(); ++it)
        nicknames.insert(it.key().toInt(), it.value().toString());
    setting.setNicknameList(nicknames);
    return setting;
}

} // namespace

namespace FixtureRestApi {

// Writes the settings first; if that fails, the accounts file stays as it was.
bool write(const QJsonObject &description, const QString &appDir, QString *error)
{
    const QDir compile(QDir(appDir).filePath(COMPILE_PATH));
    if (!RestApiSettingFile::write(compile.filePath(REST_API_SETTINGS_FILE), settingOf(description), error))
        return false;
    const QString accounts = compile.filePath(MQTT_BROKER_ACCOUNTS_FILE);
    // Without "brokers", an accounts file left by an earlier build is removed so that it does not
    // carry over into this project. Having none to remove is a success. An empty "brokers" object
    // still goes to save().
    if (!description.contains("brokers"))
        return !QFile::exists(accounts) || QFile::remove(accounts);
    return MqttBrokerAccounts::save(accounts, description.value("brokers").toObject(), error);
}

} // namespace FixtureRestApi
