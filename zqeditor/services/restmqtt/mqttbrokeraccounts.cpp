/*
 * Keeps MQTT broker accounts in a JSON file: one object, whose keys each lead to a user, a
 * password and TLS settings. load() turns it into a hash of options, and save() writes an object
 * the caller has built. Both return false on failure and put the reason into error when one is
 * given. save() limits the file to its owner, which is the condition load() sets before it reads.
 */
#include "mqttbrokeraccounts.h"

#include "apppaths.h"
#include "kglobalpath.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Write access counts as well as read access, so a mode of 0620 is refused too. Execute bits are
// not looked at.
constexpr QFileDevice::Permissions OthersMayRead =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

} // namespace

namespace MqttBrokerAccounts {

QString filePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(MQTT_BROKER_ACCOUNTS_FILE);
}

bool load(const QString &path, QHash<QString, MqttBrokerOptions> &accounts, QString *error)
{
    // Cleared before anything can fail, so no earlier account survives a failed load. A missing
    // file is a success with no accounts.
    accounts.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (file.permissions() & OthersMayRead)
        return fail(error, QStringLiteral("%1 holds passwords but others may read it (make it 0600)").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("%1: %2").arg(path, parseError.errorString()));
    const QJsonObject works = document.object();
    for (auto it = works.constBegin(); it != works.constEnd(); ++it) {
        // An entry that is not an object reads as an empty one and is still added, with empty
        // texts and TLS off.
        const QJsonObject account = it.value().toObject();
        MqttBrokerOptions options;
        options.userName = account.value(QStringLiteral("user")).toString();
        options.password = account.value(QStringLiteral("password")).toString();
        options.tls = account.value(QStringLiteral("tls")).toBool();
        options.caFile = account.value(QStringLiteral("caFile")).toString();
        accounts.insert(it.key(), options);
    }
    return true;
}

bool save(const QString &path, const QJsonObject &accounts, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // leaves the former accounts in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // Closed to others before a password is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(error, QStringLiteral("cannot protect %1").arg(path));
    file.write(QJsonDocument(accounts).toJson());
    // commit() also fails after an earlier write error, so the result of write() needs no check of
    // its own.
    return file.commit() || fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace MqttBrokerAccounts
