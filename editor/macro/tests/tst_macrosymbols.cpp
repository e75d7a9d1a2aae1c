// Tag symbols replaced by tag references, and the tags a macro names,
// reads and writes.
#include "macrocompilesession.h"
#include "macrocompiletesting.h"
#include "macrocompiletools.h"
#include "messagecapture.h"

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using Ids = QList<QVariant>;

// Each test starts from a reset compile state, with a project whose tags the expected texts and
// ids refer to. The project is declared before the session, so it is built first and destroyed
// last.
class MacroSymbols : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a project
        // that did not open.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        Tools::InitialMacroCompileState();
    }

    // Reads one list of the carry data: 0 holds the tags named, 1 those read, 2 those written. An
    // index past the end gives an empty list rather than a crash.
    Ids entry(int index) const { return Tools::step_carry_data.value(index); }

    CompilerTagProject project;
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
};

} // namespace

TEST_F(MacroSymbols, EachLineHasItsSymbolsReplacedAndItsTagsSorted)
{
    using P = CompilerTagProject;
    // The rows fix what counts as a write. The tag directly before a single "=" is written, so
    // "#a, #b = 1, 2" writes b and counts a as read, while "==", "<=" and "~=" leave a tag read.
    // In "x = IRD(#p, #q)" both symbols are replaced but P alone is listed; "IWR(#v, 5, #q)" lists
    // Q, as its second argument is no tag. Tags inside IWR count as read. "# list", with a blank,
    // stays Lua's length operator.
    const struct
    {
        const char *line;
        const char *replaced;
        Ids named, read, written;
    } cases[] = {
        {"#a = #b + 1", "tag.__tag__1 = tag.__tag__2 + 1", {P::A, P::B}, {P::B}, {P::A}},
        {"if #a ~= 0 then", "if tag.__tag__1 ~= 0 then", {P::A}, {P::A}, {}},
        {"x = #a -- set #b", "x = tag.__tag__1 -- set #b", {P::A}, {P::A}, {}},
        {"-- #b ## only a comment", "-- #b ## only a comment", {}, {}, {}},
        {"n = # list", "n = # list", {}, {}, {}},
        {"y = #unit.speed*2", "y = tag.__tag__8*2", {P::Dotted}, {P::Dotted}, {}},
        {"#a == 1", "tag.__tag__1 == 1", {P::A}, {P::A}, {}},
        {"#a <= 1", "tag.__tag__1 <= 1", {P::A}, {P::A}, {}},
        {"#a\t= #a + 1", "tag.__tag__1\t= tag.__tag__1 + 1", {P::A}, {P::A}, {P::A}},
        {"#a, #b = 1, 2", "tag.__tag__1, tag.__tag__2 = 1, 2", {P::A, P::B}, {P::A}, {P::B}},
        {"x = IRD(#p, #q)", "x = IRD(tag.__tag__3, tag.__tag__4)", {P::P}, {P::P}, {}},
        {"IWR(#v, #p, #q)", "IWR(tag.__tag__5, tag.__tag__3, tag.__tag__4)", {P::V, P::P}, {P::V, P::P}, {}},
        {"IWR(7, #p, #q)", "IWR(7, tag.__tag__3, tag.__tag__4)", {P::P}, {P::P}, {}},
        {"IWR(#v, 5, #q)", "IWR(tag.__tag__5, 5, tag.__tag__4)", {P::V, P::Q}, {P::V, P::Q}, {}},
        {"#Level = 3", "tag.__tag__7 = 3", {P::Level}, {}, {P::Level}},
    };
    for (const auto &c : cases) {
        // Entries add up over flushes, so without a reset each row would also see the tags of the
        // rows before it.
        Tools::InitialMacroCompileState();
        QString line = QString::fromUtf8(c.line);
        // The line is rewritten in place; the return value tells just success (0) or failure (-1).
        ASSERT_EQ(Tools::SymbolReplaceLine(line), 0) << c.line << ": " << qPrintable(Tools::g_last_error_msg);
        // A line's tags are gathered for its paragraph first and reach the carry data with this
        // flush.
        Tools::flushParagraphData();
        EXPECT_EQ(line, QString::fromUtf8(c.replaced)) << c.line;
        // Lists compare element by element, so the order of the ids is checked too.
        EXPECT_EQ(entry(0), c.named) << c.line;
        EXPECT_EQ(entry(1), c.read) << c.line;
        EXPECT_EQ(entry(2), c.written) << c.line;
    }
}

TEST_F(MacroSymbols, FaultyLinesFailWithTheirReason)
{
    // A doubled "#" fails even inside a string literal, though a comment may hold one, as the
    // table above shows. Names are case-sensitive: "#a" is known and "#A" is not. A dotted name is
    // looked up, and reported, as a whole.
    const struct
    {
        const char *line;
        const char *message;
    } cases[] = {
        {"s = \"##\"", "Format error: Multiple tag symbols"},
        {"x = ##a", "Format error: Multiple tag symbols"},
        {"n = #list", "Tag name 'list' doesn't exist"},
        {"#A = 1", "Tag name 'A' doesn't exist"},
        {"#a = #nothing.here", "Tag name 'nothing.here' doesn't exist"},
    };
    for (const auto &c : cases) {
        // The first two rows expect the same message; without clearing it, the second would pass
        // even if its call set none.
        Tools::g_last_error_msg.clear();
        QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(Tools::SymbolReplaceLine(line), -1) << c.line;
        EXPECT_EQ(Tools::g_last_error_msg, QString::fromUtf8(c.message)) << c.line;
    }
}

TEST_F(MacroSymbols, ATagReadTwiceInAParagraphIsListedOnce)
{
    QString first = QStringLiteral("x = #a + #a");
    QString second = QStringLiteral("y = #a");
    ASSERT_EQ(Tools::SymbolReplaceLine(first), 0);
    ASSERT_EQ(Tools::SymbolReplaceLine(second), 0);
    // Three mentions on two lines leave one id, before the flush as well as after it.
    EXPECT_EQ(Tools::function_tags, Ids{CompilerTagProject::A});
    Tools::flushParagraphData();
    EXPECT_EQ(entry(1), Ids{CompilerTagProject::A});
    // The flush empties the paragraph's list, so the next paragraph starts with none.
    EXPECT_TRUE(Tools::function_tags.isEmpty());
}

TEST_F(MacroSymbols, ParagraphsOfSubMacrosAndTheMainMacroAreMerged)
{
    // Tag a is written in the sub macro and read in the main one, so it must end up in both the
    // read and the written list, yet once among the named tags.
    const QString text = QStringLiteral("function __func__0()\n#a = 1\nend\n"
                                        "--start--qzt_main_stamp_0x001\n"
                                        "x = #a\n#b = x\n__func__0()\n");
    const QString replaced = Tools::SymbolReplace(text);
    // Each line comes back ended by CR LF. The text ends with a line break, which leaves an empty
    // last line, hence the two breaks at the end.
    EXPECT_EQ(replaced, QStringLiteral("function __func__0()\r\ntag.__tag__1 = 1\r\nend\r\n"
                                       "--start--qzt_main_stamp_0x001\r\n"
                                       "x = tag.__tag__1\r\ntag.__tag__2 = x\r\n__func__0()\r\n\r\n"));
    EXPECT_EQ(Tools::current_step, 1);
    EXPECT_EQ(entry(0), (Ids{CompilerTagProject::A, CompilerTagProject::B}));
    EXPECT_EQ(entry(1), Ids{CompilerTagProject::A});
    EXPECT_EQ(entry(2), (Ids{CompilerTagProject::A, CompilerTagProject::B}));
}

// The Lua compiler counts a CR LF pair as one break; this pass does not,
// and the error lines count the empty lines between.
TEST_F(MacroSymbols, CrLfTextsGetAnEmptyLineAfterEachLine)
{
    EXPECT_EQ(Tools::SymbolReplace(QStringLiteral("x = #Level\r\ny = 1")),
              QStringLiteral("x = tag.__tag__7\r\n\r\ny = 1\r\n"));
    EXPECT_EQ(entry(0), Ids{CompilerTagProject::Level});

    // The pass has moved the step on; without this reset the next call would be refused and leave
    // the error line as it was.
    Tools::InitialMacroCompileState();
    EXPECT_TRUE(Tools::SymbolReplace(QStringLiteral("x = 1\r\ny = #nothing")).isNull());
    EXPECT_EQ(Tools::g_last_error_line, 3);
}

TEST_F(MacroSymbols, TheFailingLineIsReportedByItsNumber)
{
    EXPECT_TRUE(Tools::SymbolReplace(QStringLiteral("x = #a\ny = 2\nz = #missing\nw = #b")).isNull());
    EXPECT_EQ(Tools::g_last_error_line, 3);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Tag name 'missing' doesn't exist"));
    EXPECT_EQ(Tools::current_step, 1);
    EXPECT_EQ(entry(0), Ids{CompilerTagProject::A});
}

TEST_F(MacroSymbols, TheEmptyTextIsRefusedWithoutALine)
{
    // A leftover value, so that the 0 below must come from the refusal itself.
    Tools::g_last_error_line = 9;
    EXPECT_TRUE(Tools::SymbolReplace(QString()).isNull());
    EXPECT_EQ(Tools::g_last_error_line, 0);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Empty content"));
    EXPECT_EQ(Tools::current_step, 0);
}

TEST_F(MacroSymbols, ThePassRunsOnlyRightAfterTheReset)
{
    ASSERT_FALSE(Tools::SymbolReplace(QStringLiteral("x = #a")).isNull());
    // Leftover values again, here to show that a call out of turn touches neither field and
    // reports through the message output instead.
    Tools::g_last_error_line = 5;
    Tools::g_last_error_msg = QStringLiteral("kept");
    MessageCapture messages;
    EXPECT_TRUE(Tools::SymbolReplace(QStringLiteral("x = #a")).isNull());
    EXPECT_TRUE(messages.contains(QStringLiteral("should be called after INITIAL **")));
    EXPECT_EQ(Tools::g_last_error_line, 5);
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("kept"));
}

// Carry data set from outside may lack the tag entries: the pass makes them.
TEST_F(MacroSymbols, ThePassMakesTheTagEntriesItFills)
{
    // The step is still 0 after SetUp, so the pass may run; it must build the three lists from
    // nothing.
    Tools::SetStepCarryData({});
    EXPECT_EQ(Tools::SymbolReplace(QStringLiteral("#a = #b")), QStringLiteral("tag.__tag__1 = tag.__tag__2\r\n"));
    EXPECT_EQ(Tools::step_carry_data, (Tools::CarryData{{CompilerTagProject::A, CompilerTagProject::B},
                                                        {CompilerTagProject::B},
                                                        {CompilerTagProject::A}}));
}
