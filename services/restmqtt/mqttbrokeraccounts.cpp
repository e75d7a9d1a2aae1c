/*
 * Converts between the JSON file of broker logins and a table of options keyed by work name,
 * leaving the file access to PrivateJsonFile.
 */
#include "mqttbrokeraccounts.h"

#include "apppaths.h"
#include "kglobalpath.h"
#include "privatejsonfile.h"

#include <QDir>

namespace MqttBrokerAccounts {

QString filePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(MQTT_BROKER_ACCOUNTS_FILE);
}

bool load(const QString &path, QHash<QString, MqttBrokerOptions> &accounts, QString *error)
{
    // Emptied before reading, so a failed load leaves no earlier accounts behind.
    accounts.clear();
    QJsonObject works;
    if (!PrivateJsonFile::read(path, works, error))
        return false;
    for (auto it = works.constBegin(); it != works.constEnd(); ++it) {
        // A value that is not an object reads as an empty one. Missing or mistyped members give
        // empty texts and no TLS, and the work still gets its entry.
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
    return PrivateJsonFile::write(path, accounts, error);
}

} // namespace MqttBrokerAccounts
