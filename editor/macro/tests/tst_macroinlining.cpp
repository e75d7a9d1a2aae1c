// Sub macros written as Lua functions in front of the main macro.
#include "macrocompilesession.h"
#include "macrocompiletools.h"

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using Macros = MacroCompileSession::CustomMacros;

// What one inlining produced. If the collecting was refused, the text and headers stay empty and
// the offset stays at -1.
struct Inlined
{
    bool collected = false;
    QVector<QString> subMacros;
    QString text;
    QMap<int, QString> headers;
    int offset = -1;
};

// Runs the two inlining steps in the order they depend on: InlineCollect finds the sub macros, and
// InlineExpand uses their index in that list for the names __func__0, __func__1 and so on. The sub
// macros' texts come from the session, while the top macro's text is passed in.
Inlined inlineMacro(const Macros &macros, const QString &name)
{
    MacroCompileSession session(macros);
    Inlined result;
    // Two separate strings, so that the name being scanned and the name of the top macro do not
    // share a variable.
    QString top = name;
    QString scanned = name;
    result.collected = Tools::InlineCollect(result.subMacros, scanned, top);
    if (result.collected) {
        // An impossible value, so that a 0 read afterwards was really written by InlineExpand and
        // is not left from an earlier test.
        Tools::g_line_offset = -1;
        result.text = Tools::InlineExpand(macros.value(name), result.subMacros, result.headers);
        result.offset = Tools::g_line_offset;
    }
    return result;
}

} // namespace

TEST(MacroInlining, TheExampleMacroGetsItsSubMacroInFront)
{
    const Inlined result =
        inlineMacro({{"Main", "x = 1\nSubA()"}, {"SubA", "y = 2"}}, QStringLiteral("Main"));
    ASSERT_TRUE(result.collected);
    EXPECT_EQ(result.subMacros, QVector<QString>{"SubA"});
    EXPECT_EQ(result.text, QStringLiteral("function __func__0()\ny = 2\nend\n"
                                          "--start--qzt_main_stamp_0x001\nx = 1\n__func__0()\n"));
    EXPECT_EQ(result.headers, (QMap<int, QString>{{1, "SubA"}}));
    EXPECT_EQ(result.offset, 4);
}

TEST(MacroInlining, OnlyLinesThatDoNothingButCallAreCalls)
{
    const struct
    {
        // A call line is replaced as a whole, losing its leading blanks and tabs. With anything
        // else on the line, even a blank after the ")", it stays as written. The name must match
        // in case and belong to a known macro.
        const char *line;
        const char *inlined;
    } cases[] = {
        {"SubA()", "__func__0()"},
        {"  SubA ( ) ", "  SubA ( ) "}, // text (a blank) after ")"
        {"\t SubA\t( \t)", "__func__0()"},
        {"SubA() -- go", "SubA() -- go"},
        {"x = SubA()", "x = SubA()"},
        {"suba()", "suba()"},
        {"SubA(1)", "SubA(1)"},
        {"Other()", "Other()"},
    };
    for (const auto &c : cases) {
        // The real call in front ensures that SubA is collected as __func__0 in every case, also
        // when the line under test is not a call.
        const QString main = QStringLiteral("SubA()\n") + QString::fromLatin1(c.line);
        const Inlined result = inlineMacro({{"Main", main}, {"SubA", "y = 2"}}, QStringLiteral("Main"));
        ASSERT_TRUE(result.collected) << c.line;
        EXPECT_TRUE(result.text.endsWith(QStringLiteral("\n__func__0()\n") + QString::fromLatin1(c.inlined) + "\n"))
            << c.line << " -> " << qPrintable(result.text);
    }
}

// A sub macro becomes a function holding its text, and the collecting follows calls from macro to
// macro. A cycle must therefore be refused at any depth, even one that never comes back to Main.
TEST(MacroInlining, RecursionIsRefused)
{
    const struct
    {
        const char *what;
        Macros macros;
    } cases[] = {
        {"direct", {{"Main", "x = 1\nMain()"}}},
        {"through SubA", {{"Main", "SubA()"}, {"SubA", "Main()"}}},
        {"among sub macros", {{"Main", "SubA()"}, {"SubA", "SubB()"}, {"SubB", "SubA()"}}},
        {"a sub macro calling itself", {{"Main", "SubA()"}, {"SubA", "  SubA()"}}},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(inlineMacro(c.macros, QStringLiteral("Main")).collected) << c.what;
}

TEST(MacroInlining, ASubMacroCalledTwiceIsWrittenOnce)
{
    const Inlined result = inlineMacro(
        {{"Main", "SubA()\nSubB()\nSubA()"}, {"SubA", "a = 1"}, {"SubB", "SubA()"}}, QStringLiteral("Main"));
    ASSERT_TRUE(result.collected);
    // SubA is called first, but it moves behind SubB because SubB calls it too. As functions are
    // written from the last index to the first, SubA then stands in front of its caller.
    EXPECT_EQ(result.subMacros, (QVector<QString>{"SubB", "SubA"}));
    EXPECT_EQ(result.text.count(QStringLiteral("a = 1")), 1);
    EXPECT_EQ(result.text, QStringLiteral("function __func__1()\na = 1\nend\n"
                                          "function __func__0()\n__func__1()\nend\n"
                                          "--start--qzt_main_stamp_0x001\n"
                                          "__func__1()\n__func__0()\n__func__1()\n"));
    EXPECT_EQ(result.headers, (QMap<int, QString>{{1, "SubA"}, {4, "SubB"}}));
    EXPECT_EQ(result.offset, 7);
}

TEST(MacroInlining, ThreeSubMacrosStandLastIndexFirst)
{
    const Inlined result = inlineMacro({{"Main", "S0()\nS1()\nS2()\nz = 0"},
                                        {"S0", "a = 0"},
                                        {"S1", "b = 1\nb = b + 1"},
                                        {"S2", "c = 2"}},
                                       QStringLiteral("Main"));
    ASSERT_TRUE(result.collected);
    // None of these calls another, so they keep the order of their calls in Main.
    EXPECT_EQ(result.subMacros, (QVector<QString>{"S0", "S1", "S2"}));
    EXPECT_EQ(result.text, QStringLiteral("function __func__2()\nc = 2\nend\n"
                                          "function __func__1()\nb = 1\nb = b + 1\nend\n"
                                          "function __func__0()\na = 0\nend\n"
                                          "--start--qzt_main_stamp_0x001\n"
                                          "__func__0()\n__func__1()\n__func__2()\nz = 0\n"));
    EXPECT_EQ(result.headers, (QMap<int, QString>{{1, "S2"}, {4, "S1"}, {8, "S0"}}));
    EXPECT_EQ(result.offset, 11);
}

TEST(MacroInlining, AMacroWithoutCallsComesBackAsItIs)
{
    // The call inside the "if" is not alone on its line and so is not a call of a sub macro.
    const QString text = QStringLiteral("x = 1\r\n\r\nif x then suba() end\r\n");
    const Inlined result = inlineMacro({{"Main", text}, {"suba2", "y = 1"}}, QStringLiteral("Main"));
    ASSERT_TRUE(result.collected);
    EXPECT_TRUE(result.subMacros.isEmpty());
    // Without sub macros the text is not taken apart into lines: CR LF stays, no stamp is added
    // and the offset is 0.
    EXPECT_EQ(result.text, text);
    EXPECT_TRUE(result.headers.isEmpty());
    EXPECT_EQ(result.offset, 0);
}

// Each CR and each LF ends a line, so the line numbers count the empty
// line of a CR LF pair.
TEST(MacroInlining, CrLfLinesLeaveAnEmptyLineBetween)
{
    const Inlined result = inlineMacro({{"Main", "SubA()\r\nx = 1"}, {"SubA", "y = 2\r\ny = 3"}},
                                       QStringLiteral("Main"));
    ASSERT_TRUE(result.collected);
    EXPECT_EQ(result.text, QStringLiteral("function __func__0()\ny = 2\n\ny = 3\nend\n"
                                          "--start--qzt_main_stamp_0x001\n__func__0()\n\nx = 1\n"));
    EXPECT_EQ(result.offset, 6);
}
