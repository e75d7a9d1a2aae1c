/*
 * Maps the folders and fixed files of a compiled project to paths under the application folder,
 * and copies, deletes and checks folder trees. Path lookups start from a fresh applicationDir(),
 * pick a side through sideBase() and descend with childPath(), which creates a missing level, so
 * even asking for a file name can create folders. The file name functions build a path without
 * creating or opening the file. No state is kept between calls: a folder removed by
 * cleanCompileData() comes back with the next lookup that needs it.
 */
#include "kcompilefile.h"

#include "apppaths.h"
#include "kglobalpath.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

QDir applicationDir()
{
    return QDir(AppPaths::applicationDir());
}

QDir sideBase(bool compileSide)
{
    return compileSide ? KCompileFile::compilePath() : KCompileFile::runtimePath();
}

} // namespace

// A folder that cannot be created leaves the directory at its base; the
// caller notices when it opens a file there.
QDir KCompileFile::childPath(QDir base, const QString &name)
{
    // exists() is also true for a plain file of that name; cd() then fails and base is returned
    // unchanged.
    if (!base.exists(name))
        base.mkdir(name);
    base.cd(name);
    return base;
}

bool KCompileFile::makeRuntimePath()
{
    QDir app = applicationDir();
    // Tested first because mkdir() returns false for a folder that is already there, which counts
    // as success here.
    return app.exists(RUNTIME_DATA_PATH) || app.mkdir(RUNTIME_DATA_PATH);
}

QDir KCompileFile::runtimePath()
{
    QDir app = applicationDir();
    if (!app.exists(RUNTIME_DATA_PATH))
        makeRuntimePath();
    app.cd(RUNTIME_DATA_PATH);
    return app;
}

QDir KCompileFile::compilePath()
{
    return childPath(applicationDir(), COMPILE_PATH);
}

QDir KCompileFile::screensPath(bool compileSide)
{
    return childPath(sideBase(compileSide), SCREENS_PATH);
}

QDir KCompileFile::macrosPath(bool compileSide)
{
    return childPath(sideBase(compileSide), MACROS_PATH);
}

QDir KCompileFile::fontsPath(bool compileSide)
{
    return childPath(sideBase(compileSide), FONTS_PATH);
}

QDir KCompileFile::imagesPath(bool compileSide)
{
    return childPath(sideBase(compileSide), IMAGES_PATH);
}

QDir KCompileFile::driversPath(bool compileSide)
{
    return childPath(sideBase(compileSide), DRIVERS_PATH);
}

QDir KCompileFile::recipePath(bool compileSide)
{
    QDir base = sideBase(compileSide);
    // The runtime recipes lie beside the runtime folder, not in it: from appDir/compile, cdUp()
    // gives appDir and the result is appDir/reserve/Recipe.
    if (!compileSide)
        base.cdUp();
    return childPath(childPath(base, RESERVE_PATH), RECIPE_PATH);
}

QString KCompileFile::screenCacheInformation(bool compileSide)
{
    return screensPath(compileSide).absoluteFilePath(QStringLiteral("cache"));
}

QString KCompileFile::screenInfoFileName(bool compileSide)
{
    return screensPath(compileSide).absoluteFilePath(QStringLiteral("information"));
}

QString KCompileFile::pixmapFileName(bool compileSide)
{
    return imagesPath(compileSide).absoluteFilePath(QStringLiteral("pixmap"));
}

QString KCompileFile::imageFileName(bool compileSide)
{
    return imagesPath(compileSide).absoluteFilePath(QStringLiteral("images"));
}

QString KCompileFile::databaseName()
{
    // DATABASE_PATH names both the folder and the file inside it.
    return childPath(compilePath(), DATABASE_PATH).absoluteFilePath(DATABASE_PATH);
}

bool KCompileFile::isScreenExist(int id)
{
    // Looks on the runtime side: id 12 is the file "12" in that screens folder.
    return QFile::exists(screensPath(false).absoluteFilePath(QString::number(id)));
}

QString KCompileFile::screenFileName(int id)
{
    return screensPath(true).absoluteFilePath(QString::number(id));
}

QString KCompileFile::globalBlockCommandFileName()
{
    return screensPath(true).absoluteFilePath(QStringLiteral("globalblock"));
}

QString KCompileFile::blockResultFileName()
{
    return screensPath(true).absoluteFilePath(QStringLiteral("blockresult"));
}

QString KCompileFile::tagScaleTableFileName()
{
    return screensPath(true).absoluteFilePath(QStringLiteral("tagscaletable"));
}

QString KCompileFile::pairCommandTableFileName()
{
    return screensPath(true).absoluteFilePath(QStringLiteral("paircommandtable"));
}

bool KCompileFile::copyRecursively(const QString &from, const QString &to)
{
    // QFile::copy() does not overwrite, so an existing target file gives false.
    if (!QFileInfo(from).isDir())
        return QFile::copy(from, to);

    QDir parent(to);
    parent.cdUp();
    // mkdir() makes one level only: the parent must exist, and an existing target fails here
    // before anything is copied.
    if (!parent.mkdir(QFileInfo(to).fileName()))
        return false;

    const QStringList names =
        QDir(from).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
    for (const QString &name : names) {
        // The first failure ends the whole copy; what was copied before it stays on disk.
        if (!copyRecursively(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool KCompileFile::removeDir(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;

    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is not entered, so the contents of its target are left alone.
        if (entry.isDir() && !entry.isSymLink())
            removeDir(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    // Failures in the loop need no check of their own: whatever is left behind makes this rmdir()
    // fail.
    return dir.rmdir(path);
}

bool KCompileFile::removeSubDir(const QString &name)
{
    QDir app = applicationDir();
    // A missing folder gives false here, whereas removeDir() alone would answer true.
    if (!app.exists(name))
        return false;
    return removeDir(app.absoluteFilePath(name));
}

bool KCompileFile::cleanCompileData()
{
    removeSubDir(COMPILE_PATH);
    return true;
}

bool KCompileFile::checkRuntimeEnviroment()
{
    // Only looks. runtimePath() would create the folder, so this has to run before it to notice an
    // absence.
    if (!applicationDir().exists(RUNTIME_DATA_PATH)) {
        qDebug() << "Error: Can not found runtime data path.";
        return false;
    }
    return true;
}
