#ifndef KCOMPILEFILE_H
#define KCOMPILEFILE_H

#include <QDir>
#include <QObject>
#include <QString>

// The folders and fixed files of the compiled project below the application
// folder. Lookups create missing folders on the way. The bool of most
// operations picks the side: true the compile side, false the runtime side;
// both live in appDir/compile and differ only for the recipe folder.
class KCompileFile : public QObject
{
    Q_OBJECT
public:
    static bool makeRuntimePath();
    static QDir runtimePath();
    static QDir compilePath();

    static QDir screensPath(bool compileSide);
    static QDir macrosPath(bool compileSide);
    static QDir fontsPath(bool compileSide);
    static QDir imagesPath(bool compileSide);
    static QDir driversPath(bool compileSide);
    // appDir/compile/reserve/Recipe on the compile side, appDir/reserve/Recipe at run time.
    static QDir recipePath(bool compileSide);

    static QString screenCacheInformation(bool compileSide);
    static QString screenInfoFileName(bool compileSide);
    static QString pixmapFileName(bool compileSide);
    static QString imageFileName(bool compileSide);
    static QString databaseName();

    static bool isScreenExist(int id);
    static QString screenFileName(int id);
    static QString globalBlockCommandFileName();
    static QString blockResultFileName();
    static QString tagScaleTableFileName();
    static QString pairCommandTableFileName();

    // Copies a file, or a folder tree into a folder that must not exist yet.
    static bool copyRecursively(const QString &from, const QString &to);
    // Deletes a folder tree; true when the folder is gone.
    static bool removeDir(const QString &path);
    static bool removeSubDir(const QString &name);
    static bool cleanCompileData();
    static bool checkRuntimeEnviroment();

private:
    static QDir childPath(QDir base, const QString &name);
};

#endif // KCOMPILEFILE_H
