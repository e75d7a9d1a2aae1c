#ifndef MQTTBROKERACCOUNTS_H
#define MQTTBROKERACCOUNTS_H

#include "mqttbrokeroptions.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// How the MQTT works log in to their brokers: an optional JSON file beside
// the REST and MQTT settings record, one object per work name:
//
//   {"Publish1": {"user": "panel", "password": "secret", "tls": true, "caFile": "/etc/ssl/broker-ca.pem"}}
//
// A work the file does not name logs in anonymously over plain TCP. The file
// holds passwords, so it is only read when nobody but its owner may read it.
namespace MqttBrokerAccounts {

// The file's place in the compiled project.
QString filePath();

// False, with the reason, for a file that is unreadable, malformed or open
// to others; a missing file gives no accounts.
bool load(const QString &path, QHash<QString, MqttBrokerOptions> &accounts, QString *error);
// Writes the file, readable and writable by its owner only.
bool save(const QString &path, const QJsonObject &accounts, QString *error);

} // namespace MqttBrokerAccounts

#endif // MQTTBROKERACCOUNTS_H
