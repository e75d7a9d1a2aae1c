#ifndef FIXTUREMACROS_H
#define FIXTUREMACROS_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The "macros" of a fixture description, compiled into the project's
// macro files (compile/macros/pool and mapping) as the macro compiler
// would: each {"name": ..., "lua": text or array of lines, "trialRun":
// false to skip the trial run (default true), "infoLists": the block
// descriptions of its block functions, an array of arrays (optional)}, ids
// in array order.
//
// The screen table (compile/macros/screen) names the macros each screen
// runs: a screen's "openMacro", "loopingMacro" with its "loopingInterval"
// in milliseconds (default 5000) and "closeMacro", by macro name, and the
// project's own in the object "globalMacros" with the same keys.
namespace FixtureMacros {

bool write(const QJsonArray &macros, const QString &appDir, QString *error);
bool writeScreenTable(const QJsonArray &macros, const QJsonArray &screens, const QJsonObject &globalMacros,
                      const QString &appDir, QString *error);

} // namespace FixtureMacros

#endif // FIXTUREMACROS_H
