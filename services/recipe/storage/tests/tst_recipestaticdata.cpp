// The static data: export from an editing cache, the run-time file's blob
// tables, and loading them at run time, group blob at start, fields and
// recipes on first use.
#include "abstracti18nengine.h"
#include "recipedatacache.h"
#include "recipeschema.h"
#include "recipestream.h"
#include "recipetesting.h"
#include "tempappdir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace RecipeTesting;

namespace {

using Names = QMap<int, QMap<int, QString>>;

// The project's languages are cut to `count` while this lives.
class LanguageCount
{
public:
    explicit LanguageCount(int count)
    {
        AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
        while (engine->supportLocaleCount() > count) {
            const int last = engine->supportLocaleCount() - 1;
            m_removed.prepend({engine->findLocaleName(engine->supportLocales().value(last)),
                               engine->supportLocales().value(last)});
            engine->removeLocaleIndex(last);
        }
    }
    ~LanguageCount()
    {
        for (const auto &locale : qAsConst(m_removed))
            AbstractI18NEngine::getInstance()->addLocaleName(locale.first, locale.second);
    }

private:
    QList<QPair<QString, QString>> m_removed;
};

// An editing project in the run-time file's place, so that the same file
// also serves the run-time cache once its static data are written.
class RecipeStaticDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.isValid());
        m_db = std::make_unique<EditingDatabase>(m_app.filePath(QStringLiteral("reserve/Recipe/recipe.db")));
    }

    void addBakery(const QStringList &groupNames, const QStringList &fieldNames)
    {
        ASSERT_TRUE(m_db->addGroup(4, groupNames, rowOffsetBlob(20005)));
        ASSERT_TRUE(m_db->addGroup(9, {QStringLiteral("Cake")}));
        ASSERT_TRUE(m_db->addField(4, 1, fieldNames, 11, QByteArray("\x01\x02", 2)));
        ASSERT_TRUE(m_db->addField(4, 3, {QStringLiteral("Salt")}, 12, QByteArray()));
        ASSERT_TRUE(m_db->addRecipe(4, 10, {QStringLiteral("White"), QStringLiteral("Weiss")}));
        ASSERT_TRUE(m_db->addRecipe(4, 20, {QStringLiteral("Rye")}));
        loadEditing(m_editing, m_db->connectionName());
    }

    // The run-time cache on the file, started as the service starts it.
    void startRuntime()
    {
        ASSERT_TRUE(writeStaticData(m_editing, m_db->db()));
        m_runtimeMode = std::make_unique<RuntimeMode>();
        m_runtime = std::make_unique<RecipeDataCache>();
        m_runtime->setDatabaseConnectionName(QStringLiteral("project key"));
        m_runtime->initRecipeGroupStaticDataRuntime();
    }

    static Names groupNamesIn(const QByteArray &blob)
    {
        Names names;
        RecipeStream::Reader in(blob);
        in >> names;
        return names;
    }

    SqlConnections m_connections;
    TempAppDir m_app;
    std::unique_ptr<EditingDatabase> m_db;
    RecipeDataCache m_editing;
    std::unique_ptr<RuntimeMode> m_runtimeMode;
    std::unique_ptr<RecipeDataCache> m_runtime;
};

TEST_F(RecipeStaticDataTest, GroupBlobHasQt48StreamForm)
{
    // Names {0: {7: "A"}}, ids [7], settings {7: {1: int 30000}}: counts and
    // keys 32-bit big-endian, the text in UTF-16, the variant as its type
    // (2, int), a null flag and the value.
    const QByteArray blob = QByteArray::fromHex("00000001"
                                                "00000000"
                                                "00000001"
                                                "00000007"
                                                "000000020041"
                                                "00000001"
                                                "00000007"
                                                "00000001"
                                                "00000007"
                                                "00000001"
                                                "00000001"
                                                "000000020000007530");
    const LanguageCount languages(1);
    RecipeDataCache cache;
    cache.importRecipeStaticData(blob);
    EXPECT_EQ(cache.getRecipeGroupIDList(), QList<int>{7});
    EXPECT_EQ(cache.getRecipeGroupDisplayNameDataCache(0, 7), QStringLiteral("A"));
    EXPECT_EQ(cache.getRecipeGroupDataMapDataCache().value(7).value(RcpGrpTagIDIndex), QVariant(30000));
    EXPECT_EQ(cache.exportRecipeGroupStaticData().toHex(), blob.toHex());
}

TEST_F(RecipeStaticDataTest, RoundTripThroughTheRunTimeFile)
{
    addBakery({QStringLiteral("Bread"), QStringLiteral("Brot")}, {QStringLiteral("Flour"), QStringLiteral("Mehl")});
    startRuntime();

    EXPECT_EQ(m_runtime->getRecipeGroupIDList(), (QList<int>{4, 9}));
    EXPECT_EQ(m_runtime->getRecipeGroupDataMapDataCache(), m_editing.getRecipeGroupDataMapDataCache());
    EXPECT_EQ(m_runtime->getRecipeGroupDataMapDataCache().value(4).value(RcpRowOffsetTagIDIndex).toInt(), 20005);
    for (int language : {0, 1, 2}) {
        EXPECT_EQ(m_runtime->getRecipeGroupDisplayNameMapDataCache(language),
                  m_editing.getRecipeGroupDisplayNameMapDataCache(language));
        EXPECT_EQ(m_runtime->getRecipeFieldDisplayNameMapDataCache(language, 4),
                  m_editing.getRecipeFieldDisplayNameMapDataCache(language, 4));
        EXPECT_EQ(m_runtime->getRecipeItemListDataCache(language, 4), m_editing.getRecipeItemListDataCache(language, 4));
    }
    EXPECT_EQ(m_runtime->getRecipeGroupDisplayNameDataCache(1, 4), QStringLiteral("Brot"));
    EXPECT_EQ(m_runtime->getFieldIDList(4), (QList<int>{1, 3}));
    EXPECT_EQ(m_runtime->getRecipeFieldDataMapDataCache(4), m_editing.getRecipeFieldDataMapDataCache(4));
    EXPECT_EQ(m_runtime->getRecipeItemIDList(4), (QList<int>{10, 20}));
    EXPECT_EQ(m_runtime->getRecipeItemListDataCache(1, 4), (QStringList{"Weiss", "Rye"}));
    EXPECT_TRUE(m_runtime->getRecipeItemIDList(9).isEmpty());
    EXPECT_TRUE(m_runtime->getFieldIDList(9).isEmpty());
}

// Group and field names are written for language 0 only when every
// language names alike; recipe names always for every language.
struct CompressionCase
{
    const char *name;
    int languages;
    QStringList groupNames;
    QStringList fieldNames;
    QList<int> groupLanguages;  // languages written in the group blob
    QList<int> fieldLanguages;  // languages written in group 4's field blob
    QList<int> recipeLanguages;
};

void PrintTo(const CompressionCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecipeStaticDataCompression : public RecipeStaticDataTest, public ::testing::WithParamInterface<CompressionCase>
{
};

TEST_P(RecipeStaticDataCompression, WritesOneLanguageWhenAllAgree)
{
    const CompressionCase &c = GetParam();
    const LanguageCount languages(c.languages);
    addBakery(c.groupNames, c.fieldNames);

    EXPECT_EQ(groupNamesIn(m_editing.exportRecipeGroupStaticData()).keys(), c.groupLanguages);
    const QByteArray fieldBlob = m_editing.exportRecipeFieldStaticData(c.languages).value(4);
    QMap<int, Names> fieldNames;
    RecipeStream::Reader fieldsIn(fieldBlob);
    fieldsIn >> fieldNames;
    EXPECT_EQ(fieldNames.keys(), c.fieldLanguages);
    for (const Names &perGroup : qAsConst(fieldNames))
        EXPECT_EQ(perGroup.keys(), QList<int>{4});
    QMap<int, QMap<int, QStringList>> recipeNames;
    RecipeStream::Reader recipesIn(m_editing.exportRecipeItemStaticData(c.languages).value(4));
    recipesIn >> recipeNames;
    EXPECT_EQ(recipeNames.keys(), c.recipeLanguages);

    // Both forms read back to the same names in every language.
    startRuntime();
    for (int language = 0; language < c.languages; ++language) {
        EXPECT_EQ(m_runtime->getRecipeGroupDisplayNameDataCache(language, 4), c.groupNames.value(language, c.groupNames[0]));
        EXPECT_EQ(m_runtime->getRecipeFieldDisplayNameDataCache(language, 4, 1), c.fieldNames.value(language, c.fieldNames[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeStaticDataCompression,
    ::testing::Values(
        CompressionCase{"AllAlike", 3, {"Bread"}, {"Flour"}, {0}, {0}, {0, 1, 2}},
        CompressionCase{"GroupNamesDiffer", 2, {"Bread", "Brot"}, {"Flour"}, {0, 1}, {0}, {0, 1}},
        CompressionCase{"FieldNamesDiffer", 3, {"Bread"}, {"Flour", "Mehl"}, {0}, {0, 1, 2}, {0, 1, 2}},
        CompressionCase{"OneLanguage", 1, {"Bread", "Brot"}, {"Flour", "Mehl"}, {0}, {0}, {0}}),
    [](const ::testing::TestParamInfo<CompressionCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeStaticDataTest, FieldsAndRecipesLoadOnFirstUse)
{
    addBakery({QStringLiteral("Bread")}, {QStringLiteral("Flour")});
    startRuntime();
    // Change the file behind the cache: a group already loaded keeps what
    // it read, one not loaded yet reads the file as it is now.
    EXPECT_EQ(m_runtime->getFieldIDList(4), (QList<int>{1, 3}));
    ASSERT_TRUE(m_db->exec(QStringLiteral("UPDATE rcp_item_field_setting SET rcp_field_setting=x'' WHERE rcpGrpID=4")));
    EXPECT_EQ(m_runtime->getFieldIDList(4), (QList<int>{1, 3}));

    // A fresh group import empties every field cache: the next lookup reads
    // the (now empty) blob and the group counts as loaded with no fields.
    QSqlQuery query(m_db->db());
    ASSERT_TRUE(query.exec(QStringLiteral("select setting from rcp_grp_setting")) && query.next());
    m_runtime->importRecipeStaticData(query.value(0).toByteArray());
    EXPECT_TRUE(m_runtime->getFieldIDList(4).isEmpty());
    EXPECT_EQ(m_runtime->getRecipeGroupIDList(), (QList<int>{4, 9}));

    // A group without a row is looked up again on each use.
    EXPECT_TRUE(m_runtime->getRecipeItemIDList(12).isEmpty());
    ASSERT_TRUE(m_db->exec(QStringLiteral("INSERT INTO rcp_item_field_setting SELECT 12, rcp_item_setting, "
                                          "rcp_field_setting FROM rcp_item_field_setting WHERE rcpGrpID=4")));
    EXPECT_EQ(m_runtime->getRecipeItemIDList(12), (QList<int>{10, 20}));
}

TEST_F(RecipeStaticDataTest, ExportOfACacheWithoutFieldNamesIsEmpty)
{
    ASSERT_TRUE(m_db->addGroup(4, {QStringLiteral("Bread")}));
    RecipeDataCache cache;
    cache.setDatabaseConnectionName(m_db->connectionName());
    cache.initRecipeGroupDataCache();
    EXPECT_TRUE(cache.exportRecipeFieldStaticData(3).isEmpty());
    EXPECT_TRUE(cache.exportRecipeItemStaticData(3).isEmpty());
    EXPECT_FALSE(cache.exportRecipeGroupStaticData().isEmpty());
    EXPECT_TRUE(RecipeDataCache().exportRecipeGroupStaticData().isEmpty());

    // The writer then stores empty blobs, which load as groups without fields.
    ASSERT_TRUE(writeStaticData(cache, m_db->db()));
    RuntimeMode runtime;
    RecipeDataCache loaded;
    loaded.initRecipeGroupStaticDataRuntime();
    EXPECT_EQ(loaded.getRecipeGroupIDList(), QList<int>{4});
    EXPECT_TRUE(loaded.getFieldIDList(4).isEmpty());
}

TEST_F(RecipeStaticDataTest, DamagedBlobsLoadAsEmpty)
{
    addBakery({QStringLiteral("Bread")}, {QStringLiteral("Flour")});
    startRuntime();
    // A count of four thousand million followed by nothing.
    ASSERT_TRUE(m_db->exec(QStringLiteral("UPDATE rcp_item_field_setting SET rcp_item_setting=x'00000001000000FFFFFFFF'")));
    m_runtime->initRecipeItemStaticData(4);
    EXPECT_TRUE(m_runtime->getRecipeItemIDList(4).isEmpty());
    m_runtime->importRecipeStaticData(QByteArray::fromHex("FFFFFFF0"));
    EXPECT_TRUE(m_runtime->getRecipeGroupIDList().isEmpty());
}

} // namespace
