// Calls of catalogue functions found line by line, their argument counts
// checked and instructions replaced by their expansions.
#include "functionpool.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "messagecapture.h"
#include "mflua.h"

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;

// A plain function beside the catalogue's, of any name and argument count.
class PlainFunction : public kmacro::MFLua
{
public:
    // The base class gets 0 as its argument; what the expansion sees comes from the three
    // overrides.
    PlainFunction(const QString &name, int count)
        : MFLua(0)
        , m_name(name)
        , m_count(count)
    {
    }
    QString name() const override { return m_name; }
    // AnyCount turns the check of the argument count off, so ANYOF passes with five arguments.
    int countParameter() const override { return m_count; }
    // Direct keeps the call as written: its arguments are counted, but no expansion replaces it.
    int functionType() const override { return kmacro::LuaFuncItem::Direct; }

private:
    QString m_name;
    int m_count;
};

// The session is held for the whole test, SetUp included, because the expansion works on static
// state.
class MacroExpansion : public ::testing::Test
{
protected:
    // Runs once for the suite, since the pool is shared by the whole process and a set-up for each
    // test would append the same functions again. Nothing here deletes them, so they stay in the
    // pool for tests that run later.
    static void SetUpTestSuite()
    {
        kmacro::FunctionPool *pool = kmacro::FunctionPool::getInstance();
        pool->appendFunction(new PlainFunction(QStringLiteral("X"), 1));
        pool->appendFunction(new PlainFunction(QStringLiteral("ANYOF"), kmacro::MFLua::AnyCount));
    }

    void SetUp() override
    {
        // Puts the step back to 0. FunctionExpandLine works at that step, while FunctionExpand
        // needs 1, which its tests set themselves.
        Tools::InitialMacroCompileState();
        Tools::g_last_error_msg = QStringLiteral("untouched");
    }

    MacroCompileSession session{MacroCompileSession::CustomMacros()};
};

} // namespace

TEST_F(MacroExpansion, InstructionCallsAreReplacedAndTheRestOfTheLineStays)
{
    const struct
    {
        // A name must match as a whole, so ERRNOV and _ERRNO are left alone. The blank between a
        // name and its "(" is dropped in the expansion. The open "(" in the last case is no error,
        // since an expression may go on in the next line.
        const char *line;
        const char *expanded;
    } cases[] = {
        {"tag.__tag__5 = ERRNO(0)\r\n", "tag.__tag__5 = _ERRNO(0)\r\n"},
        {"x = ERRNO (0)", "x = _ERRNO(0)"},
        {"ERRNOV = ERRNO()", "ERRNOV = _ERRNO()"},
        {"x = ABS(ERRNO())", "x = ABS(_ERRNO())"},
        {"MMOV(1, tag.__tag__1, 2, tag.__tag__2, 3, tag.__tag__5)",
         "_MMOV(1,\"tag.__tag__1\",2,\"tag.__tag__2\",3,\"tag.__tag__5\")"},
        {"if ERRNO() == 0 then MMOV(7, tag.__tag__1) end", "if _ERRNO() == 0 then _MMOV(7,\"tag.__tag__1\") end"},
        {"x = ERRNO(0) -- ERRNO(1, 2) and ABS(1, 2)\r\n", "x = _ERRNO(0) -- ERRNO(1, 2) and ABS(1, 2)\r\n"},
        // Not calls of the catalogue: other names, lower case, the engine's own.
        {"y = max(1, 2, 3)", "y = max(1, 2, 3)"},
        {"y = errno(1)", "y = errno(1)"},
        {"_ERRNO(1, 2, 3)", "_ERRNO(1, 2, 3)"},
        {"MAXV = 1", "MAXV = 1"},
        // A one-letter call at the line's start is not looked at.
        {"X(1, 2)", "X(1, 2)"},
        {"ANYOF(1, 2, 3, 4, 5)", "ANYOF(1, 2, 3, 4, 5)"},
        {"local t = { (1 + 2) * 3 }", "local t = { (1 + 2) * 3 }"},
        {"x = (1 + ", "x = (1 + "},
    };
    for (const auto &c : cases) {
        // The line is changed in place, so each case works on its own copy.
        QByteArray line(c.line);
        EXPECT_EQ(Tools::FunctionExpandLine(line), 0) << c.line << ": " << qPrintable(Tools::g_last_error_msg);
        EXPECT_EQ(line, QByteArray(c.expanded)) << c.line;
    }
}

TEST_F(MacroExpansion, WrongArgumentCountsFailWithTheDeclaredAndTheGivenCount)
{
    const struct
    {
        const char *line;
        // The count is checked for nested calls too, and an empty pair of parentheses counts as 0
        // arguments. X(1, 2) fails here because it does not stand at the start of the line, where
        // a one-letter name is passed over.
        int declared, given;
    } cases[] = {
        {"x = ABS(1, 2)", 1, 2},
        {"y = X(1, 2)", 1, 2},
        {"MAXV = MAX(1, 2, 3)", 2, 3},
        {"x = ABS()", 1, 0},
        {"x = ABS(ABS(1), ABS(2, 3))", 1, 2},
    };
    for (const auto &c : cases) {
        QByteArray line(c.line);
        MessageCapture messages;
        EXPECT_EQ(Tools::FunctionExpandLine(line), -1) << c.line;
        const QString expected = QStringLiteral("Parameter count error: %1 is not displayed, only %2 is visible.");
        EXPECT_EQ(Tools::g_last_error_msg, expected.arg(c.declared).arg(c.given)) << c.line;
        // The failure is logged as well as stored for the user, and the two texts differ.
        EXPECT_TRUE(messages.contains(QStringLiteral("parameter count error"))) << c.line;
    }
}

TEST_F(MacroExpansion, AClosingParenthesisWithoutAnOpeningOneFailsWithAMessage)
{
    // The parentheses are followed from left to right and not just counted: ")x = (1" and "a = 1)
    // + (2" have as many opening as closing ones and still fail. In the last text the quoted ")"
    // is skipped, and the final one causes the error.
    for (const char *text : {")x = (1", "x = ABS(1))", "a = 1) + (2", "s = ')' .. x)"}) {
        QByteArray line(text);
        MessageCapture messages;
        EXPECT_EQ(Tools::FunctionExpandLine(line), -1) << text;
        EXPECT_TRUE(messages.contains(QStringLiteral("parenthesis sequence error"))) << text;
        EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("')' without its '('")) << text;
    }
}

TEST_F(MacroExpansion, BracketsInsideStringLiteralsAreText)
{
    // In the third case the escaped quote does not end the literal, so the ")" is still text and
    // DELAY behind it is expanded. A literal left open runs to the end of the line and passes
    // here, leaving the error to Lua.
    const struct
    {
        const char *line;
        const char *expanded;
    } cases[] = {
        {"t = 'a)b'", "t = 'a)b'"},
        {"t = \"(\" .. ')'", "t = \"(\" .. ')'"},
        {"t = 'it\\'s )' DELAY(300)", "t = 'it\\'s )' _DELAY(300)"},
        {"t = 'open(", "t = 'open("},
    };
    for (const auto &c : cases) {
        QByteArray line(c.line);
        EXPECT_EQ(Tools::FunctionExpandLine(line), 0) << c.line << ": " << qPrintable(Tools::g_last_error_msg);
        EXPECT_EQ(line, QByteArray(c.expanded)) << c.line;
    }
}

TEST_F(MacroExpansion, AFailingExpansionFailsTheLineWithItsMessage)
{
    // The number of arguments is refused by MMOV's own expansion, since they come in pairs, so the
    // message is its own and not the general count error.
    QByteArray line("MMOV(1)");
    EXPECT_EQ(Tools::FunctionExpandLine(line), -1);
    EXPECT_EQ(Tools::g_last_error_msg,
              QStringLiteral("invalid number of argument: must be even and greater than zero"));
}

TEST_F(MacroExpansion, TheSourceIsExpandedLineByLineAndAFailureNamesItsLine)
{
    // Set by hand in place of running SymbolReplace, whose success is what the expansion looks
    // for.
    Tools::current_step = 1;
    EXPECT_EQ(Tools::FunctionExpand("a = ERRNO()\r\n-- MMOV(1)\r\nb = 2\r\n"),
              QByteArray("a = _ERRNO()\r\n-- MMOV(1)\r\nb = 2\r\n"));
    EXPECT_EQ(Tools::current_step, 2);

    // The successful call above moved the step to 2, and a further expansion would be refused.
    Tools::current_step = 1;
    MessageCapture messages;
    EXPECT_TRUE(Tools::FunctionExpand("a = 1\r\nb = 2\r\nc = ABS(1, 2)\r\nd = 4\r\n").isNull());
    EXPECT_EQ(Tools::g_last_error_line, 3);
    EXPECT_TRUE(messages.contains(QStringLiteral("expand failed")));
}

TEST_F(MacroExpansion, TheExpansionRunsOnlyRightAfterTheTagSymbolPass)
{
    // 0 means the tag pass has not run, and 2 that the text has already been expanded. A refusal
    // leaves the step where it was.
    for (int step : {0, 2}) {
        Tools::current_step = step;
        MessageCapture messages;
        EXPECT_TRUE(Tools::FunctionExpand("a = ERRNO()\r\n").isNull()) << step;
        EXPECT_TRUE(messages.contains(QStringLiteral("should be called after SymbolReplace"))) << step;
        EXPECT_EQ(Tools::current_step, step);
    }
}
