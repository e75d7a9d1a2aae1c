#include "driverlibrary.h"

#include "apppaths.h"
#include "builtindrivers.h"
#include "driverplugin.h"
#include "kglobalpath.h"
#include "recipemacrosource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

namespace DriverLibrary {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString folderOrItsDrivers(const QString &folder)
{
    const QDir drivers(QDir(folder).filePath(DRIVERS_PATH));
    return drivers.exists() ? drivers.absolutePath() : QDir(folder).absolutePath();
}

// The application's folder first: a project may bring its own drivers.
QStringList searchFolders()
{
    QStringList folders{driversFolder()};
    const QString program = programDriversFolder();
    if (!program.isEmpty() && !folders.contains(program))
        folders << program;
    return folders;
}

QString pathIn(const QString &folder, const QString &name)
{
    return QDir::cleanPath(folder + QDir::separator() + QStringLiteral("lib") + name);
}

QString fileNameOf(const QString &name)
{
    return QStringLiteral("lib%1.so").arg(name);
}

DriverInterface *createFrom(QLibrary &library, QString *error)
{
    const auto createDriver = reinterpret_cast<CreateDriverFunction>(library.resolve("CreateDriver"));
    if (!createDriver) {
        setError(error, library.errorString());
        return nullptr;
    }
    // A plug-in with its own copy of the recipe hook asks the runtime's.
    const auto shareRecipes =
        reinterpret_cast<SetRecipeMacroSourceFunction>(library.resolve(RecipeMacroSourceExport));
    if (shareRecipes)
        shareRecipes(RecipeMacroSource::forwarder());
    DriverInterface *driver = createDriver();
    if (!driver)
        setError(error, QStringLiteral("CreateDriver of %1 gave no driver").arg(library.fileName()));
    return driver;
}

} // namespace

bool isValidName(const QString &name)
{
    static const QRegularExpression bareName(QStringLiteral("\\A[A-Za-z0-9_]+\\z"));
    return bareName.match(name).hasMatch();
}

QString driversFolder()
{
    return folderOrItsDrivers(AppPaths::applicationDir());
}

QString programDriversFolder()
{
    if (!QCoreApplication::instance())
        return QString();
    return folderOrItsDrivers(QCoreApplication::applicationDirPath());
}

QString libraryPath(const QString &name)
{
    if (!isValidName(name))
        return QString();
    const QString folder = driversFolder();
    const QString path = pathIn(folder, name);
    // A bare name cannot leave the folder; the check keeps it that way.
    if (QFileInfo(path).absolutePath() != folder)
        return QString();
    return path;
}

DriverInterface *create(const QString &name, QString *error)
{
    if (DriverInterface *builtIn = BuiltInDrivers::create(name))
        return builtIn;
    if (libraryPath(name).isEmpty()) {
        setError(error, QStringLiteral("\"%1\" is not a bare library name").arg(name));
        return nullptr;
    }
    const QStringList folders = searchFolders();
    QString firstFailure;
    for (const QString &folder : folders) {
        QLibrary library(pathIn(folder, name));
        QString failure;
        if (DriverInterface *driver = createFrom(library, &failure))
            return driver;
        // Only a library that is there but unusable has more to say.
        if (firstFailure.isEmpty() && QFileInfo::exists(QDir(folder).filePath(fileNameOf(name))))
            firstFailure = failure;
    }
    if (firstFailure.isEmpty()) {
        QStringList shown;
        for (const QString &folder : folders)
            shown << QDir::toNativeSeparators(folder);
        firstFailure = QStringLiteral("driver library %1 not found in %2").arg(fileNameOf(name), shown.join(" nor in "));
    }
    setError(error, firstFailure);
    return nullptr;
}

} // namespace DriverLibrary
