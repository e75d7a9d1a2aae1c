// The line and message a failed compile shows the user.
#include "luahost.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;

// The session is a member, so it is held from before the test body until after it. That keeps
// other compiles away from the static error fields these tests set and read.
class MacroErrorPositions : public ::testing::Test
{
protected:
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
};

} // namespace

TEST_F(MacroErrorPositions, LuaMessagesBecomeTheUsersWords)
{
    const struct
    {
        // Each text starts with a blank, as it does after the "name:line:" that Lua puts in front
        // of its messages. The part from "near" on is dropped, and so is the remark about which
        // block is to be closed.
        const char *message;
        const char *result;
        int line;
    } cases[] = {
        {" '=' expected near 'x'", " '='  expected", 7},
        {" '<eof>' expected near 'end'", "end of the block should be  expected", 7},
        {" 'then' expected near <eof>", " 'then'  expected", 7},
        {" 'end' expected (to close 'if' at line 2) near <eof>", " 'end'  expected", 7},
        {" 'end' expected (to close 'for' at line 12) near 'x'", " 'end'  expected", 7},
        {" syntax error near 'x'", "syntax error around content", 7},
        {" attempt to call global 'FOO' (a nil value)", "unknown symbol 'FOO'", 7},
        {" attempt to index a nil value", "unknown symbol ", 7},
        {" it's a nil value", "unknown symbol '", 7},
        {" unexpected symbol near 'x'", "", 7},
    };
    for (const auto &c : cases) {
        // Set again for each case, so that a change made by one cannot carry over into the next.
        Tools::g_last_error_line = 7;
        EXPECT_EQ(Tools::formatStringFromLua(QString::fromLatin1(c.message)), QString::fromLatin1(c.result))
            << c.message;
        EXPECT_EQ(Tools::g_last_error_line, c.line) << c.message;
    }
}

TEST_F(MacroErrorPositions, ErrorLinesMapToTheMainMacroOrNameTheSubMacro)
{
    // Keys are the inlined lines on which the sub macros' functions begin, in ascending order as
    // QMap keeps them.
    const QMap<int, QString> headers{{1, QStringLiteral("SubA")}, {9, QStringLiteral("SubB")}};
    const struct
    {
        int line;
        int mapped;
        const char *message;
    } cases[] = {
        {20, 5, "before"},
        {16, 1, "before"},
        {11, 0, "Syntax error in sub macro [SubB]"},
        {15, 0, "Syntax error in sub macro [SubB]"},
        {9, 0, "Syntax error in sub macro [SubA]"},
        {2, 0, "Syntax error in sub macro [SubA]"},
        {1, 1, "before"},
        {0, 0, "before"},
    };
    for (const auto &c : cases) {
        // All three are set for each case, because mapErrorLine overwrites the line and, for a sub
        // macro, the message too.
        Tools::g_line_offset = 15;
        Tools::g_last_error_line = c.line;
        Tools::g_last_error_msg = QStringLiteral("before");
        Tools::mapErrorLine(headers);
        EXPECT_EQ(Tools::g_last_error_line, c.mapped) << c.line;
        EXPECT_EQ(Tools::g_last_error_msg, QString::fromLatin1(c.message)) << c.line;
    }
}

TEST_F(MacroErrorPositions, WithoutSubMacrosTheLineStays)
{
    // An offset of 0 stands for a text without inlined functions, so 3 is already the user's line
    // and the message is left alone.
    Tools::g_line_offset = 0;
    Tools::g_last_error_line = 3;
    Tools::g_last_error_msg = QStringLiteral("kept");
    Tools::mapErrorLine({});
    EXPECT_EQ(Tools::g_last_error_line, 3);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("kept"));
}

// The messages as the macro engine's compiler gives them for macro "Main".
TEST_F(MacroErrorPositions, TheEnginesErrorsGiveLineAndMessage)
{
    // The sources are real input to the engine, so these cases also notice when its wording no
    // longer fits the patterns. "FOO()" is correct syntax and fails only when called, so
    // compileLua must run the chunk as well as compile it.
    const struct
    {
        const char *source;
        const char *message;
        int line;
    } cases[] = {
        {"x = 1\na, b x", " '='  expected", 2},
        {"x = 1\na x", "syntax error around content", 2},
        {"x = 1\nend", "end of the block should be  expected", 2},
        {"x = 1\nend\ny = 2", "end of the block should be  expected", 2},
        {"if x == 1 then\ny = 2\nend\nend", "end of the block should be  expected", 4},
        {"x = 1\n\nFOO()", "unknown symbol 'FOO'", 3},
        {"x = 1\nx = = 2", "unexpected symbol near '='", 2},
        // Lua's own reason, where it is not one of the above.
        {"x = 1\ny = \"open", "unfinished string near <eof>", 2},
        {"x = 1\ny = \"open\nz = 2", "unfinished string near '\"open'", 2},
        {"x = 1\n\ngoto nowhere", "no visible label 'nowhere' for <goto> at line 3", 3},
    };
    for (const auto &c : cases) {
        QByteArray chunk;
        QString error;
        // -1 is the failure result. The ASSERT stops the test if a source compiles, as there would
        // be no error text to take apart.
        ASSERT_EQ(kmacro::Lua::compileLua(c.source, chunk, error, {}, QStringLiteral("Main"), false), -1)
            << c.source;
        // Splits the engine's text into the line and the message.
        Tools::setErrorFromLua(error);
        EXPECT_EQ(Tools::g_last_error_msg, QString::fromLatin1(c.message)) << qPrintable(error);
        EXPECT_EQ(Tools::g_last_error_line, c.line) << qPrintable(error);
    }
}

TEST(MacroLuaErrorText, AnErrorOfNoLineIsShownAsItIsOnLineZero)
{
    // Starts from 7 to show that the line is really set to 0 and not just left alone. The 2000 in
    // the text must not be taken for a line number.
    Tools::g_last_error_line = 7;
    Tools::setErrorFromLua(QStringLiteral("the trial run took longer than 2000 ms"));
    EXPECT_EQ(Tools::g_last_error_line, 0);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("the trial run took longer than 2000 ms"));
}
