// The recipe functions of macros that move no PLC block, run as macro text
// on a Lua state against the recipe runtime of a compiled project; the
// tags they read and write belong to a back end the test plays.
#include "macrotesting.h"
#include "recipemacrowrapper.h"
#include "reciperuntimetesting.h"

#include <gtest/gtest.h>

namespace {

enum Group { Mixes = 1, Labels = 2, Pairs = 3 };
constexpr int NameTag = RecipeTags::Text;  // a text tag of 8 bytes
constexpr int ResultTag = RecipeTags::D101;

QJsonArray project()
{
    return {mixesGroup(Mixes),
            recipeGroup(Labels, "Labels", {"text8", "text8", "text8"}, {5}, {QJsonArray{"abcdefgh", "ijklmnop", "qrstuvwx"}}),
            recipeGroup(Pairs, "Pairs", {"d100", "d101"}, {10, 40, 20},
                        {QJsonArray{1, 2}, QJsonArray{3, 4}, QJsonArray{5, 6}})};
}

class RecipeMacroFunctionsTest : public RecipeRuntimeTest
{
protected:
    RecipeMacroFunctionsTest()
        : RecipeRuntimeTest(project())
    {
    }
    void SetUp() override
    {
        RecipeRuntimeTest::SetUp();
        RecipeMacroWrapper::instance()->setProcessor(&m_processor);
        m_lua.setRegistry(kmacro::Lua::ServiceKey, static_cast<MacroServiceInterface *>(&m_macro));
    }
    void TearDown() override
    {
        RecipeMacroWrapper::drop();
        RecipeRuntimeTest::TearDown();
    }

    QVariant evaluate(const QByteArray &expression) { return evaluateMacroExpression(m_lua, m_macro, expression); }
    QString run(const QByteArray &source) { return runMacroText(m_lua, m_macro, source); }
    // The error a macro ended with, without the chunk and line in front.
    QString failure(const QByteArray &source) { return run(source).section(QStringLiteral(": "), 1); }
    QStringList names(int group) const { return m_service->getRecipeItemListDataCache(0, group); }

    FakeMacroService m_macro;
    kmacro::Lua m_lua;
};

TEST_F(RecipeMacroFunctionsTest, CountInsertAndDelete)
{
    EXPECT_EQ(evaluate("_RCNT(0)"), QVariant(3.0));
    m_macro.tags.insert(NameTag, QByteArray("Warm\0\0\0\0", 8));
    EXPECT_EQ(evaluate("_INSR(0, 1, 5)"), QVariant(1.0));
    EXPECT_EQ(names(Mixes), (QStringList{"R10", "Warm", "R20", "R30"}));
    EXPECT_EQ(m_service->getRecipeItemIDList(Mixes), (QList<int>{10, 40, 20, 30}));
    EXPECT_EQ(evaluate("_INSR(0, 1, 5)"), QVariant(0.0));  // the name is taken: an answer, no error

    EXPECT_EQ(evaluate("_DELR(2, 0)"), QVariant(1.0));
    EXPECT_EQ(m_service->getRecipeItemIDList(Pairs), (QList<int>{40, 20}));
    EXPECT_EQ(evaluate("_DELR(2, 9)"), QVariant(0.0));
    EXPECT_EQ(failure("_INSR(0, -1, 5)"), QStringLiteral("INSR error(0)"));
}

TEST_F(RecipeMacroFunctionsTest, CopiesBetweenRecipesAndTags)
{
    EXPECT_EQ(evaluate("_R2T(0, 2, 1, -1)"), QVariant(1.0));  // fields 1 and 2 of "fast" to their tags
    EXPECT_EQ(m_receiver.actions().size(), 2);
    EXPECT_EQ(evaluate("_T2R(2, 0, 0, -1)"), QVariant(0.0));  // the tags give nothing here
    EXPECT_EQ(evaluate("_RT2RT(0, 0, 0, 1, 2, 1, 1)"), QVariant(1.0));
    EXPECT_EQ(stored(Pairs, 40, 2), QStringLiteral("1400"));

    EXPECT_EQ(evaluate("_R2R(1, 0, 0)"), QVariant(0.0));  // text fields into other types
    EXPECT_EQ(evaluate("_R2R(1, 0)"), QVariant());         // needs exactly three arguments
    EXPECT_EQ(m_service->getRecipeItemIDList(Mixes).size(), 3);
}

TEST_F(RecipeMacroFunctionsTest, ResetTakesItsCountFromTheInfoList)
{
    m_macro.infoLists = {{2}, {0}};
    EXPECT_EQ(evaluate("_RSTR(0, 1, 1, 0)"), QVariant(1.0));
    EXPECT_EQ(stored(Mixes, 20, 2), QStringLiteral("0000000000000000"));
    EXPECT_EQ(stored(Mixes, 20, 3), QStringLiteral("00000000"));
    EXPECT_EQ(stored(Mixes, 20, 1), QStringLiteral("3200"));  // before the first field reset

    EXPECT_EQ(failure("_RSTR(0, 1, 1, 1)"), QStringLiteral("RSTR error(1)"));  // a count of 0
    EXPECT_EQ(failure("_RSTR(0, 1, 1, 7)"), QStringLiteral("RSTR error(1)"));  // no such info list
    EXPECT_EQ(failure("_RSTR(0, -1, 1, 0)"), QStringLiteral("RSTR error(6)"));
}

TEST_F(RecipeMacroFunctionsTest, RecipeNamesToAndFromThePlc)
{
    m_macro.tags.insert(NameTag, QByteArray("R20\0\0\0\0\0", 8));
    EXPECT_EQ(evaluate("_RNID(0, 5)"), QVariant(1.0));
    m_macro.tags.insert(NameTag, QByteArray("none", 4));
    EXPECT_EQ(evaluate("_RNID(0, 5)"), QVariant(-1.0));

    EXPECT_EQ(run("_RCPName2PLC(5, 0, 2)"), QString());
    EXPECT_EQ(m_macro.tags.value(NameTag), QByteArray("R30\0\0\0\0\0", 8));  // padded to the tag's 8 bytes
    EXPECT_EQ(failure("_RCPName2PLC(5, 0, -2)"), QStringLiteral("RN2P error(6)"));

    m_macro.tags.insert(NameTag, QByteArray("Hot\0\0\0\0\0", 8));
    EXPECT_EQ(run("_PLC2RCPName(0, 2, 5, 2)"), QString());
    EXPECT_EQ(m_macro.tags.value(ResultTag), QByteArray(1, 1));
    EXPECT_EQ(names(Mixes).last(), QStringLiteral("Hot"));
    m_macro.tags.insert(NameTag, QByteArray(8, '\0'));  // an empty name is no new name
    EXPECT_EQ(run("_PLC2RCPName(0, 2, 5, 2)"), QString());
    EXPECT_EQ(m_macro.tags.value(ResultTag), QByteArray(1, 0));
    EXPECT_EQ(names(Mixes).last(), QStringLiteral("Hot"));
}

TEST_F(RecipeMacroFunctionsTest, WithoutARecipeRuntimeTheFunctionsFail)
{
    RecipeMacroWrapper::drop();
    EXPECT_EQ(failure("_RCNT(0)"), QStringLiteral("RCNT error(1)"));
    EXPECT_EQ(m_macro.number, MacroError::NoLinkOrCommand);
}

} // namespace
