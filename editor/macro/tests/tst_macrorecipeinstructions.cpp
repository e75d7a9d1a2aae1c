// The expansions of the recipe instructions, checked against the recipe
// service of a compiled project whose recipe database the fixture builder
// wrote: the groups and fields it holds, the command lists of transfers as
// carry entries, and the refusals.
#include "fakerecipeservice.h"
#include "macrocompilesession.h"
#include "macrocompiletesting.h"
#include "macrocompiletools.h"
#include "recipeservice.h"
#include "recipetesting.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using P = CompilerTagProject;

QJsonObject group(int id, const QString &name, const QStringList &fieldTags, const QJsonArray &values)
{
    QJsonArray fields;
    for (const QString &tag : fieldTags)
        fields.append(QJsonObject{{"id", fields.size() + 1}, {"name", tag}, {"tag", tag}});
    return {{"id", id}, {"name", name}, {"fields", fields},
            {"recipes", QJsonArray{QJsonObject{{"id", 10}, {"name", "First"}, {"values", values}}}}};
}

// Group 0 mixes a text, a double word and a signed word; group 1 has seven
// word fields; group 2 two text fields.
QJsonArray recipeGroups()
{
    return {group(1, "Mixed", {"text", "dword", "signed_word"}, {"abc", 1, 2}),
            group(2, "Words", {"a", "b", "p", "q", "v", "Level", "unit.speed"}, {1, 2, 3, 4, 5, 6, 7}),
            group(3, "Labels", {"long_text", "memo"}, {"long", "memo"})};
}

// A command-list entry: the count, then address and length per command.
QList<QVariant> commandList(int count, const QList<QPair<QString, int>> &commands)
{
    QList<QVariant> entry{count};
    for (const auto &command : commands)
        entry << command.first << QVariant(qulonglong(command.second));
    return entry;
}

const QString MixedTypes = QStringLiteral(
    "Different recipe cell data types. Plaease make sure all fields within this group have same data type");
const QString NoService = QStringLiteral("Recipe service not found");

class MacroRecipeInstructions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        ASSERT_TRUE(RecipeService::instance() && RecipeService::isInit());
        registry = std::make_unique<FakeServiceFactory>(RecipeService::instance());
        session = std::make_unique<MacroCompileSession>(MacroCompileSession::CustomMacros());
        Tools::InitialMacroCompileState();
    }
    void TearDown() override
    {
        session.reset();
        registry.reset();
        RecipeService::drop();
    }

    Tools::CarryData appended() const { return Tools::step_carry_data.mid(Tools::FirstInstructionCarryEntry); }

    RecipeTesting::SqlConnections connections;
    CompilerTagProject project{recipeGroups()};
    std::unique_ptr<FakeServiceFactory> registry;
    std::unique_ptr<MacroCompileSession> session;
};

} // namespace

// What the expansions are checked against, read by an independent reader.
TEST_F(MacroRecipeInstructions, TheProjectHoldsThreeGroupsOfThreeSevenAndTwoFields)
{
    const QString db = project.project().app().filePath("reserve/Recipe/recipe.db");
    EXPECT_EQ(RecipeTesting::sqlite3(db, "select name from sqlite_master where name like 'Value^_%' escape '^' "
                                         "order by name;"),
              QStringLiteral("Value_1\nValue_2\nValue_3"));
    for (const auto &fields : {qMakePair(1, 3), qMakePair(2, 7), qMakePair(3, 2)})
        EXPECT_EQ(RecipeTesting::sqlite3(db, QStringLiteral("select count(*) from pragma_table_info('Value_%1') "
                                                            "where name glob '[0-9]*';")
                                                 .arg(fields.first)),
                  QString::number(fields.second))
            << fields.first;
}

TEST_F(MacroRecipeInstructions, AKnownGroupsFieldsOfOneTypeGetTheDestinationsCommands)
{
    expectExpansions("R2P", &Tools::Rcp2plcExpand,
                     {
                         {{tagRef(P::Word), "1", "2", "3", "4"}, QStringLiteral("_RCP2PLC(10, 1, 2, 3, 3)"), {}},
                         // Fields 0 to 3 of group 0 mix three types; fields 5 to 7 of group 1 run out.
                         {{tagRef(P::Word), "0", "0", "0", "2"}, {}, MixedTypes},
                         {{tagRef(P::Word), "1", "0", "5", "3"}, {}, MixedTypes},
                         {{tagRef(P::Word), "1", "0", "-1", "2"}, {}, MixedTypes},
                         {{tagRef(P::Word), "3", "0", "0", "1"}, {}, MixedTypes},
                         {{tagRef(P::Word), "1", "0", "0", "0"}, {}, "Parameter 5 should be greater than zero"},
                         {{"7", "1", "0", "0", "1"}, {}, "Parameter 1 should be a Tag"},
                         {{tagRef(P::Word), "1", "0", "0", "n"}, {}, "Parameter 5 should be constant"},
                         {{tagRef(P::Word), "1", "0", "0", tagRef(P::A)}, {}, "Parameter 5 should be constant"},
                     });
    EXPECT_EQ(appended(), Tools::CarryData{commandList(4, {{"W30", 4}})});
}

TEST_F(MacroRecipeInstructions, AGroupFromATagIsLeftToTheRunTime)
{
    // Group 0 mixes types: only the count is handed on.
    EXPECT_EQ(Tools::Rcp2plcExpand({tagRef(P::Word), tagRef(P::A), "0", "0", "3"}),
              QStringLiteral("_RCP2PLC(10, %1, 0, 0, 3)").arg(tagRef(P::A)));
    EXPECT_EQ(Tools::Plc2rcpExpand({tagRef(P::A), "0", "1", tagRef(P::Word), "2"}),
              QStringLiteral("_PLC2RCP(%1, 0, 1, 10, 4)").arg(tagRef(P::A)));
    EXPECT_EQ(appended(), (Tools::CarryData{{3}, {2}}));
    expectExpansions("R2P", &Tools::Rcp2plcExpand,
                     {{{tagRef(P::Word), "g", "0", "0", "3"}, {}, "Parameter 2 is invalid, please check it"},
                      {{tagRef(P::Word), "1+1", "0", "0", "3"}, {}, "Parameter 2 is invalid, please check it"}});
    expectExpansions("P2R", &Tools::Plc2rcpExpand,
                     {{{"g", "0", "0", tagRef(P::Word), "3"}, {}, "Parameter 1 is invalid, please check it"}});
}

TEST_F(MacroRecipeInstructions, AFieldFromAVariableIsCheckedFromTheFirstField)
{
    EXPECT_EQ(Tools::Rcp2plcExpand({tagRef(P::Word), "1", "0", "f", "7"}), QStringLiteral("_RCP2PLC(10, 1, 0, f, 3)"));
    EXPECT_EQ(appended(), Tools::CarryData{commandList(7, {{"W30", 4}, {"W34", 3}})});
    // Fields 0 and 1 of group 0 differ, whatever f holds at run time.
    Tools::g_last_error_msg.clear();
    EXPECT_TRUE(Tools::Rcp2plcExpand({tagRef(P::Word), "0", "0", "f", "2"}).isEmpty());
    EXPECT_EQ(Tools::g_last_error_msg, MixedTypes);
}

TEST_F(MacroRecipeInstructions, ATextDestinationHasOneCommandPerFieldAsLongAsItself)
{
    EXPECT_EQ(Tools::Rcp2plcExpand({tagRef(P::Text), "2", "0", "0", "2"}), QStringLiteral("_RCP2PLC(9, 2, 0, 0, 3)"));
    EXPECT_EQ(Tools::Plc2rcpExpand({"2", "0", "0", tagRef(P::LongText), "1"}), QStringLiteral("_PLC2RCP(2, 0, 0, 23, 4)"));
    EXPECT_EQ(appended(), (Tools::CarryData{commandList(2, {{"W20", 4}, {"W21", 4}}), commandList(1, {{"W60", 6}})}));
    // Past the address range's end a field would be left without a command.
    Tools::g_last_error_msg.clear();
    EXPECT_TRUE(Tools::Rcp2plcExpand({tagRef(P::NoTextAddress), "2", "0", "0", "1"}).isEmpty());
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Can not make command with length 1, please check address boundary"));
}

TEST_F(MacroRecipeInstructions, RecipeRowsGoOutInOneRunOfTheDestination)
{
    EXPECT_EQ(Tools::Rcp2plcsExpand({tagRef(P::Word), "1", "0", "0", "4", "3"}),
              QStringLiteral("_RCP2PLCS(10, 1, 0, 0, 3)"));
    EXPECT_EQ(Tools::Rcp2plcsExpand({tagRef(P::Word), tagRef(P::B), "0", "0", "4", "3"}),
              QStringLiteral("_RCP2PLCS(10, %1, 0, 0, 4)").arg(tagRef(P::B)));
    const Tools::CarryData expected{{4, 3, "W30", qulonglong(4), "W34", qulonglong(4), "W38", qulonglong(4)}, {4, 3}};
    EXPECT_EQ(appended(), expected);
    const QString twelve = QStringLiteral("Can not make command with length 12, please check address boundary");
    expectExpansions(
        "R2PS", &Tools::Rcp2plcsExpand,
        {
            {{tagRef(P::NearEnd), "1", "0", "0", "4", "3"}, {}, twelve},
            // So many rows are refused before the dictionary is asked.
            {{tagRef(P::Word), "1", "0", "0", "4", "1000000000"}, {},
             "Can not make command with length 4000000000, please check address boundary"},
            {{tagRef(P::Word), "0", "0", "0", "2", "3"}, {}, MixedTypes},
            {{tagRef(P::Word), "1", "0", "0", "4", "r"}, {}, "Parameter 6 should be constant"},
            {{tagRef(P::Word), "1", "0", "0", "4", "0"}, {}, "Parameter 6 should be greater than zero"},
            {{tagRef(P::Word), "1", "0", "0", "k", "3"}, {}, "Parameter 5 should be constant"},
            {{tagRef(P::Word), "g", "0", "0", "4", "3"}, {}, "Parameter 2 is invalid, please check it"},
            {{"3", "1", "0", "0", "4", "3"}, {}, "Parameter 1 should be a Tag"},
        });
    EXPECT_EQ(appended().size(), 2);
}

TEST_F(MacroRecipeInstructions, TheSourceOfP2RMustBeATag)
{
    expectExpansions("P2R", &Tools::Plc2rcpExpand,
                     {
                         {{"1", "0", "2", "5", "3"}, {}, "Parameter 4 should be a Tag"},
                         {{"1", "0", "2", tagRef(P::Word), "c"}, {}, "Parameter 5 should be a constant"},
                         {{"1", "0", "2", tagRef(P::Word), "3"}, QStringLiteral("_PLC2RCP(1, 0, 2, 10, 3)"), {}},
                     });
    EXPECT_EQ(appended(), Tools::CarryData{commandList(3, {{"W30", 3}})});
}

TEST_F(MacroRecipeInstructions, GroupConstantsRunBelowTheNumberOfGroups)
{
    const QString invalid = QStringLiteral("Invalid recipe group ID ");
    expectExpansions("RNID", &Tools::RcpNameidxExpand,
                     {
                         {{"2", tagRef(P::Text)}, QStringLiteral("_RNID(2, 9)"), {}},
                         {{"3", tagRef(P::Text)}, {}, invalid},
                         {{"-1", tagRef(P::Text)}, {}, invalid},
                         {{tagRef(P::A), tagRef(P::Text)}, {}, "Parameter 1 should be constant"},
                         {{"0", "5"}, {}, "Parameter 2 should be a Tag"},
                         {{"0", tagRef(P::Word)}, {}, "Parameter 2 should be a ascii data type Tag"},
                     });
    expectExpansions("RIDX", &Tools::RcpidxExpand,
                     {
                         {{"2", "1", tagRef(P::Word), tagRef(P::Counter)}, QStringLiteral("_RIDX(10, 2, 1, 3, 15)"), {}},
                         {{"3", "1", tagRef(P::Word), tagRef(P::Counter)}, {}, invalid},
                         {{tagRef(P::A), "1", tagRef(P::Word), tagRef(P::Counter)}, {}, "Parameter 1 should be constant"},
                         {{"1", "c", tagRef(P::Word), tagRef(P::Counter)}, {}, "Parameter 2 should be constant"},
                         {{"1", "1", "12", tagRef(P::Counter)}, {}, "Parameter 3 should be a Tag"},
                         {{"1", "1", tagRef(P::Word), "x"}, {}, "Parameter 4 should be a Tag"},
                         {{"1", "7", tagRef(P::Word), tagRef(P::Counter)}, {}, "Parameter 2 is not a field of the recipe group"},
                         {{"1", "0", tagRef(P::NoAddress), tagRef(P::Counter)}, {},
                          "Can not make command with length 1, please check address boundary"},
                     });
    EXPECT_EQ(appended(), Tools::CarryData{commandList(1, {{"W30", 1}})});
}

TEST_F(MacroRecipeInstructions, TwoRecipeIndexesGetConsecutiveEntries)
{
    EXPECT_EQ(Tools::RcpidxExpand({"1", "0", tagRef(P::A), tagRef(P::Counter)}), QStringLiteral("_RIDX(1, 1, 0, 3, 15)"));
    EXPECT_EQ(Tools::RcpidxExpand({"1", "6", tagRef(P::Level), tagRef(P::Word)}), QStringLiteral("_RIDX(7, 1, 6, 4, 10)"));
    EXPECT_EQ(appended(), (Tools::CarryData{commandList(1, {{"W1", 1}}), commandList(1, {{"W7", 1}})}));
}

TEST_F(MacroRecipeInstructions, NameTagsAreTextAndTheResultABit)
{
    expectExpansions("P2RN", &Tools::Plc2RcpNameExpand,
                     {
                         {{"0", "1", tagRef(P::Text), tagRef(P::Bit)}, QStringLiteral("_PLC2RCPName(0, 1, 9, 11)"), {}},
                         {{"0", "1", tagRef(P::Text), tagRef(P::Word)}, {}, "Parameter 4 should be a bit Tag"},
                         {{"0", "1", tagRef(P::Text), "b"}, {}, "Parameter 4 should be a bit Tag"},
                         {{"0", "1", tagRef(P::Word), tagRef(P::Bit)}, {}, "Parameter 3 should be a ascii Tag"},
                         {{"0", "1", "t", tagRef(P::Bit)}, {}, "Parameter 3 should be a Tag"},
                     });
    expectExpansions("RN2P", &Tools::RcpName2plcExpand,
                     {
                         {{tagRef(P::Memo), "0", "r"}, QStringLiteral("_RCPName2PLC(14, 0, r)"), {}},
                         {{tagRef(P::Word), "0", "r"}, {}, "Parameter 1 should be a ascii data type Tag"},
                         {{"t", "0", "r"}, {}, "Parameter 1 should be a Tag"},
                     });
    expectExpansions("INSR", &Tools::insRCPExpand,
                     {
                         {{"1", "r", tagRef(P::Text)}, QStringLiteral("_INSR(1, r, 9)"), {}},
                         {{"1", "r", tagRef(P::Bit)}, {}, "Parameter 3 should be a ascii data type Tag"},
                         {{"1", "r", "'x'"}, {}, "Parameter 3 should be a Tag"},
                     });
}

TEST_F(MacroRecipeInstructions, TheOtherInstructionsPassTheirArgumentsOn)
{
    expectExpansions("R2R", &Tools::R2RExpand,
                     {
                         {{"1", "2", "1"}, QStringLiteral("_R2R(1, 2, 1)"), {}},
                         {{"g", tagRef(P::A), "01"}, QStringLiteral("_R2R(g, %1, 1)").arg(tagRef(P::A)), {}},
                         {{"1", "2", "m"}, {}, "Parameter 3 should be constant"},
                     });
    expectExpansions("RSTR", &Tools::restRCPExpand,
                     {
                         {{"01", "r", "f", "3"}, QStringLiteral("_RSTR(1, r, f, 3)"), {}},
                         {{"g", "r", "f", "3"}, {}, "Parameter 1 should be constant"},
                         {{"1", "r", "f", "n"}, {}, "Parameter 4 should be a constant"},
                     });
    EXPECT_EQ(appended(), Tools::CarryData{{3}});
    EXPECT_EQ(Tools::delRCPExpand({"1", "r"}), QStringLiteral("_DELR(1, r)"));
    EXPECT_EQ(Tools::RCPCountExpand({"g"}), QStringLiteral("_RCNT(g)"));
    EXPECT_EQ(Tools::R2TExpand({"1", "r", "0", "3"}), QStringLiteral("_R2T(1, r, 0, 3)"));
    EXPECT_EQ(Tools::T2RExpand({"1", "r", "0", "3"}), QStringLiteral("_T2R(1, r, 0, 3)"));
    EXPECT_EQ(Tools::RT2RTExpand({"1", "0", "0", "2", "0", "1", "0"}), QStringLiteral("_RT2RT(1, 0, 0, 2, 0, 1, 0)"));
}

// The expanded lines, as a compile leaves them, are Lua that Debian's
// compiler takes.
TEST_F(MacroRecipeInstructions, ExpandedSourcesAreLua)
{
    const QByteArray source = QStringLiteral("local r = %1\n"
                                             "R2P(%2, 1, r, 0, 4)\n"
                                             "P2R(1, r, 2, %2, 3)\n"
                                             "R2PS(%2, 1, 0, 0, 2, 2)\n"
                                             "RIDX(1, 0, %3, %4)\n"
                                             "local i = RNID(2, %5)\n"
                                             "local n = RCNT(1)\n"
                                             "RSTR(1, r, 0, 2)\n"
                                             "R2R(1, 2, 1)\n"
                                             "P2RN(2, r, %5, %6)\n")
                                  .arg(tagRef(P::A), tagRef(P::Word), tagRef(P::B), tagRef(P::Counter),
                                       tagRef(P::Text), tagRef(P::Bit))
                                  .toUtf8();
    Tools::current_step = 1;
    const QByteArray expanded = Tools::FunctionExpand(source);
    ASSERT_FALSE(expanded.isNull()) << qPrintable(Tools::g_last_error_msg);
    EXPECT_TRUE(expanded.contains("local i = _RNID(2, 9)")) << expanded.constData();
    EXPECT_FALSE(expanded.contains("R2P(")) << expanded.constData();
    QString error;
    EXPECT_TRUE(acceptedByLuac(expanded, error)) << qPrintable(error) << expanded.constData();
}

// A compile session looks the service up afresh, and a service that goes
// during one is never reached afterwards.
TEST_F(MacroRecipeInstructions, TheServiceIsLookedUpForEachProject)
{
    EXPECT_FALSE(Tools::RcpNameidxExpand({"2", tagRef(P::Text)}).isEmpty());
    session.reset();
    registry.reset();

    auto single = std::make_unique<FakeRecipeService>();
    single->addGroup(7, "Only", {"One"}, 1);
    registry = std::make_unique<FakeServiceFactory>(single.get());
    session = std::make_unique<MacroCompileSession>(MacroCompileSession::CustomMacros());
    expectExpansions("RNID", &Tools::RcpNameidxExpand,
                     {{{"0", tagRef(P::Text)}, QStringLiteral("_RNID(0, 9)"), {}},
                      {{"2", tagRef(P::Text)}, {}, "Invalid recipe group ID "}});

    single.reset();
    registry = std::make_unique<FakeServiceFactory>(nullptr);
    expectExpansions("RNID", &Tools::RcpNameidxExpand, {{{"0", tagRef(P::Text)}, {}, NoService}});
}

TEST(MacroRecipeInstructionsWithoutRecipes, OnlyTheInstructionsThatNeedTheServiceAreRefused)
{
    CompilerTagProject project;
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    {
        FakeServiceFactory registry(nullptr);
        MacroCompileSession session{MacroCompileSession::CustomMacros()};
        Tools::InitialMacroCompileState();
        expectExpansions("R2P", &Tools::Rcp2plcExpand, {{{tagRef(P::Word), "1", "2", "3", "4"}, {}, NoService}});
        expectExpansions("P2R", &Tools::Plc2rcpExpand, {{{"1", "0", "2", tagRef(P::Word), "3"}, {}, NoService}});
        expectExpansions("R2PS", &Tools::Rcp2plcsExpand, {{{tagRef(P::Word), "1", "0", "0", "4", "3"}, {}, NoService}});
        expectExpansions("RNID", &Tools::RcpNameidxExpand, {{{"0", tagRef(P::Text)}, {}, NoService}});
        expectExpansions("RIDX", &Tools::RcpidxExpand, {{{"0", "0", tagRef(P::A), tagRef(P::Counter)}, {}, NoService}});
        EXPECT_EQ(Tools::step_carry_data.size(), Tools::FirstInstructionCarryEntry);

        EXPECT_EQ(Tools::restRCPExpand({"0", "0", "0", "2"}), QStringLiteral("_RSTR(0, 0, 0, 3)"));
        EXPECT_EQ(Tools::insRCPExpand({"0", "0", tagRef(P::Text)}), QStringLiteral("_INSR(0, 0, 9)"));
        EXPECT_EQ(Tools::RcpName2plcExpand({tagRef(P::Text), "0", "0"}), QStringLiteral("_RCPName2PLC(9, 0, 0)"));
        EXPECT_EQ(Tools::Plc2RcpNameExpand({"0", "0", tagRef(P::Text), tagRef(P::Bit)}),
                  QStringLiteral("_PLC2RCPName(0, 0, 9, 11)"));
        EXPECT_EQ(Tools::R2RExpand({"0", "1", "1"}), QStringLiteral("_R2R(0, 1, 1)"));
        EXPECT_EQ(Tools::RCPCountExpand({"0"}), QStringLiteral("_RCNT(0)"));
    }
    // Nor without a registry at all.
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
    ASSERT_EQ(AbstractServiceFactory::instance(), nullptr);
    expectExpansions("RNID", &Tools::RcpNameidxExpand, {{{"0", tagRef(P::Text)}, {}, NoService}});
}
