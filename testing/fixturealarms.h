#ifndef FIXTUREALARMS_H
#define FIXTUREALARMS_H

#include <QJsonArray>
#include <QString>

// The fixture description's "alarms" array as the project's alarm
// definitions (compile/alarmdefinitions), one alarm per entry, in id order:
//
//   "alarms": [{"name": "Level high", "description": "HR50 above 10", "tag": "alarm_level",
//               "condition": ">", "value": 10, "autoClose": true, "group": 1,
//               "screen": 30, "notify": 2, "buzzer": true, "enabled": true}]
//
// "name" and "description" are texts of the first language, or arrays of
// one text per language of the description's "languages", in their order:
// "name": ["Level high", "Pegel hoch"].
// "tag" is a tag name of "tags" (or a tag id); "condition" one of "=", "!=",
// ">", ">=", "<", "<=", "set", "clear" (default "set"); a bit tag makes a
// bit alarm, any other a register alarm. Fields left out keep the alarm's
// defaults. The alarm service's own settings are project settings, in the
// description's "settings":
//
//   "settings": {"alarm_save_media": "2", "alarm_backup_limit": "500",
//                "alarm_notify_position": "350,10", "alarm_notify_blink": "true",
//                "alarm_operation_access_group": "Operators"}
//
// (save media 0 USB, 1 SD card, 2 the local backup folder, 3 none).
namespace FixtureAlarms {

bool write(const QJsonArray &alarms, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureAlarms

#endif // FIXTUREALARMS_H
