#ifndef SHELLPROJECTS_H
#define SHELLPROJECTS_H

#include "packageinstall.h"

#include <QString>

// The compiled projects the shell opens besides the application folder's
// own: a package file the operator picks, installed into the application
// folder's compile/ (checked and staged, so a damaged one leaves it as it
// was), and the built-in test project, a package in the program's
// resources unpacked the same way into a folder of its own.
namespace ShellProjects {

constexpr char TestProjectResource[] = ":/firmware/unittest";

PackageInstall::Outcome installPackage(const QString &packagePath);

// Makes `folder` an application folder of the test project, whose driver
// plug-ins and address dictionaries are the application folder's; false,
// with the reason in `error`, when it cannot.
bool unpackTestProject(const QString &folder, QString *error);

} // namespace ShellProjects

#endif // SHELLPROJECTS_H
