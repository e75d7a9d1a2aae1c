/*
 * Builds a small project on disk for the recipe service tests and checks the service against it.
 * RecipeServiceProject creates the files, opens the database connections and sets the application
 * properties, and its destructor takes all of that down again, so that the next test starts
 * afresh. RecipeServiceTest starts the service on top of a valid project. expectCacheMatchesFile
 * compares the service's live cache with one newly loaded from the file, and RecordingListener
 * turns listener calls into strings that a test can compare in order.
 */
#include "recipeservicetesting.h"

#include "fixtureproject.h"
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

const QString WorkerConnection = QStringLiteral("WXR_compileing");

// Only the text tag passes a scale of its own: for type 8 it is the length in bytes, as
// RecipeService::zeroBytes uses it.
QJsonObject tag(int id, const QString &name, int link, int type, const QString &address, int scale = 1)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}, {"scale", scale}};
}

QJsonObject description(const QJsonArray &recipes)
{
    using namespace RecipeTags;
    // Two tags share the address D100 but sit on different links, so a lookup by address alone
    // cannot tell them apart.
    const QJsonArray tags{
        tag(D100, "d100", 2, 4, "D100"),
        tag(D101, "d101", 2, 4, "D101"),
        tag(D102, "d102", 2, 4, "D102"),
        tag(D103Int16, "d103_int16", 2, 3, "D103"),
        tag(Text, "text8", 2, 8, "D110", 8),
        tag(OtherLinkD100, "other_d100", 3, 4, "D100"),
        tag(Float, "f120", 2, 7, "D120"),
    };
    const QJsonArray links{
        QJsonObject{{"id", 2}, {"name", "PLC"}, {"driver", "words_drv"}, {"model", "Words"}},
        QJsonObject{{"id", 3}, {"name", "PLC2"}, {"driver", "words_drv"}, {"model", "Words"}},
    };
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}},
                           QJsonObject{{"id", 2}, {"link", 3}, {"station", 1}}};
    const QJsonArray types{QJsonObject{{"pattern", "D(\\d+)"}, {"type", 2}, {"start", "0"}, {"end", "999"},
                                       {"group", 1}, {"prefix", "D"}, {"blocksize", 64}, {"dataSize", 2}}};
    const QJsonArray dictionaries{
        QJsonObject{{"model", "Words"}, {"blockSize", 64}, {"bitBlockSize", 64}, {"types", types}}};
    // The "recipes" key is left out altogether when there are none, instead of being written as an
    // empty array.
    QJsonObject project{{"tags", tags}, {"links", links}, {"nodes", nodes}, {"dictionaries", dictionaries}};
    if (!recipes.isEmpty())
        project["recipes"] = recipes;
    return project;
}

QString projectKey()
{
    return QString::number(RecipeServiceProject::ProjectAddress);
}

// The connection stays registered under its name after the local handle is gone, so it can be
// fetched by name until the destructor of RecipeServiceProject removes it.
void openConnection(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
}

} // namespace

RecipeServiceProject::RecipeServiceProject(bool runtime, const QJsonArray &recipes)
    : m_runtime(runtime)
{
    // A failed build returns before any connection or property is set, with the reason left in
    // m_error.
    if (!FixtureProject::build(description(recipes), m_app.path(), &m_error))
        return;
    // Two connections lead to the same database file, one named by the project address and one by
    // the worker name.
    openConnection(projectKey(), projectDatabase());
    openConnection(WorkerConnection, projectDatabase());
    qApp->setProperty("currentProject", QVariant::fromValue(ProjectAddress));
    if (runtime)
        qApp->setProperty("wxr_env", true);
    // Comes last, because the tag system is asked for by the project key, under which the
    // connection was opened above.
    m_valid = TagSystem::instance(projectKey()) != nullptr;
}

RecipeServiceProject::~RecipeServiceProject()
{
    // The service and the tag system go first, since Qt warns when a connection is removed while
    // still in use. Setting an invalid QVariant removes a dynamic property, so no later test
    // inherits the runtime setting.
    RecipeService::drop();
    TagSystem::drop();
    qApp->setProperty("currentProject", QVariant());
    qApp->setProperty("wxr_env", QVariant());
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

QString RecipeServiceProject::projectDatabase() const
{
    return FixtureProject::projectDatabasePath(m_app.path());
}

QString RecipeServiceProject::recipeFile() const
{
    return m_app.filePath(QStringLiteral("reserve/Recipe/recipe.db"));
}

void RecipeServiceTest::SetUp()
{
    // A failed ASSERT leaves SetUp at once, so the service is not started on a broken project.
    ASSERT_TRUE(m_project.isValid()) << qPrintable(m_project.error());
    m_service = RecipeService::instance();
    ASSERT_TRUE(RecipeService::isInit());
}

// Field ids and names count from 1, while recipes keep the ids given: two tags give F1 and F2, and
// recipes 0 and 3 give R0 and R3. A recipe without an entry in values gets an empty array.
QJsonObject recipeGroup(int group, const QString &name, const QStringList &tags, const QList<int> &recipes,
                        const QList<QJsonArray> &values)
{
    QJsonArray fields;
    for (int i = 0; i < tags.size(); ++i)
        fields.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("F%1").arg(i + 1)}, {"tag", tags.at(i)}});
    QJsonArray rows;
    for (int i = 0; i < recipes.size(); ++i)
        rows.append(QJsonObject{{"id", recipes.at(i)}, {"name", QStringLiteral("R%1").arg(recipes.at(i))},
                                {"values", values.value(i)}});
    return QJsonObject{{"id", group}, {"name", name}, {"fields", fields}, {"recipes", rows}};
}

// Fills a second cache that shares nothing with the service's own, over the project connection.
// The two modes load differently: the runtime goes group by group, while the editor loads groups,
// fields, items and values in turn.
std::unique_ptr<RecipeDataCache> reloadFromFile()
{
    auto cache = std::make_unique<RecipeDataCache>();
    cache->setDatabaseConnectionName(projectKey());
    if (RecipeTables::isRuntimeMode()) {
        cache->initRecipeGroupStaticDataRuntime();
        for (int group : cache->getRecipeGroupIDList()) {
            cache->getFieldIDList(group);
            cache->setRecipeValueDataCache(group, true);
        }
    } else {
        cache->initRecipeGroupDataCache();
        cache->initRecipeFieldDataCache();
        cache->initRecipeItemDataCache();
        cache->initAllRecipeValueDataCache();
    }
    return cache;
}

void expectCacheMatchesFile(RecipeService *service)
{
    RecipeDataCache *live = service->dataCache();
    const std::unique_ptr<RecipeDataCache> file = reloadFromFile();
    // An ASSERT, because the loop below asks both caches for each group of the file.
    ASSERT_EQ(live->getRecipeGroupIDList(), file->getRecipeGroupIDList());
    EXPECT_EQ(live->getRecipeGroupDataMapDataCache(), file->getRecipeGroupDataMapDataCache());
    for (int group : file->getRecipeGroupIDList()) {
        EXPECT_EQ(live->getFieldIDList(group), file->getFieldIDList(group)) << group;
        EXPECT_EQ(live->getRecipeFieldDataMapDataCache(group), file->getRecipeFieldDataMapDataCache(group)) << group;
        EXPECT_EQ(live->getRecipeItemIDList(group), file->getRecipeItemIDList(group)) << group;
        for (int language = 0; language < RecipeDataCache::getLocalCount(); ++language) {
            EXPECT_EQ(live->getRecipeGroupDisplayNameDataCache(language, group),
                      file->getRecipeGroupDisplayNameDataCache(language, group));
            EXPECT_EQ(live->getRecipeFieldDisplayNameMapDataCache(language, group),
                      file->getRecipeFieldDisplayNameMapDataCache(language, group));
            EXPECT_EQ(live->getRecipeItemListDataCache(language, group), file->getRecipeItemListDataCache(language, group))
                << group << " language " << language;
        }
        // The live rows are reached through a pointer into the service's cache, so its lock is
        // held while they are compared. The other cache is local and needs none.
        const RecipeDataCache::Lock lock = live->lock();
        const RecipeDataCache::ValueRows *liveRows = live->getRecipeValueCacheMap(group);
        const RecipeDataCache::ValueRows *fileRows = file->getRecipeValueCacheMap(group);
        // The service may not have cached any values of this group yet, which is no mismatch.
        if (!liveRows)
            continue;
        ASSERT_NE(fileRows, nullptr) << group;
        // At run time the service caches only the recipes it has used.
        if (!RecipeTables::isRuntimeMode()) {
            EXPECT_EQ(liveRows->keys(), fileRows->keys()) << group;
        }
        for (auto it = liveRows->cbegin(); it != liveRows->cend(); ++it) {
            ASSERT_TRUE(fileRows->contains(it.key())) << group << " recipe " << it.key();
            // An empty row is what the service caches when it adds a recipe without reloading it,
            // so it has no values to compare.
            if (!it.value()->isEmpty()) {
                EXPECT_EQ(*it.value(), *fileRows->value(it.key())) << group << " recipe " << it.key();
            }
        }
    }
}

void RecordingListener::setDirty(int group, int recipe, bool dirty)
{
    // The flag is written as a number: group 1, recipe 2 and true give "dirty 1 2 1".
    calls.append(QStringLiteral("dirty %1 %2 %3").arg(group).arg(recipe).arg(dirty));
}

void RecordingListener::notifyUpdateRecipeData(const int &group, const int &recipe, const int &field)
{
    // A change to a whole row carries field -1, as in "changed 1 0 -1".
    calls.append(QStringLiteral("changed %1 %2 %3").arg(group).arg(recipe).arg(field));
}

void RecordingListener::updateObserver(const int &group, const int &recipe, const int &field, QVariant value)
{
    // The value is written as hex, so that raw bytes, zeros included, can be compared as text:
    // bytes 05 00 at field 2 give "observers 1 0 2 0500". An empty value leaves a space at the
    // end.
    calls.append(QStringLiteral("observers %1 %2 %3 %4")
                     .arg(group)
                     .arg(recipe)
                     .arg(field)
                     .arg(QString::fromLatin1(value.toByteArray().toHex())));
}
