#ifndef RECIPESERVICETESTING_H
#define RECIPESERVICETESTING_H

#include "recipechangelistener.h"
#include "recipefiledialogs.h"
#include "tempappdir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class RecipeDataCache;
class RecipeService;

// Tag ids of the project below. Links 2 and 3 speak a model whose
// dictionary numbers words "D0" to "D999".
namespace RecipeTags {
constexpr int D100 = 1;  // unsigned 16-bit
constexpr int D101 = 2;
constexpr int D102 = 3;
constexpr int D103Int16 = 4;  // signed 16-bit
constexpr int Text = 5;  // text of 8 bytes at D110
constexpr int OtherLinkD100 = 6;  // unsigned 16-bit on link 3
constexpr int Float = 7;  // 32-bit float at D120
} // namespace RecipeTags

// A project set up the way the editor (or, with `runtime`, the panel host)
// sets it up before the recipe service starts: the project database with
// the tags above under the project key, the application properties and,
// when `recipes` are given, the compiled "recipe.db" (see FixtureProject).
// The destructor drops the service, the tag database, the properties and
// every connection.
class RecipeServiceProject
{
public:
    static constexpr quint64 ProjectAddress = 0x3456789ABULL;

    explicit RecipeServiceProject(bool runtime, const QJsonArray &recipes = QJsonArray());
    ~RecipeServiceProject();
    RecipeServiceProject(const RecipeServiceProject &) = delete;
    RecipeServiceProject &operator=(const RecipeServiceProject &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString projectDatabase() const;
    QString recipeFile() const;
    // The file the service works on in this mode.
    QString recipeDatabase() const { return m_runtime ? recipeFile() : projectDatabase(); }
    const TempAppDir &app() const { return m_app; }

private:
    TempAppDir m_app;
    bool m_runtime;
    bool m_valid = false;
    QString m_error;
};

// A test on a RecipeServiceProject whose service has started: the set-up
// checks the project and takes the service before the test's own set-up.
class RecipeServiceTest : public ::testing::Test
{
protected:
    explicit RecipeServiceTest(bool runtime, const QJsonArray &recipes = QJsonArray())
        : m_project(runtime, recipes)
    {
    }

    void SetUp() override;

    RecipeServiceProject m_project;
    RecipeService *m_service = nullptr;
};

// Group `group` with recipes named after their ids, the fields bound to
// `tags` (names), and each recipe's values.
QJsonObject recipeGroup(int group, const QString &name, const QStringList &tags, const QList<int> &recipes,
                        const QList<QJsonArray> &values);

// A second cache on the service's database, loaded the way the service
// loads its own at start, and the value rows of every group: what the file
// holds now.
std::unique_ptr<RecipeDataCache> reloadFromFile();

// Fails the test where the service's cache and the file disagree on
// groups, fields, recipes, names or values.
void expectCacheMatchesFile(RecipeService *service);

// File dialogs that answer with the paths a test set; empty: cancelled.
class FixedRecipeFileDialogs : public RecipeFileDialogs
{
public:
    QString exportFilePath(const QString &defaultName) override
    {
        offeredName = defaultName;
        return exportPath;
    }
    QString importFilePath() override { return importPath; }
    QString exportFolder() override { return exportPath.isEmpty() ? QString() : QFileInfo(exportPath).path(); }

    QString exportPath;
    QString importPath;
    QString offeredName;
};

// Records the service's change notifications in order.
class RecordingListener : public RecipeChangeListener
{
public:
    void setDirty(int group, int recipe, bool dirty) override;
    void notifyUpdateRecipeData(const int &group, const int &recipe, const int &field) override;
    void updateObserver(const int &group, const int &recipe, const int &field, QVariant value) override;

    QStringList calls;
};

#endif // RECIPESERVICETESTING_H
