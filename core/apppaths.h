#ifndef APPPATHS_H
#define APPPATHS_H

#include <QString>

// The application folder holds everything the runtime reads and writes:
// the compiled project ("compile"), the address dictionaries ("database"),
// the driver plug-ins ("drivers"), scripts, reserve data and debug logs.
// Every path is taken from here so that tests can run in a folder of their own.
namespace AppPaths {

// The folder of the running executable, unless another one has been set
// (setApplicationDir, or the environment variable HMI_APP_DIR).
QString applicationDir();

// A path below the application folder, e.g. filePath("drivers").
QString filePath(const QString &relative);

// Points applicationDir() at another folder for the whole process, driver
// plug-ins included; an empty path restores the default.
void setApplicationDir(const QString &dir);

} // namespace AppPaths

#endif // APPPATHS_H
