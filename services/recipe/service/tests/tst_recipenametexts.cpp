// The recipe texts of the editing form: found by id, changed per language
// and written back to the row that owns them.
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetext.h"
#include "recipetesting.h"

#include <gtest/gtest.h>

using RecipeTesting::textBlob;

namespace {

// Checks the recipe texts of the editing form against a small seeded project with one group (4),
// one field (6) and one recipe (500), so that an id alone tells which owner a text has. A text
// goes from its row into the service's loaded texts, is changed there by setI18nString, and
// reaches the row and the data cache only through saveI18nString. The order counts:
// getI18nStringIds loads the texts again, so a change not saved before it is lost. The last test
// leaves the fixture out and starts the service in its run-time form.
class RecipeNameTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_project.isValid()) << qPrintable(m_project.error());
        // The rows must be in the database before instance() is first called below, because the
        // service loads its definitions when it starts.
        RecipeTesting::EditingDatabase project(m_project.projectDatabase(), QStringLiteral("seed"));
        ASSERT_TRUE(project.addGroup(4, {QStringLiteral("Bread")}));
        ASSERT_TRUE(project.addField(4, 6, {QStringLiteral("Flour")}, RecipeTags::D100, QByteArray()));
        ASSERT_TRUE(project.addRecipe(4, 500, {QStringLiteral("White"), QStringLiteral("Weiss")}));
        m_service = RecipeService::instance();
        ASSERT_TRUE(RecipeService::isInit());
    }

    RecipeServiceProject m_project{false};
    RecipeService *m_service = nullptr;
};

TEST_F(RecipeNameTextsTest, TextsAreListedGroupThenFieldsThenRecipes)
{
    EXPECT_EQ(m_service->getI18nStringIds(), (QVector<int>{4, 6, 500}));
    EXPECT_EQ(m_service->getI18nString(500).string(1), QStringLiteral("Weiss"));
    // New texts never repeat an id that was read.
    QByteArray bytes;
    EXPECT_GT(m_service->insertNewRecipeI18NString(QStringLiteral("Rye"), 3, true, bytes), 500);
}

TEST_F(RecipeNameTextsTest, UnknownIdGivesAFreshEmptyText)
{
    // The text is null but still carries an id. The insert below has to go past that id, or two
    // texts could share it.
    const I18nStringLite unknown = m_service->getI18nString(12345);
    EXPECT_TRUE(unknown.isNull());
    QByteArray bytes;
    EXPECT_GT(m_service->insertNewRecipeI18NString(QStringList{QStringLiteral("x")}, bytes), unknown.getId());
}

TEST_F(RecipeNameTextsTest, ChangedTextsAreSavedToTheirOwners)
{
    QString bread = QStringLiteral("Brot");
    QString flour = QStringLiteral("Mehl");
    QString white = QStringLiteral("Hell");
    m_service->setI18nString(4, 1, bread);
    m_service->setI18nString(6, 3, flour);  // slots 1 and 2 are padded
    m_service->setI18nString(500, -1, white);  // the current language, 0
    // Slot 2 lies inside the list that slot 3 made four long, so it reads as empty and does not
    // fall back to slot 0.
    EXPECT_EQ(m_service->getI18nString(6).string(2), QString());
    // No row owns 777; it is in the loop to show that saving such an id leaves the other three
    // saves intact.
    for (int id : {4, 6, 500, 777})
        m_service->saveI18nString(id);

    EXPECT_EQ(m_service->getRecipeGroupDisplayNameDataCache(1, 4), QStringLiteral("Brot"));
    EXPECT_EQ(m_service->getRecipeFieldDisplayNameDataCache(2, 4, 6), QString());
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, 4), QStringList{"Hell"});
    EXPECT_EQ(m_service->getRecipeItemListDataCache(1, 4), QStringList{"Weiss"});
    expectCacheMatchesFile(m_service);
    I18nStringLite stored;
    ASSERT_TRUE(m_service->getRecipeItemI18nString(4, 500, stored));
    EXPECT_EQ(stored.string(0), QStringLiteral("Hell"));

    // Reloading drops what was changed and not saved.
    QString lost = QStringLiteral("lost");
    m_service->setI18nString(500, 0, lost);
    // Called for its reload alone; the ids it returns are not needed.
    m_service->getI18nStringIds();
    EXPECT_EQ(m_service->getI18nString(500).string(0), QStringLiteral("Hell"));
}

TEST_F(RecipeNameTextsTest, NewRecipeTexts)
{
    QByteArray all;
    // With true the name fills all 3 language slots, so slots 1 and 2 read "Oat" as well as slot
    // 0.
    const int id = m_service->insertNewRecipeI18NString(QStringLiteral("Oat"), 3, true, all);
    const I18nStringLite text = RecipeText::read(all);
    EXPECT_EQ(text.getId(), id);
    EXPECT_EQ(text.string(2), QStringLiteral("Oat"));
    EXPECT_EQ(m_service->getI18nString(id).string(1), QStringLiteral("Oat"));

    QByteArray first;
    // The comma operator makes the insert run first and fill the byte array, which is then the
    // value handed to read(). With false only slot 0 gets the name.
    const I18nStringLite only = RecipeText::read((m_service->insertNewRecipeI18NString(QStringLiteral("Corn"), 3, false, first), first));
    EXPECT_EQ(only.string(0), QStringLiteral("Corn"));
    EXPECT_EQ(QStringList(only.string(1)), QStringList(QStringLiteral("Corn")));  // a short list answers slot 0
    EXPECT_EQ(m_service->getI18nString(only.getId()).getId(), only.getId());

    I18nStringLite untouched;
    untouched.setString(0, QStringLiteral("same"));
    // The call returns true for recipe 999, which does not exist, and leaves the output as it was.
    // A caller cannot tell a missing recipe from the return value.
    ASSERT_TRUE(m_service->getRecipeItemI18nString(4, 999, untouched));
    EXPECT_EQ(untouched.string(0), QStringLiteral("same"));
}

TEST(RecipeNameTextsRuntime, NewTextsOnlyGetAnId)
{
    RecipeServiceProject project(true, {recipeGroup(1, QStringLiteral("Bread"), {"d100"}, {10}, {})});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    RecipeService *service = RecipeService::instance();
    QByteArray bytes("unchanged");
    const int id = service->insertNewRecipeI18NString(QStringLiteral("Oat"), 3, true, bytes);
    EXPECT_EQ(bytes, QByteArray("unchanged"));
    // At run time the new id has no text behind it, so looking it up gives a null text.
    EXPECT_TRUE(service->getI18nString(id).isNull());
}

} // namespace
