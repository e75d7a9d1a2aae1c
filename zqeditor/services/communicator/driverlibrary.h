#ifndef DRIVERLIBRARY_H
#define DRIVERLIBRARY_H

#include <QString>

class DriverInterface;

// Driver plug-ins: the libraries "lib<name>" in the application's
// "drivers" folder, each exporting CreateDriver. A name comes from the
// project, so it must be a bare name: letters, digits and '_' only, which
// keeps every library inside the folder. Libraries stay loaded. A driver
// the runtime carries built in (BuiltInDrivers) needs no library.
namespace DriverLibrary {

// The name of the offline simulation driver, which serves every link
// while the runtime simulates.
inline const QString OfflineDriver = QStringLiteral("offine");

bool isValidName(const QString &name);
// The "drivers" folder of the application, or the application folder when
// there is none.
QString driversFolder();
// The library path without its suffix; empty for a name that is refused.
QString libraryPath(const QString &name);
// A new driver: the built-in one of that name, else one from the library;
// null (with the reason in `error`) when the name is refused, the library
// or its CreateDriver is missing, or CreateDriver gives nothing.
DriverInterface *create(const QString &name, QString *error = nullptr);

} // namespace DriverLibrary

#endif // DRIVERLIBRARY_H
