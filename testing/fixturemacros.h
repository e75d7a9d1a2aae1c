#ifndef FIXTUREMACROS_H
#define FIXTUREMACROS_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The "macros" of a fixture description, compiled into the project's
// macro files (compile/macros/pool and mapping): each {"name": ..., and
// either "lua": Lua text or array of lines, "trialRun": false to skip the
// trial run (default true), "infoLists": the block descriptions of its block
// functions, an array of arrays (optional); or "text": the macro language
// (tag symbols "#name", sub macros, instructions) as text or array of lines,
// compiled by the editor's macro compiler with the description's tags, its
// function generator points from the setting "function_generator_data" and
// trial runs but for names beginning with "IG", the carry data kept for
// its instructions}, ids in array order.
//
// The screen table (compile/macros/screen) names the macros each screen
// runs: a screen's "openMacro", "loopingMacro" with its "loopingInterval"
// in milliseconds (default 5000) and "closeMacro", by macro name, and the
// project's own in the object "globalMacros" with the same keys.
namespace FixtureMacros {

// The description's "macros"; it gives the text macros their tags, links and settings.
bool write(const QJsonObject &description, const QString &appDir, QString *error);
bool writeScreenTable(const QJsonArray &macros, const QJsonArray &screens, const QJsonObject &globalMacros,
                      const QString &appDir, QString *error);

} // namespace FixtureMacros

#endif // FIXTUREMACROS_H
