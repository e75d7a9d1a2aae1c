// Recipe tags: names and ids from the definitions, row tags handed out and
// tidied, the stored map of the run-time file, and the registration with
// the tag database.
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipestream.h"
#include "recipetagmanager.h"
#include "recipetesting.h"
#include "tagsystem.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using RecipeTesting::textBlob;

namespace {

// Builds two groups with two fields each in the editing form and checks the tag names and ids that
// RecipeTagManager derives from them. Names follow positions, as in "R>1_0" for the first field of
// the second group, while ids come from the rows. rebuild() recomputes the manager's maps and
// copies them into the fixture, so a test that changes definitions must call it before comparing.
// Row tags such as "R>1_0I2" are added by name and stored in the database at once. The last test
// starts a run-time project and looks the same kind of names up in TagSystem.
class RecipeTagManagerTest : public RecipeServiceTest
{
protected:
    RecipeTagManagerTest()
        : RecipeServiceTest(false)
    {
    }

    void SetUp() override
    {
        // A failed ASSERT leaves only the function it is in. The wrapper makes a failure in the
        // base setup end this one too, before m_service is used.
        ASSERT_NO_FATAL_FAILURE(RecipeServiceTest::SetUp());
        // Groups 4 and 9 with fields 1, 2 and 7, 8.
        for (int group : {9, 4}) {
            // Group 9 is inserted before group 4, so position and id order differ: 9 is at
            // position 0 and 4 at position 1.
            QByteArray text = textBlob({QStringLiteral("G%1").arg(group)});
            ASSERT_TRUE(m_service->insertRecipeGroupRow(group, text));
        }
        // Fields go in with the higher id first, yet field 1 becomes "R>1_0" and field 2 "R>1_1".
        // Field positions follow the ids, while group positions follow insertion.
        addField(4, 2, RecipeTags::D101);
        addField(4, 1, RecipeTags::D100);
        addField(9, 8, RecipeTags::Text);
        addField(9, 7, RecipeTags::Float);
        m_manager = m_service->recipeTagManager();
        rebuild();
    }

    void addField(int group, int field, int tag)
    {
        QByteArray text = textBlob({QStringLiteral("F%1").arg(field)}, field);
        // Each row takes a new tag id from the service just before its insert, so no two fields
        // share one.
        ASSERT_TRUE(m_service->insertRecipeFieldRow(group, m_service->getUniqueMaxRcpTagID(), field, text, tag));
    }

    int tagOf(int group, int field) const
    {
        // A field that is not there gives 0 through the default values, which is below the 30000
        // where recipe tag ids begin.
        return m_service->getRecipeFieldDataMapDataCache(group).value(field).value(RcpTagIDIndex).toInt();
    }

    void rebuild()
    {
        // Field tags are rebuilt before row tags, since a row tag like "R>1_0I2" depends on the
        // field tag "R>1_0". The argument true asks for recomputing, false only for a copy.
        m_manager->setRecipeTagMap(true, m_names, m_connections);
        m_manager->setRecipeRowTagMap(true, m_rowNames, m_rowConnections);
    }

    int addRow(const QString &name)
    {
        // 0 is neither an id that is handed out nor the -1 of a refusal, so a call that left the
        // id alone would show.
        int id = 0;
        m_manager->addRecipeRowTag(name, id);
        return id;
    }

    // The row-tag map as the database holds it.
    QMap<int, QString> storedRowNames()
    {
        QSqlQuery query(m_service->getRecipeDatabase());
        EXPECT_TRUE(query.exec(QStringLiteral("select rcpRowTagMap from recipeRowTagMap")) && query.next());
        QMap<int, QString> names;
        QMap<int, int> connections;
        // The blob holds the names first, so they must be read first. The connections are read
        // after them and not used.
        RecipeStream::Reader(query.value(0).toByteArray()) >> names >> connections;
        return names;
    }

    RecipeTagManager *m_manager = nullptr;
    QMap<int, QString> m_names;
    QMap<int, int> m_connections;
    QMap<int, QString> m_rowNames;
    QMap<int, int> m_rowConnections;
};

TEST_F(RecipeTagManagerTest, NamesFollowGroupAndFieldPositions)
{
    const QList<int> groups = m_service->getRecipeGroupIDList();
    // Checked first because the names expected below are written for these positions.
    ASSERT_EQ(groups, (QList<int>{9, 4}));
    const QMap<int, QMap<int, QVariant>> groupData = m_service->getRecipeGroupDataMapDataCache();
    const QMap<int, QString> expected{
        {groupData.value(9).value(RcpGrpTagIDIndex).toInt(), "R>0"},
        {tagOf(9, 7), "R>0_0"},
        {tagOf(9, 8), "R>0_1"},
        {groupData.value(4).value(RcpGrpTagIDIndex).toInt(), "R>1"},
        {tagOf(4, 1), "R>1_0"},
        {tagOf(4, 2), "R>1_1"},
    };
    EXPECT_EQ(m_names, expected);
    // Fields borrow their connected tag; groups have none.
    const QMap<int, int> connections{{tagOf(9, 7), RecipeTags::Float}, {tagOf(9, 8), RecipeTags::Text},
                                     {tagOf(4, 1), RecipeTags::D100}, {tagOf(4, 2), RecipeTags::D101}};
    EXPECT_EQ(m_connections, connections);
    for (int id : m_names.keys())
        EXPECT_GE(id, 30000);

    // Without reset the maps are only copied out.
    QMap<int, QString> names{{1, "x"}};
    QMap<int, int> links;
    QByteArray text = textBlob({QStringLiteral("G12")});
    ASSERT_TRUE(m_service->insertRecipeGroupRow(12, text));
    m_manager->setRecipeTagMap(false, names, links);
    // The old entry 1 is gone, so the map is replaced and not merged. Group 12 is absent although
    // its row exists, because nothing was recomputed.
    EXPECT_EQ(names, expected);
}

TEST_F(RecipeTagManagerTest, RowTagsGetIdsFrom50001)
{
    const struct
    {
        QString name;
        int id;
    } cases[] = {
        {"R>0_1I3", 50001}, {"R>1_0I0", 50002}, {"R>0_1I3", 50001}, // the same name again
        {"R>0_1", -1},      // no separator
        {"R>0_5I1", -1},    // no such field
        {"X>0_1I3", -1},    // not a recipe tag
        {"r>0_1I3", -1},    // the prefix is case-sensitive
        {"R>1_1I12", 50003},
    };
    // The order of the cases matters. Ids are handed out in turn, a known name gets its old id
    // back, and a refused name uses none up, so the last case gets 50003 after four refusals.
    for (const auto &c : cases)
        EXPECT_EQ(addRow(c.name), c.id) << qPrintable(c.name);
    EXPECT_EQ(storedRowNames(), (QMap<int, QString>{{50001, "R>0_1I3"}, {50002, "R>1_0I0"}, {50003, "R>1_1I12"}}));
    m_manager->setRecipeRowTagMap(false, m_rowNames, m_rowConnections);
    // A row tag takes the connected tag of its field: "R>0_1I3" belongs to field 8 of group 9,
    // which is connected to the text tag.
    EXPECT_EQ(m_rowConnections,
              (QMap<int, int>{{50001, RecipeTags::Text}, {50002, RecipeTags::D100}, {50003, RecipeTags::D101}}));
}

TEST_F(RecipeTagManagerTest, EditingDropsRowTagsOfRemovedFieldsRunTimeKeepsThem)
{
    ASSERT_EQ(addRow("R>1_1I3"), 50001);
    ASSERT_EQ(addRow("R>1_0I2"), 50002);
    // Field 2 was "R>1_1", so 50001 loses its field. Field 1 keeps position 0, and "R>1_0I2" still
    // names it.
    ASSERT_TRUE(m_service->deleteFieldTableRow(4, 2));
    rebuild();
    // The row tag that stays keeps its id 50002; ids are not closed up after a removal.
    EXPECT_EQ(m_rowNames, (QMap<int, QString>{{50002, "R>1_0I2"}}));
    EXPECT_EQ(m_rowConnections, (QMap<int, int>{{50002, RecipeTags::D100}}));
    EXPECT_EQ(storedRowNames(), m_rowNames);
}

TEST_F(RecipeTagManagerTest, ExportedMapImportsIntoAFreshManager)
{
    // This manager never recomputes its maps, so what it hands out below can only come from the
    // import.
    RecipeTagManager fresh(nullptr, m_service);
    QByteArray blob = m_manager->exportRecipeTagMap();
    fresh.importRecipeTagMap(blob);
    QMap<int, QString> names;
    QMap<int, int> connections;
    fresh.setRecipeTagMap(false, names, connections);
    EXPECT_EQ(names, m_names);
    EXPECT_EQ(connections, m_connections);
    // Names first, then connections, each a 32-bit count and pairs.
    RecipeStream::Writer expected;
    expected << m_names << m_connections;
    EXPECT_EQ(blob, expected.bytes());

    QByteArray empty;
    // An empty blob clears the maps filled by the first import instead of leaving them in place.
    fresh.importRecipeTagMap(empty);
    fresh.setRecipeTagMap(false, names, connections);
    EXPECT_TRUE(names.isEmpty() && connections.isEmpty());
}

// At run time the tag database knows the recipe tags of "recipe.db" once
// the service has started: by name, by id, and with the connected tag's
// type and length.
TEST(RecipeTagRegistration, RecipeTagsResolveInTheTagDatabase)
{
    RecipeServiceProject project{true,
                                 {recipeGroup(1, QStringLiteral("Bread"), {"d100", "text8"}, {10}, {}),
                                  recipeGroup(2, QStringLiteral("Cake"), {"f120"}, {}, {})}};
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The left side starts the service and the right side then asks how that went. The lookups
    // below need this start to have happened.
    ASSERT_TRUE(RecipeService::instance() && RecipeService::isInit());
    TagSystem *tags = TagSystem::instance();
    // The groups at positions 0 and 1, with two fields in the first and one in the second.
    const QStringList names{"R>0", "R>0_0", "R>0_1", "R>1", "R>1_0"};
    for (const QString &name : names) {
        const int id = tags->getIdByTagName(name);
        EXPECT_GE(id, 30000) << qPrintable(name);
        EXPECT_EQ(tags->getTagNameById(id), name);
    }
    EXPECT_EQ(tags->getRecipeConnectedID(tags->getIdByTagName("R>0_1")), RecipeTags::Text);
    EXPECT_EQ(tags->getRecipeConnectedID(tags->getIdByTagName("R>1_0")), RecipeTags::Float);
    bool ok = false;
    const CommunicatorCommand text = tags->getCommunicatorCommandByIndex(tags->getIdByTagName("R>0_1"), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(text.address, QStringLiteral("R>0_1"));
    // The length is that of the connected text tag, 8 bytes.
    EXPECT_EQ(text.length, 8);
    EXPECT_EQ(tags->getIdByTagName("R>2_0"), -1);
}

} // namespace
