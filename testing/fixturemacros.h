#ifndef FIXTUREMACROS_H
#define FIXTUREMACROS_H

#include <QJsonArray>
#include <QString>

// The "macros" of a fixture description, compiled into the project's
// macro files (compile/macros/pool and mapping) as the macro compiler
// would: each {"name": ..., "lua": text or array of lines, "trialRun":
// false to skip the trial run (default true), "infoLists": the block
// descriptions of its block functions, an array of arrays (optional)}, ids
// in array order.
namespace FixtureMacros {

bool write(const QJsonArray &macros, const QString &appDir, QString *error);

} // namespace FixtureMacros

#endif // FIXTUREMACROS_H
