/*
 * Builds an ordered list of regular-expression rules in the constructor and runs the whole list
 * over a text block when Qt calls highlightBlock. Since setFormat replaces what an earlier rule
 * set on the same characters, the order of the addRule calls decides which colour wins. Names
 * added later through addCustomFunction go to the end of the list.
 */
#include "macrohighlighter.h"
#include "functionpool.h"

namespace {

const char *const Keywords[] = {
    "ADD", "AND",   "if",     "DIV", "MUL",   "else", "ON",   "OFF", "then", "GOTO",
    "LABEL", "RET", "end",    "break", "elseif", "do", "while", "for", "goto", "::",
};

} // namespace

MacroHighlighter::MacroHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_pool(kmacro::FunctionPool::getInstance())
{
    addRule(QStringLiteral("\\b\\d+\\b"), QFont::Bold, Qt::red);
    addRule(QStringLiteral("#(\\w+)"), QFont::Bold, Qt::darkMagenta);
    for (const char *keyword : Keywords)
        addRule(QStringLiteral("\\b%1\\b").arg(QLatin1String(keyword)), QFont::Bold, Qt::darkBlue);
    for (const QString &name : m_pool->getFunctionNames())
        addRule(name, QFont::Bold, Qt::blue, true);
    addRule(QStringLiteral("\\[|\\]|\\(|\\)|\\{|\\}"), QFont::Bold, Qt::darkCyan);
    // Comes after the other built-in rules so that it recolours whatever they matched inside a
    // comment: in "x = 1 -- if 2" the 2 is first red, then green.
    addRule(QStringLiteral("--[^\\n]*"), QFont::Light, Qt::darkGreen);
}

void MacroHighlighter::addCustomFunction(const QString &name)
{
    addRule(name, QFont::Bold, Qt::blue, true);
}

void MacroHighlighter::highlightBlock(const QString &text)
{
    for (const Rule &rule : qAsConst(m_rules)) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            const int length = rule.pattern.matchedLength();
            // An empty match would leave index where it is, and the loop would never end.
            if (length <= 0)
                break;
            setFormat(index, length, rule.format);
            index = rule.pattern.indexIn(text, index + length);
        }
    }
}

void MacroHighlighter::addRule(const QString &pattern, int weight, const QColor &colour, bool italic)
{
    Rule rule;
    rule.pattern = QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    rule.format.setFontWeight(weight);
    rule.format.setFontItalic(italic);
    rule.format.setForeground(colour);
    m_rules.append(rule);
}
