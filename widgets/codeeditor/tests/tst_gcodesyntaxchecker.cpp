// The G-code checker: lines that fit the dialect and lines that do not,
// comment stripping, and the colours a document's lines get.
#include "hustcncgcodesyntaxchecker.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char *line;
    bool valid;
};

class GCodeLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(GCodeLines, AreCheckedByTheDialectsRules)
{
    HustCNCGCodeSyntaxChecker checker;
    EXPECT_EQ(checker.validateContent(GetParam().line), GetParam().valid) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GCodeLines,
    ::testing::Values(
        // The sample program.
        LineCase{"O0001(GCodeSample)", true}, LineCase{"N01G00X92.Y0.", true}, LineCase{"N02M26", true},
        LineCase{"N03G01X25.F1000", true}, LineCase{"N04Y-65.", true}, LineCase{"N05M59", true},
        // Each address once a line, followed by its value.
        LineCase{"G01 G02", false}, LineCase{"G01 X10", true}, LineCase{"G X1", false}, LineCase{"X", false},
        LineCase{"X#12", true},
        // Numbers and variables.
        LineCase{"100", false}, LineCase{"#1", true}, LineCase{"X-1.5 Y2", true},
        // Program numbers: at most 5 digits, below 1000.
        LineCase{"O1000", false}, LineCase{"O000001", false}, LineCase{"O999", true},
        // Comments in parentheses belong to a program number line alone.
        LineCase{"(ABC)", false}, LineCase{"O1(ABCDEFGHIJKL)", true}, LineCase{"O1(ABCDEFGHIJKLM)", false},
        LineCase{"O1()", false}, LineCase{"O1(A) X1", false}, LineCase{"O1 (A) ;note", true},
        LineCase{"O1(A", false},
        // Lower case, letter runs, malformed numbers.
        LineCase{"g01", false}, LineCase{"GX1", false}, LineCase{"X1.2.3", false}, LineCase{"X.5", false},
        // Semicolon comments.
        LineCase{"X10;move", true}, LineCase{";only a note", true},
        // Length: 64 characters at most.
        LineCase{"X1 Y2                                                           ", true},
        LineCase{"X1 Y2                                                            ", false}));

TEST(GCodeChecker, AProgramIsValidOnlyWhenEveryLineIs)
{
    HustCNCGCodeSyntaxChecker checker;
    EXPECT_TRUE(checker.validateContent(QByteArray()));
    EXPECT_TRUE(checker.validateContent("O0001(GCodeSample)\n\nN01G00X92.Y0.\n\nN05M59\n"));
    EXPECT_FALSE(checker.validateContent("O0001\nG01 G02\nN05M59\n"));
    EXPECT_FALSE(checker.validateContent("O0001\nN05M59\ng1"));
    // A line ends at its first zero byte.
    EXPECT_TRUE(checker.validateContent(QByteArray("X1", 2) + QByteArray(1, '\0') + "??"));
}

TEST(GCodeChecker, FilteringRemovesSemicolonCommentsAndKeepsTheRest)
{
    HustCNCGCodeSyntaxChecker checker;
    const struct {
        QByteArray content;
        QByteArray filtered;
    } cases[] = {
        {"X10;move", "X10"},
        {"O1(PART);first\nX1;go\nY2\n", "O1(PART)\nX1\nY2\n"},
        {";all\n;of it", "\n"},
        {"X1", "X1"},
    };
    for (const auto &c : cases) {
        QByteArray content = c.content;
        checker.filterContent(content);
        EXPECT_EQ(content, c.filtered) << c.content.constData();
    }
}

// The format of the character at `position` of the document's line `line`.
QTextCharFormat formatAt(QTextDocument &document, int line, int position)
{
    const QTextBlock block = document.findBlockByNumber(line);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

TEST(GCodeChecker, ColoursTheLinesOfItsDocumentAndStrikesThroughWhatDoesNotFit)
{
    QTextDocument document;
    HustCNCGCodeSyntaxChecker checker(&document);
    document.setPlainText("O12(A)\nG01 X1.5;go\nG01 G02\ng1");
    checker.rehighlight();

    const auto foreground = [&](int line, int position) {
        return formatAt(document, line, position).foreground().color();
    };
    EXPECT_EQ(foreground(0, 0), QColor("red"));              // O12
    EXPECT_EQ(foreground(0, 3), QColor("purple"));           // (A)
    EXPECT_EQ(foreground(1, 0), QColor(255, 153, 0));        // G
    EXPECT_EQ(foreground(1, 1), QColor("black"));            // 01
    EXPECT_EQ(foreground(1, 5), QColor(204, 0, 102));        // 1.5
    EXPECT_EQ(foreground(1, 8), QColor(255, 54, 255));       // ;go
    EXPECT_EQ(formatAt(document, 1, 0).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(document, 1, 0).fontStrikeOut());
    // The second G, and the lower-case line, struck through in light grey.
    EXPECT_TRUE(formatAt(document, 2, 4).fontStrikeOut());
    EXPECT_EQ(foreground(2, 4), QColor(Qt::lightGray));
    EXPECT_FALSE(formatAt(document, 2, 0).fontStrikeOut());
    EXPECT_TRUE(formatAt(document, 3, 0).fontStrikeOut());
}

} // namespace
