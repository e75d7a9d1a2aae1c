// Cutting an instruction's arguments, reading tag references and constants
// in them, and the device commands of a tag run.
#include "macrocompiletesting.h"
#include "macrocompiletools.h"
#include "tagsystem.h"

#include <gtest/gtest.h>

using Tools = MacroCompileTools;

// Spaces and tabs are dropped everywhere, even between quotes, so 'a b' becomes 'ab'. Only
// parentheses, nested ones too, shield a comma: 'x,y' in quotes is still cut in two. An empty
// argument is kept in front of a comma but not after the last one, so ",," gives two and "1,2,"
// gives two as well.
TEST(MacroArguments, FunctionParametersCutsAtTheCommasOutsideParentheses)
{
    const struct
    {
        QString text;
        QStringList arguments;
    } cases[] = {
        {" a , ( b , c ) ,d", {"a", "(b,c)", "d"}},
        {"'a b'", {"'ab'"}},
        {",,", {"", ""}},
        {"1, 2", {"1", "2"}},
        {"", {}},
        {"1,,2", {"1", "", "2"}},
        {"1,2,", {"1", "2"}},
        {"A(1,2),3", {"A(1,2)", "3"}},
        {"\t'x,y'", {"'x", "y'"}},
        {"f(g(1,2),3),4", {"f(g(1,2),3)", "4"}},
        {QStringLiteral("\"温度\", 2"), {QStringLiteral("\"温度\""), "2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tools::FunctionParameters(c.text), c.arguments) << qPrintable(c.text);
}

// The id is the number right behind the prefix, and what follows it is ignored: "tag.__tag__12x"
// gives 12. The prefix is case-sensitive and must start the argument, so a quoted reference gives
// -1. A negative number comes back as it is, which means that callers have to test for below zero
// and not just for -1.
TEST(MacroArguments, ParamTagIdReadsTagAndInternalMemoryReferences)
{
    const struct
    {
        const char *argument;
        int id;
    } cases[] = {
        {"tag.__tag__7", 7},   {"int.__5_1_2_3_4", 5}, {"int.__5", 5},     {"Tag.__tag__7", -1},
        {"5", -1},             {"tag.__tag__12x", 12}, {"tag.__tag__-3", -3}, {"tag.__tag__", -1},
        {"tag7", -1},          {"\"tag.__tag__7\"", -1}, {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tools::paramTagId(QString::fromLatin1(c.argument)), c.id) << c.argument;
}

// The pattern must match the whole argument: "12a" fails against \d+. A tag reference is accepted
// whatever the pattern is and comes back in double quotes, unless its id is negative. An empty
// result means refusal.
TEST(MacroArguments, FormalizeParamPassesMatchesAndQuotesTagReferences)
{
    const struct
    {
        const char *pattern;
        const char *argument;
        const char *result;
    } cases[] = {
        {"\\d+", "12", "12"},
        {"\\d+", "tag.__tag__3", "\"tag.__tag__3\""},
        {"\\d+", "x", ""},
        {"\\d+", "12a", ""},
        {"\\d+", "int.__4_0_0_0_0", "\"int.__4_0_0_0_0\""},
        {"\\d+", "tag.__tag__-1", ""},
        {"[A-Z]+", "abc", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Tools::formalizeParam(QString::fromLatin1(c.pattern), QString::fromLatin1(c.argument)),
                  QString::fromLatin1(c.result))
            << c.pattern << " " << c.argument;
    }
}

// Digits followed by a dash belong to the prefix, so "1-D100" gives "1-D" and "12-100" gives
// "12-". Otherwise the prefix ends at the first digit: "DB1.DBW4" gives "DB".
TEST(MacroArguments, AddressPrefixIsTheTextInFrontOfTheNumber)
{
    const struct
    {
        const char *address;
        const char *prefix;
    } cases[] = {
        {"D100", "D"}, {"1-D100", "1-D"}, {"100", ""}, {"12-100", "12-"}, {"HR", "HR"}, {"DB1.DBW4", "DB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tools::addressPrefix(QString::fromLatin1(c.address)), QString::fromLatin1(c.prefix)) << c.address;
}

// Each test gets a fresh project, and the tag system is fetched only once that project is known to
// be valid.
class MacroCommandLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        tags = TagSystem::instance();
        ASSERT_NE(tags, nullptr);
    }

    CompilerTagProject project;
    TagSystem *tags = nullptr;
};

// Six words from W30 in blocks of four make W30 with length 4 and W34 with length 2. The tag
// system's own block commands must come out the same.
TEST_F(MacroCommandLists, ANumberTagRunIsCutIntoTheDictionarysBlocks)
{
    QList<CommunicatorCommand> commands;
    ASSERT_TRUE(Tools::createCmdList(tags, CompilerTagProject::Word, 6, commands));
    QList<CommunicatorCommand> blocks;
    ASSERT_TRUE(tags->creatBlockCommand(CompilerTagProject::Word, 6, blocks));
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands, blocks);
    EXPECT_EQ(commands.at(0).address, QStringLiteral("W30"));
    EXPECT_EQ(commands.at(0).length, 4);
    EXPECT_EQ(commands.at(1).length, 2);
}

TEST_F(MacroCommandLists, ATextTagRunHasOneCommandPerElementAsLongAsTheTag)
{
    QList<CommunicatorCommand> commands;
    ASSERT_TRUE(Tools::createCmdList(tags, CompilerTagProject::Text, 3, commands));
    bool ok = false;
    const int length = tags->getCommunicatorCommandByIndex(CompilerTagProject::Text, ok).length;
    ASSERT_TRUE(ok);
    // With a tag length of 1, the check below could not tell the tag's length from that of a
    // single element.
    ASSERT_GT(length, 1);
    ASSERT_EQ(commands.size(), 3);
    QStringList addresses;
    for (const CommunicatorCommand &command : commands) {
        EXPECT_EQ(command.length, length);
        addresses << command.address;
    }
    // The commands start one word apart, however long each of them is.
    EXPECT_EQ(addresses, (QStringList{"W20", "W21", "W22"}));
}

TEST_F(MacroCommandLists, TagsWithoutCommandsGiveNoList)
{
    // Two tags whose addresses match no pattern of the dictionary, and an id that the project does
    // not hold.
    for (int id : {int(CompilerTagProject::NoAddress), int(CompilerTagProject::NoTextAddress), 999}) {
        // The list starts with an entry in it, so the refusal has to show in the return value and
        // not in an empty list.
        QList<CommunicatorCommand> commands{CommunicatorCommand()};
        EXPECT_FALSE(Tools::createCmdList(tags, id, 2, commands)) << id;
    }
    QList<CommunicatorCommand> commands;
    // A null tag system is refused here, whereas a TagDatabaseDirectory made with null falls back
    // to the current instance.
    EXPECT_FALSE(Tools::createCmdList(nullptr, CompilerTagProject::Word, 2, commands));
}
