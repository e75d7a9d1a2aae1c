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

// The panel's drive selection dialogs: the export writes "<name>.txt" into
// "KExport_Data" of the storage the operator chooses, the import takes the
// file the operator picks on a storage. exportFolder() is that folder on the
// storage the panel has mounted, a USB stick before an SD card.
class StorageRecipeFileDialogs : public RecipeFileDialogs
{
public:
    QString exportFilePath(const QString &defaultName) override;
    QString importFilePath() override;
    // Made when missing; empty when no storage is mounted.
    QString exportFolder() override;
};

#endif // RECIPEFILEDIALOGS_H
