// The recipe table models: a row per recipe with its row number and name,
// one model per group kept at its address, refreshed by group.
#include "fakerecipeservice.h"
#include "reciperuntimetablecache.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(RecipeTableModels, AGroupsRowsAreItsRecipesByRowNumber)
{
    RecipeRuntimeCache cache;
    EXPECT_EQ(cache.recipeTableModel(1), nullptr);
    cache.initData(1, {"A", "B", "C"});
    KTableModelInterface *model = cache.recipeTableModel(1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headStrings(), QList<QString>({"ID", "Name"}));
    EXPECT_EQ(model->dataAt(1, 0), "1");
    EXPECT_EQ(model->dataAt(1, 1), "B");
    EXPECT_EQ(model->dataAt(1, 2), QString());
    EXPECT_EQ(model->dataAt(3, 1), QString());
    EXPECT_EQ(model->detailAt(2), "C");
    EXPECT_FALSE(model->isCustomRowBackground(0));

    // Every new content is announced, also an unchanged one; the model stays.
    QSignalSpy counted(model, &KTableModelInterface::rowCountChanged);
    cache.initData(1, {"A", "B", "C"});
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(cache.recipeTableModel(1), model);
}

TEST(RecipeTableModels, ARefreshTakesTheNamesOfGroupsThatHaveAModel)
{
    FakeRecipeService recipes;
    FakeServiceFactory registry(&recipes);
    recipes.addGroup(1, "Mixes", {"Slow", "Fast"});
    recipes.addGroup(2, "Other", {"X"});
    recipes.addGroup(3, "Empty", {});
    RecipeRuntimeCache cache;
    cache.initData(1, {"old"});
    cache.initData(3, {"kept"});

    cache.dataChanged({1, 2, 3});
    EXPECT_EQ(cache.recipeTableModel(1)->dataAt(1, 1), "Fast");
    EXPECT_EQ(cache.recipeTableModel(2), nullptr) << "no model is made by a refresh";
    EXPECT_EQ(cache.recipeTableModel(3)->dataAt(0, 1), "kept") << "an empty group keeps its rows";
}
