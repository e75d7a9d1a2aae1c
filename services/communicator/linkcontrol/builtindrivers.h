#ifndef BUILTINDRIVERS_H
#define BUILTINDRIVERS_H

#include <QString>
#include <QStringList>

#include <functional>

class DriverInterface;

// Drivers compiled into the runtime itself, under the library name a link
// names (the name their plug-in has). Link control asks here before it
// looks for a plug-in file, so a panel without the file still has the
// driver; nothing is exported, so the runtime library is no plug-in. The
// runtime's own drivers are there from the first call; a host may add more
// at start-up. Safe to use from any thread.
namespace BuiltInDrivers {

using Factory = std::function<DriverInterface *()>;

// A new driver that the caller owns; null for a name that is not built in.
DriverInterface *create(const QString &name);
bool contains(const QString &name);
// Ascending.
QStringList names();
// Replaces a factory of the same name.
void add(const QString &name, const Factory &factory);

} // namespace BuiltInDrivers

#endif // BUILTINDRIVERS_H
