#ifndef FIXTURERESTAPI_H
#define FIXTURERESTAPI_H

#include <QJsonObject>
#include <QString>

// The fixture description's "restApi" object as the REST and MQTT settings
// record of the compiled project (compile/restapisetting), with the MQTT
// works' broker logins beside it (compile/mqttbrokers, owner-only) when it
// has "brokers". Keys are the record's field names:
//
//   "restApi": {"enabled": true, "backUpEnabled": false, "backUpPath": "local",
//               "restWorks": [{"name": "Send", "method": "POST", "kind": "Tags", "tagIDs": [1],
//                              "urlTagIDs": [4]}],
//               "mqttWorks": [{"name": "Pub", "role": "Publisher", "topic": "hmi/tags", "port": 1883,
//                              "tagIDs": [1, 3], "hostTagId": 50}],
//               "nicknames": {"1": "counter"},
//               "autoList": [{"workName": "Send", "mode": "Loop", "intervalSeconds": 10}],
//               "brokers": {"Pub": {"user": "panel", "password": "secret"}}}
//
// Fields left out keep the record's defaults; numbers may also be given as
// texts (for "${NAME}" defines).
namespace FixtureRestApi {

bool write(const QJsonObject &description, const QString &appDir, QString *error);

} // namespace FixtureRestApi

#endif // FIXTURERESTAPI_H
