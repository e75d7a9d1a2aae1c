#ifndef FIXTURETRIGGERS_H
#define FIXTURETRIGGERS_H

#include <QJsonArray>
#include <QString>

// The fixture description's "triggers" as the compiled project's condition
// triggers (compile/triggers): each with its tag by name, the source type
// ("bit" or "register"), the condition's display text, the value, the
// screens it listens on (0: every screen) and its action:
//
//   "triggers": [{"name": "Level high", "tag": "trigger_level", "source": "register", "condition": ">=",
//                 "value": 50, "screens": [0], "description": "flag it",
//                 "action": [{"processor": "IOAccessorKActionProcessor", "action": "WriteData",
//                             "argument": "001", "parameters": {"AccessTag": 1701, "WriteValue": 1}}]}]
namespace FixtureTriggers {

bool write(const QJsonArray &triggers, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureTriggers

#endif // FIXTURETRIGGERS_H
