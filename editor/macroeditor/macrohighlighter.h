#ifndef MACROHIGHLIGHTER_H
#define MACROHIGHLIGHTER_H

#include <QList>
#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace kmacro {
class FunctionPool;
}

// Colours the macro language: numbers, tag symbols, keywords, built-in
// functions, brackets and comments, then the custom macro names handed in.
// Rules apply in the order they were added, a later one over an earlier,
// so custom names stay visible inside comments.
class MacroHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    struct Rule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    explicit MacroHighlighter(QTextDocument *document);

    // Adds a rule for one custom macro name; it applies from the next
    // highlighting of a block on. Rules only grow.
    void addCustomFunction(const QString &name);

    const QList<Rule> &rules() const { return m_rules; }

protected:
    void highlightBlock(const QString &text) override;

private:
    void addRule(const QString &pattern, int weight, const QColor &colour, bool italic = false);

    QList<Rule> m_rules;
    kmacro::FunctionPool *m_pool;
};

#endif // MACROHIGHLIGHTER_H
