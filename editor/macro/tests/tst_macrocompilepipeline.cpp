// Whole compiles of custom macros: the passes in order, errors mapped to
// the user's lines, the trial runs, and the tags a macro uses; compiled
// sources checked by Debian's luac5.2.
#include "compiledmacrofiles.h"
#include "hmiapplicationinterface.h"
#include "macrocompilesession.h"
#include "macrocompiletesting.h"
#include "macrocompiletools.h"
#include "messagecapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using P = CompilerTagProject;
using Macros = MacroCompileSession::CustomMacros;

// Installed only by TheExpandedInstructionsAreLua, whose list has an FG call that must compile.
// Every key but function_generator_data gets a null string.
class GeneratorProject : public HMIApplicationInterface
{
public:
    QString systemVariableStringData(const QString &key) const override
    {
        return key == QLatin1String("function_generator_data") ? QStringLiteral("0^a,0:@:100^a,#b") : QString();
    }
};

// Each test gets a new fixture and so its own project. Errors are read from the static fields of
// MacroCompileTools, which keep their values from test to test until something overwrites them.
class MacroCompilePipeline : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no macro is compiled against a
    // project that did not load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }
    // Runs after the test body, when an application that was a local of that body has already been
    // destroyed. Without the reset the static pointer would stay on it into the next test.
    void TearDown() override { HMIApplicationInterface::setCurrentApplication(nullptr); }

    // Opens a session just for this one compile. A null array means failure, and the line and
    // message then remain in g_last_error_line and g_last_error_msg, which can still be read after
    // the session has ended.
    QByteArray compile(const Macros &macros, QString name)
    {
        MacroCompileSession session(macros);
        return Tools::test_compile(name);
    }

    // The counterpart of compile() for the tag query. It answers a failure with an empty list, so
    // a caller cannot tell a failed query from a macro without tags by the result alone.
    QList<int> tagsOf(const Macros &macros, QString name)
    {
        MacroCompileSession session(macros);
        return Tools::getMacroTags(name);
    }

    // Compiles "Main" whatever else the map holds, so each caller needs that key. The three checks
    // are EXPECTs, so a wrong line does not hide a wrong message.
    void expectError(const Macros &macros, int line, const QString &message)
    {
        // value() gives an empty string for a missing SubA and does not insert it, so this also
        // works for the cases without a sub macro.
        const QString description = macros.value(QStringLiteral("Main")) + " / " + macros.value(QStringLiteral("SubA"));
        EXPECT_TRUE(compile(macros, QStringLiteral("Main")).isNull()) << qPrintable(description);
        EXPECT_EQ(Tools::g_last_error_line, line) << qPrintable(description);
        EXPECT_EQ(Tools::g_last_error_msg, message) << qPrintable(description);
    }

    CompilerTagProject project;
};

} // namespace

TEST_F(MacroCompilePipeline, AMacroWithoutSubMacrosBecomesItsExpandedText)
{
    // The trailing newline leaves an empty third line, which gets its own CR LF; that is why the
    // result ends in two of them. MMOV gets its tags as quoted names, while the assignment keeps
    // the bare one, and the ERRNO(9) in the comment is not expanded.
    const QByteArray code = compile({{"Main", "#a = ERRNO() -- ERRNO(9)\nMMOV(#a, #counter)\n"}}, "Main");
    EXPECT_EQ(code.toStdString(), "tag.__tag__1 = _ERRNO() -- ERRNO(9)\r\n"
                                  "_MMOV(\"tag.__tag__1\",\"tag.__tag__15\")\r\n\r\n")
        << qPrintable(Tools::g_last_error_msg);
    // 2 is the step FunctionExpand leaves behind when it succeeds.
    EXPECT_EQ(Tools::current_step, 2);
    // The macro uses two tags, yet the first three entries go out empty, because the dump empties
    // them.
    EXPECT_EQ(CompiledMacroFiles::readInfoLists(Tools::dumpCarryData()), (Tools::CarryData{{}, {}, {}}));
}

TEST_F(MacroCompilePipeline, ErrorLinesAreTheMainMacrosOrNameTheSubMacro)
{
    // Inlined: SubA's function on lines 1 to 3, the stamp on 4, Main on 5 and 6.
    const struct
    {
        const char *main;
        const char *subA;
        int line;
        const char *message;
    } cases[] = {
        {"x = = 1\nSubA()", "y = 2", 1, "unexpected symbol near '='"},
        {"x = 1\nSubA()", "y = = 2", 0, "Syntax error in sub macro [SubA]"},
        {"x = 1\nSubA()\nMMOV(1)", "y = 2", 3, "invalid number of argument: must be even and greater than zero"},
        {"x = 1\nSubA()", "MMOV(1)", 0, "Syntax error in sub macro [SubA]"},
        {"x = 1\nSubA()\ny = ABS(1, 2)", "y = 2", 3, "Parameter count error: 1 is not displayed, only 2 is visible."},
        {"SubA()\nx = NOPE(1)", "y = 2", 2, "unknown symbol 'NOPE'"},
        {"SubA()\nerror('stop')", "y = 2", 2, "stop"},
        {"SubA()\n#nothing = 1", "y = 2", 2, "Tag name 'nothing' doesn't exist"},
        {"x = 1\nSubA()", "Main()", 0, "Macro contains recursive calling"},
    };
    // The cases fail in different passes: Lua's syntax check, the argument count, the tag lookup
    // and the trial run, where error('stop') raises its own text. They all have to come out with
    // lines mapped the same way.
    for (const auto &c : cases)
        expectError({{"Main", c.main}, {"SubA", c.subA}}, c.line, QString::fromLatin1(c.message));
}

TEST_F(MacroCompilePipeline, WithoutSubMacrosTheLuaLinesAreTheUsersLines)
{
    expectError({{"Main", "x = 1\ny = 2\nif x then\nz = = 3\nend"}}, 4, "unexpected symbol near '='");
    expectError({{"Main", "x = 1\n\n\nFG(a, 2, 1)"}}, 4, "invalid 1st argument: must be constant");
    expectError({{"Main", ""}}, 0, "Empty content");
}

// The line Debian's luac5.2 names for the same text.
TEST_F(MacroCompilePipeline, LuasMessagesKeepLuasLine)
{
    expectError({{"Main", "x = 1\nend"}}, 2, "end of the block should be  expected");
    expectError({{"Main", "x = 1\nend\ny = 2\nz = 3"}}, 2, "end of the block should be  expected");
    expectError({{"Main", "x = 1\na, b x\ny = 2"}}, 2, " '='  expected");
    // A block left open ends at the text's end: its last line.
    expectError({{"Main", "x = 1\nif x == 1 then\ny = 2"}}, 3, " 'end'  expected");
    expectError({{"Main", "x = 1\nif x == 1 then\ny = 2\n"}}, 4, " 'end'  expected");
}

TEST_F(MacroCompilePipeline, TextsWithBracketsCompile)
{
    // Counted as code, the ")" in the literal would have no "(" before it and the compile would
    // fail.
    EXPECT_EQ(compile({{"Main", "#a = 1\n#text = 'a)b'"}}, "Main").toStdString(),
              "tag.__tag__1 = 1\r\ntag.__tag__9 = 'a)b'\r\n")
        << Tools::g_last_error_line << ": " << qPrintable(Tools::g_last_error_msg);
}

TEST_F(MacroCompilePipeline, ATagCanBeTheVariableOfANumericForLoop)
{
    // Lua takes only a plain name as a loop variable, so a table field such as tag.__tag__1 cannot
    // stand there. The loop runs on __loop__1, and the body starts by copying it to the tag. The
    // copy goes on the line of the "for", so later lines keep their numbers.
    const QByteArray code = compile({{"Main", "#b = 1\nfor #a = 1,3 do\n    #b = #b * #a\nend"}}, "Main");
    EXPECT_EQ(code.toStdString(), "tag.__tag__2 = 1\r\n"
                                  "for __loop__1 = 1,3 do tag.__tag__1 = __loop__1\r\n"
                                  "    tag.__tag__2 = tag.__tag__2 * tag.__tag__1\r\nend\r\n")
        << qPrintable(Tools::g_last_error_msg);
    // The rewritten loop still counts as a use of the tag, even when the body is empty.
    EXPECT_EQ(tagsOf({{"Main", "for #a = 1,3 do\nend"}}, "Main"), QList<int>{P::A});
    // Only a numeric loop's own variable is rewritten.
    EXPECT_FALSE(compile({{"Main", "for i = #a,3 do\nend"}}, "Main").isNull()) << qPrintable(Tools::g_last_error_msg);
}

TEST_F(MacroCompilePipeline, MacrosNamedIgAreNotTrialRun)
{
    // Valid Lua that never ends: compiling it is quick, and only running it would reach the time
    // limit.
    const QString loop = QStringLiteral("local n = 0\nwhile true do n = n + 1 end");
    // The prefix counts in any mix of upper and lower case.
    for (const char *name : {"IGLoop", "igLoop", "iGWait"}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(compile({{name, loop}}, name).isNull()) << name << ": " << qPrintable(Tools::g_last_error_msg);
        // Half of the 2000 ms limit, so a trial run that was started and then cut off would fail
        // this check.
        EXPECT_LT(clock.elapsed(), 1000) << name;
    }
    // Any other name is run, up to the trial run's limit, which has no line.
    QElapsedTimer clock;
    clock.start();
    expectError({{"Main", loop}}, 0, "the trial run took longer than 2000 ms");
    // Shows that the loop really ran up to the limit and was not refused early. The 100 ms below
    // 2000 leave room for the two clocks to differ.
    EXPECT_GE(clock.elapsed(), 1900);
}

// The trial runs of a compile run the macro on the engine's sandbox with
// its run-time functions stubbed: nothing reaches a device, a file or the shell.
TEST_F(MacroCompilePipeline, TrialRunsReachNoDeviceFileOrShell)
{
    QTemporaryDir folder;
    // Nothing creates this file beforehand, so if it exists later, one of the attempts made it.
    // The folder goes away with the QTemporaryDir.
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const QString attempts[] = {
        QStringLiteral("os.execute('touch %1')").arg(marker),
        QStringLiteral("io.open('%1', 'w'):write('x')").arg(marker),
        QStringLiteral("dofile('%1')").arg(marker),
        QStringLiteral("require('io')"),
        QStringLiteral("loadfile('%1')").arg(marker),
    };
    for (const QString &attempt : attempts) {
        EXPECT_TRUE(compile({{"Main", "x = 1\n" + attempt}}, "Main").isNull()) << qPrintable(attempt);
        EXPECT_EQ(Tools::g_last_error_line, 2) << qPrintable(attempt);
        EXPECT_FALSE(QFile::exists(marker)) << qPrintable(attempt);
    }
    // A port is not opened at compile time: the stub answers 0.
    EXPECT_FALSE(compile({{"Main", "if COMOPEN(1) ~= 0 then error('opened') end\n#counter = COMCINQUE(1)"}}, "Main")
                     .isNull())
        << qPrintable(Tools::g_last_error_msg);
}

TEST_F(MacroCompilePipeline, TheExpandedInstructionsAreLua)
{
    GeneratorProject generator;
    // Has to be set before the first compile below, because the FG line is the first in the list.
    // TearDown takes it back.
    HMIApplicationInterface::setCurrentApplication(&generator);
    // Several statements may share a line because Lua needs no separator between them. Each entry
    // is compiled as a macro of its own, so a failure points to one small group of instructions.
    const char *lines[] = {
        "#v = FG(0, #a, 1)",
        "MMOV(1, #a, #b, #p, -2.5, #q)",
        "local e = ERRNO()\nERRNO(#a)\nERRNO(0)",
        "REPORTERR(#memo)",
        "if COMOPEN(1) == 1 then COMCFG(1, 0, 9600, 'e72') COMTO(1, 500) end",
        "#counter = COMWR(1, #memo, 4) + COMWR2(1, #memo, 2, #counter)",
        "#counter = COMRD(1, #memo, 8) + COMRD2(#counter, #memo, 0, 2) + COMRD3(1, #memo, 8, #pattern, 2)",
        "COMCLR(1) COMCLOSE(001) #counter = COMCINQUE(1) + COMERR(1)",
        "BMOV(#a, #word, 4)\nFILL(#b, #word, 2)\nFILL(0, #bit, 12)",
        "#v = MAX(#a, 3) + MIN(#a, 3) + SUM(#a, 2) + MEAN(#a, 2)",
        "MOVB(#a, 1, #b, 2) BMOVB(#a, 0, #b, 4, 8) SYNC(#a) #v = SWAP(#a) + SWAP(259)",
        "IWR(20, #Level, 'W') #v = IRD(#Level, 'W') IWR(#a, #Level, #station_word) #v = IRD(#Level, #bare)",
        "if SCMP(#text, #long_text, 4) == 1 and COMPARE64Bit(#s64, \">=\", 5) then #u64 = ADD64Bit(#u64, -1) end",
        "#u64 = SUB64Bit(#u64, #u64b) #u64 = MUL64Bit(#u64, 2) #u64 = DIV64Bit(#u64, 3) #u64 = MOD64Bit(#u64, 4)",
        "DELAY(300)",
    };
    for (const char *line : lines) {
        const QByteArray code = compile({{"Main", line}}, "Main");
        ASSERT_FALSE(code.isNull()) << line << ": " << qPrintable(Tools::g_last_error_msg);
        // A "#" left over would be a tag that was not replaced. This holds because none of the
        // lines uses Lua's length operator, which is the same character.
        EXPECT_FALSE(code.contains("#")) << code.constData();
        QString luacError;
        // luac compiles without running, so it proves the syntax; functions such as _MMOV need not
        // exist for it.
        EXPECT_TRUE(acceptedByLuac(code, luacError)) << code.constData() << qPrintable(luacError);
    }
}

TEST_F(MacroCompilePipeline, AMacrosTagsAreThoseItAndItsSubMacrosName)
{
    const Macros macros{{"Main", "#a = #b\nSubA()\n#b = #v"}, {"SubA", "#p = #a"}};
    // SubA's text stands in front of Main's, so its #p and #a come first, followed by #b and #v
    // from Main. A tag is listed once, at its first use, though #a and #b occur twice.
    EXPECT_EQ(tagsOf(macros, "Main"), (QList<int>{P::P, P::A, P::B, P::V}));
    EXPECT_EQ(tagsOf(macros, "SubA"), (QList<int>{P::P, P::A}));
    // One unknown tag empties the whole result; the valid #a is not returned on its own.
    EXPECT_EQ(tagsOf({{"Main", "#a = 1\n#nothing = 2"}}, "Main"), QList<int>());
    // Recursion ends the query in the same way, with an empty list.
    EXPECT_EQ(tagsOf({{"Main", "SubA()"}, {"SubA", "Main()"}}, "Main"), QList<int>());
    MessageCapture messages;
    EXPECT_EQ(tagsOf(macros, "Other"), QList<int>());
    // The unknown macro is logged exactly once, and the message quotes its name.
    EXPECT_EQ(messages.linesContaining(QStringLiteral("not found")).size(), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("\"Other\"")));
}

TEST_F(MacroCompilePipeline, AMacroThePoolDoesNotHoldIsNoCompile)
{
    EXPECT_TRUE(compile({{"Main", "x = 1"}}, "Other").isNull());
    EXPECT_EQ(Tools::g_last_error_line, 0);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Macro 'Other' doesn't exist"));
}
