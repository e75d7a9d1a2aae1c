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
    // The folder the export writes into; empty when there is none.
    virtual QString exportFolder() = 0;
};

// The folder "KExport_Data" on the storage the panel has mounted, a USB
// stick before an SD card: the export writes there under the offered
// name, the import lets the operator pick a file there.
class StorageRecipeFileDialogs : public RecipeFileDialogs
{
public:
    QString exportFilePath(const QString &defaultName) override;
    QString importFilePath() override;
    // Made when missing; empty when no storage is mounted.
    QString exportFolder() override;
};

#endif // RECIPEFILEDIALOGS_H
