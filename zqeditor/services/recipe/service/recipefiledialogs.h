#ifndef RECIPEFILEDIALOGS_H
#define RECIPEFILEDIALOGS_H

#include <QString>

// Where the recipe import and export ask for their file. An empty answer
// means the operator cancelled.
class RecipeFileDialogs
{
public:
    virtual ~RecipeFileDialogs() = default;

    // The file to write, offered under `defaultName` (without extension).
    virtual QString exportFilePath(const QString &defaultName) = 0;
    virtual QString importFilePath() = 0;
};

// The folder "KExport_Data" on the storage the panel has mounted, a USB
// stick before an SD card: the export writes there under the offered
// name, the import lets the operator pick a file there.
class StorageRecipeFileDialogs : public RecipeFileDialogs
{
public:
    QString exportFilePath(const QString &defaultName) override;
    QString importFilePath() override;

private:
    // Made when missing; empty when no storage is mounted.
    static QString exportFolder();
};

#endif // RECIPEFILEDIALOGS_H
