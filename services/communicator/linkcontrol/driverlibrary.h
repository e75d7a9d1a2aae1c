#ifndef DRIVERLIBRARY_H
#define DRIVERLIBRARY_H

#include <QString>

class DriverInterface;

// Driver plug-ins: the libraries "lib<name>" in the application's
// "drivers" folder, each exporting CreateDriver. A project that brings no
// library of that name uses the one installed beside the program. A name
// comes from the project, so it must be a bare name: letters, digits and
// '_' only, which keeps every library inside its folder. Libraries stay
// loaded. A driver the runtime carries built in (BuiltInDrivers) needs no
// library.
namespace DriverLibrary {

// The name of the offline simulation driver, which serves every link
// while the runtime simulates.
inline const QString OfflineDriver = QStringLiteral("offine");

bool isValidName(const QString &name);
// The "drivers" folder of the application, or the application folder when
// there is none.
QString driversFolder();
// The "drivers" folder beside the program, or the program's folder when
// there is none; empty without an application object.
QString programDriversFolder();
// The library path in the application's folder without its suffix; empty
// for a name that is refused.
QString libraryPath(const QString &name);
// A new driver: the built-in one of that name, else one from the library
// in the application's drivers folder, else from the program's; null (with
// the reason in one line in `error`) when the name is refused, no folder
// has the library, or a library has no CreateDriver or it gives nothing.
DriverInterface *create(const QString &name, QString *error = nullptr);

} // namespace DriverLibrary

#endif // DRIVERLIBRARY_H
