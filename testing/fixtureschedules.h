#ifndef FIXTURESCHEDULES_H
#define FIXTURESCHEDULES_H

#include <QJsonArray>
#include <QString>

// The fixture description's "schedules" as the compiled project's schedule
// list (compile/schedule), in their order:
//
//   "schedules": [{"name": "Lights", "dateType": 0, "start": "1/127/18/0/0", "end": "1/127/22/0/0",
//                  "powerOn": true, "enableTag": "lights_on", "dynamicTags": ["status", 1301],
//                  "startAction": [...], "endAction": [...]}]
//
// Times in their record text (month/day/hour/minute/second, read after the
// date type, see ScheduleItemTime); an "end" puts the end time in use; a
// list of "dynamicTags" makes the times dynamic; tags by name or id; the
// actions as in fixtureactions.h. Keys left out keep a new item's values.
namespace FixtureSchedules {

bool write(const QJsonArray &schedules, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureSchedules

#endif // FIXTURESCHEDULES_H
