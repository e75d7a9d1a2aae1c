/*
 * Exercises a visible, focused MacroEdit: the limit on its lines, the width of its number margin,
 * its two completion lists and the highlights for the current line and for an error. Keys are sent
 * to the editor, or to an open completion popup, as a user would type them, and the highlights are
 * read back from the editor's extra selections. The last test needs no editor and runs a
 * MacroHighlighter on a document of its own.
 */
#include "macroedit.h"
#include "macroeditortesting.h"
#include "macrohighlighter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Lines count from 1 and no line break ends the text, so a count of 3 gives "line1", "line2" and
// "line3" in exactly three blocks.
QString numberedLines(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines << QStringLiteral("line%1").arg(line);
    return lines.join(QLatin1Char('\n'));
}

class MacroEditTest : public MacroPoolTest
{
protected:
    void SetUp() override
    {
        MacroPoolTest::SetUp();
        m_editor = std::make_unique<MacroEdit>();
        m_editor->resize(400, 300);
        m_editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_editor.get()));
        // The completion tests type into the editor, so it has to be shown and given the focus
        // first.
        m_editor->setFocus();
    }
    void TearDown() override
    {
        m_editor.reset();
        MacroPoolTest::TearDown();
    }

    // The margin is the space between the left edge of the contents and the viewport, which is
    // where the text begins.
    int leftMargin() const { return m_editor->viewport()->geometry().left() - m_editor->contentsRect().left(); }
    // Gives the marked block, counted from 0, or -1 when there is no mark or more than one.
    int markedBlock() const
    {
        const QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
        return selections.size() == 1 ? selections.first().cursor.blockNumber() : -1;
    }
    // An invalid colour stands for no mark, so it cannot equal an expected one.
    QColor markColour() const
    {
        const QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
        return selections.isEmpty() ? QColor() : selections.first().format.background().color();
    }

    std::unique_ptr<MacroEdit> m_editor;
};

TEST_F(MacroEditTest, ADocumentIsCutAfterItsFiveHundredthLine)
{
    // Of 501 lines the first 500 stay and the last is dropped.
    m_editor->setPlainText(numberedLines(501));
    EXPECT_EQ(m_editor->document()->blockCount(), 500);
    EXPECT_EQ(m_editor->document()->lastBlock().text(), "line500");
    EXPECT_EQ(m_editor->maxLineCount(), 500);

    m_editor->clear();
    // Inserted text takes another path into the document than setPlainText, and the same limit
    // must hold there.
    m_editor->insertPlainText(numberedLines(600));
    EXPECT_EQ(m_editor->document()->blockCount(), 500);
    EXPECT_EQ(m_editor->toPlainText(), numberedLines(500));
    // characterCount includes the closing paragraph separator, so the last cursor position is one
    // less.
    EXPECT_EQ(m_editor->textCursor().position(), m_editor->document()->characterCount() - 1);
}

TEST_F(MacroEditTest, TheMarginWidensAtTheTenthLine)
{
    const int nine = m_editor->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    m_editor->setPlainText(numberedLines(9));
    // The margin is 6 pixels plus the width of a "9" for each digit of the line count: one digit
    // up to 9 lines, two from the tenth.
    EXPECT_EQ(leftMargin(), 6 + nine);
    m_editor->moveCursor(QTextCursor::End);
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    EXPECT_EQ(m_editor->blockCount(), 10);
    EXPECT_EQ(leftMargin(), 6 + 2 * nine);
}

TEST_F(MacroEditTest, AHashOpensTheTagNamesAndTwoLettersNarrowThem)
{
    QCompleter *tags = m_editor->tagCompleter();
    QTest::keyClicks(m_editor.get(), "x = #");
    ASSERT_TRUE(tags->popup()->isVisible());
    // A bare "#" filters nothing, so the list offers as many entries as its model has rows.
    EXPECT_EQ(tags->completionCount(), tags->model()->rowCount());
    EXPECT_GT(tags->completionCount(), 20);

    // Capitals find the names in small letters, so the match ignores case.
    QTest::keyClicks(m_editor.get(), "NO");
    ASSERT_TRUE(tags->popup()->isVisible());
    QStringList shown;
    // A completer shows one current completion at a time, so the rows are stepped through to
    // collect them.
    for (int row = 0; row < tags->completionCount(); ++row) {
        tags->setCurrentRow(row);
        shown << tags->currentCompletion();
    }
    EXPECT_EQ(shown, (QStringList{"no_address", "no_text_address"}));

    // Enter in the list chooses the entry; the editor gets no new line.
    tags->popup()->setCurrentIndex(tags->completionModel()->index(0, 0));
    QTest::keyClick(tags->popup(), Qt::Key_Return);
    EXPECT_EQ(m_editor->toPlainText(), "x = #no_address");
    EXPECT_EQ(m_editor->blockCount(), 1);
    EXPECT_FALSE(tags->popup()->isVisible());
}

TEST_F(MacroEditTest, TheSecondLetterOpensTheWordList)
{
    QCompleter words(QStringList{"while", "WRB", "for"});
    m_editor->setCompleter(&words);
    EXPECT_EQ(words.widget(), m_editor.get());
    EXPECT_EQ(words.caseSensitivity(), Qt::CaseInsensitive);

    QTest::keyClicks(m_editor.get(), "W");
    EXPECT_FALSE(words.popup()->isVisible());
    QTest::keyClicks(m_editor.get(), "h");
    ASSERT_TRUE(words.popup()->isVisible());
    // "Wh" leaves "while" but not "WRB", and choosing it also replaces the capital that was typed.
    EXPECT_EQ(words.completionCount(), 1);
    QTest::keyClick(words.popup(), Qt::Key_Return);
    EXPECT_EQ(m_editor->toPlainText(), "while");

    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QTest::keyClicks(m_editor.get(), "zq");
    EXPECT_FALSE(words.popup()->isVisible());
    // The completer is a local and dies before the editor does, so it is taken off the editor
    // first.
    m_editor->setCompleter(nullptr);
}

TEST_F(MacroEditTest, AnErrorLineIsMarkedWithinTheDocument)
{
    m_editor->setPlainText(numberedLines(5));
    const struct {
        int line;
        int block;
    } cases[] = {{3, 2}, {12, 4}, {0, 0}, {-4, 0}, {1, 0}, {5, 4}};
    for (const auto &c : cases) {
        m_editor->markErrorLine(c.line);
        EXPECT_EQ(markedBlock(), c.block) << c.line;
        EXPECT_EQ(m_editor->textCursor().blockNumber(), c.block) << c.line;
        EXPECT_EQ(markColour(), QColor(Qt::red).lighter(160)) << c.line;
    }
    // Moving on gives the current-line highlight back.
    QTest::keyClick(m_editor.get(), Qt::Key_Up);
    // The last case left the cursor in block 4, so one step up leads to block 3.
    EXPECT_EQ(markedBlock(), 3);
    EXPECT_EQ(markColour(), QColor(Qt::yellow).lighter(160));
}

TEST_F(MacroEditTest, AReadOnlyEditorShowsNoHighlight)
{
    m_editor->setPlainText(numberedLines(5));
    m_editor->setReadOnly(true);
    m_editor->highlightCurrentLine();
    EXPECT_TRUE(m_editor->extraSelections().isEmpty());
    m_editor->markErrorLine(2);
    EXPECT_TRUE(m_editor->extraSelections().isEmpty());
}

// The colour the highlighter gave the character at `position` of `block`.
QColor colourAt(const QTextBlock &block, int position)
{
    // Where ranges overlap, the later one wins; a character without a format leaves the colour
    // invalid.
    QColor colour;
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length)
            colour = range.format.foreground().color();
    }
    return colour;
}

TEST_F(MacroEditTest, TheHighlighterColoursTheLanguage)
{
    QTextDocument document;
    MacroHighlighter highlighter(&document);
    highlighter.addCustomFunction(QStringLiteral("Mix"));
    // The second line repeats a keyword, a number and a tag inside a comment, where they must take
    // the comment's colour. The custom function "Mix" keeps its blue even there.
    document.setPlainText(QStringLiteral("if #Level > 10 then ABS(1) end\n-- if 10 then Mix #Level"));
    // Applies the rules at once, so the formats can be read without running the event loop.
    highlighter.rehighlight();
    const QTextBlock code = document.firstBlock();
    const QTextBlock comment = code.next();
    const struct {
        QTextBlock block;
        QString text;
        QColor colour;
    } cases[] = {
        {code, "if", Qt::darkBlue},        {code, "#Level", Qt::darkMagenta}, {code, "10", Qt::red},
        {code, "ABS", Qt::blue},           {code, "(", Qt::darkCyan},         {code, "end", Qt::darkBlue},
        {comment, "-- ", Qt::darkGreen},   {comment, "if", Qt::darkGreen},    {comment, "10", Qt::darkGreen},
        {comment, "#Level", Qt::darkGreen}, {comment, "Mix", Qt::blue},
    };
    for (const auto &c : cases) {
        const int position = c.block.text().indexOf(c.text);
        ASSERT_GE(position, 0) << c.text.toStdString();
        // Checks each character, so a colour that covers just part of the word fails.
        for (int offset = 0; offset < c.text.size(); ++offset)
            EXPECT_EQ(colourAt(c.block, position + offset), c.colour) << c.text.toStdString();
    }
    const QTextCharFormat custom = highlighter.rules().last().format;
    // On the font weight scale used here, 75 is bold and 25 is light.
    EXPECT_EQ(custom.fontWeight(), 75);
    EXPECT_TRUE(custom.fontItalic());
    EXPECT_EQ(highlighter.rules().at(highlighter.rules().size() - 2).format.fontWeight(), 25);
}

} // namespace
