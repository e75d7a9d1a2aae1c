#include "driverlibrary.h"

#include "apppaths.h"
#include "builtindrivers.h"
#include "driverplugin.h"
#include "kglobalpath.h"
#include "recipemacrosource.h"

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

} // namespace

bool isValidName(const QString &name)
{
    static const QRegularExpression bareName(QStringLiteral("\\A[A-Za-z0-9_]+\\z"));
    return bareName.match(name).hasMatch();
}

QString driversFolder()
{
    const QString drivers = AppPaths::filePath(DRIVERS_PATH);
    return QFileInfo(drivers).isDir() ? QDir(drivers).absolutePath() : QDir(AppPaths::applicationDir()).absolutePath();
}

QString libraryPath(const QString &name)
{
    if (!isValidName(name))
        return QString();
    const QString folder = driversFolder();
    const QString path = QDir::cleanPath(folder + QDir::separator() + QStringLiteral("lib") + name);
    // A bare name cannot leave the folder; the check keeps it that way.
    if (QFileInfo(path).absolutePath() != folder)
        return QString();
    return path;
}

DriverInterface *create(const QString &name, QString *error)
{
    if (DriverInterface *builtIn = BuiltInDrivers::create(name))
        return builtIn;
    const QString path = libraryPath(name);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("\"%1\" is not a bare library name").arg(name));
        return nullptr;
    }
    QLibrary library(path);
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
        setError(error, QStringLiteral("CreateDriver of %1 gave no driver").arg(path));
    return driver;
}

} // namespace DriverLibrary
