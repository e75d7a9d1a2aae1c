#ifndef FIXTUREDATALOGGERS_H
#define FIXTUREDATALOGGERS_H

#include <QJsonArray>
#include <QString>

// The fixture description's "dataloggers" as the compiled project's
// data-logger groups (compile/datalogger), in their order:
//
//   "dataloggers": [{"id": 1, "name": "Oven", "maxRecords": 500,
//                    "elements": [{"name": "level", "tag": 1, "decimals": 2}],
//                    "backup": {"enabled": true, "byTime": false, "count": 10, "time": "06:00",
//                               "destination": 2, "fileName": "oven", "perDay": true,
//                               "localFolder": "datalog-export"},
//                    "trigger": {"tag": 2, "interval": 1000, "highPrecision": 50, "whenChanged": true,
//                                "activeTag": 3, "intervalTag": 4, "backupTag": 5, "clearTag": 6}}]
//
// Keys left out keep a new group's values. The groups' "trigger" settings
// (each key switches its setting on; intervals in milliseconds) go into
// compile/dataloggertrigger, under the group's position.
namespace FixtureDataLoggers {

bool write(const QJsonArray &groups, const QString &appDir, QString *error);

} // namespace FixtureDataLoggers

#endif // FIXTUREDATALOGGERS_H
