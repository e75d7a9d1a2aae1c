#include "shellprojects.h"

#include "apppaths.h"
#include "packagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ShellProjects {

namespace {

// What the project needs beside compile/ and takes from the application.
const char *const SharedFolders[] = {"drivers", "database"};

} // namespace

PackageInstall::Outcome installPackage(const QString &packagePath)
{
    QString error;
    const std::optional<PackageFile> package = PackageFile::load(packagePath, &error);
    if (!package)
        return {PackageInstall::Status::Damaged, error};
    TarExtraction tar;
    return PackageInstall::install(*package, AppPaths::applicationDir(), PackageInstall::Mode::ReplaceEntries,
                                   PackageInstall::Reach::project(), tar);
}

bool unpackTestProject(const QString &folder, QString *error)
{
    QFile resource(QString::fromLatin1(TestProjectResource));
    if (!resource.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the built-in test project is missing");
        return false;
    }
    const std::optional<PackageFile> package = PackageFile::fromBytes(resource.readAll());
    if (!package) {
        *error = QStringLiteral("the built-in test project is no package");
        return false;
    }
    TarExtraction tar;
    const PackageInstall::Outcome outcome =
        PackageInstall::install(*package, folder, PackageInstall::Mode::ReplaceEntries,
                                PackageInstall::Reach::project(), tar);
    if (!outcome.installed()) {
        *error = outcome.message;
        return false;
    }
    for (const char *name : SharedFolders) {
        const QString shared = AppPaths::filePath(QLatin1String(name));
        const QString link = QDir(folder).filePath(QLatin1String(name));
        if (QFileInfo(shared).isDir() && !QFileInfo::exists(link) && !QFile::link(shared, link)) {
            *error = QStringLiteral("cannot link %1 into the test project").arg(shared);
            return false;
        }
    }
    return true;
}

} // namespace ShellProjects
