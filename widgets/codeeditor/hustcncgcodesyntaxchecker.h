#ifndef HUSTCNCGCODESYNTAXCHECKER_H
#define HUSTCNCGCODESYNTAXCHECKER_H

#include "kcodesyntaxchecker.h"

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

// The program dialect of HUST CNC controllers: lines of address letters
// with numbers, a program number line "O" + digits with short comments in
// parentheses, variables "#" + digits and comments after a semicolon, at
// most 64 characters a line.
//
// One tokenising check serves both roles: attached to a document it colours
// each line and strikes through what does not fit; asked for a whole
// program it only answers whether every line fits.
class HustCNCGCodeSyntaxChecker : public QSyntaxHighlighter, public KCodeSyntaxChecker
{
    Q_OBJECT
    Q_INTERFACES(KCodeSyntaxChecker)

public:
    // The rules in the order the check tries them backwards.
    enum Rule {
        ProgramNumber,
        ParenthesisComment,
        Spaces,
        Variable,
        AddressLetter,
        Integer,
        Decimal,
        LineComment,
        LetterRun,
        MalformedNumber,
        UnmatchedParenthesis,
        RuleCount
    };

    struct HighlightingRule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    explicit HustCNCGCodeSyntaxChecker(QTextDocument *document = nullptr);

    bool validateContent(const QByteArray &content) override;
    // Removes every semicolon comment up to its line's end.
    void filterContent(QByteArray &content) override;

    const QTextCharFormat &invalidFormat() const { return m_invalidFormat; }
    const QTextCharFormat &ruleFormat(Rule rule) const { return m_rules.at(rule).format; }

protected:
    void highlightBlock(const QString &text) override;

private:
    static constexpr int MaxLineLength = 64;

    bool validateLine(const QString &line);
    // Checks the token the rule matched at `start`; false when it does not
    // fit. `endLine` is set when the rest of the line is not to be scanned.
    bool checkToken(Rule rule, const QString &line, int start, int length, QList<QChar> &letters, bool valid,
                    bool &endLine);
    bool checkProgramNumber(const QString &line, int start, int length);
    bool checkComment(const QString &line, int start, int length);
    bool isRestOfProgramNumberLine(QString line) const;
    // True when the rule's pattern matches exactly at `position`.
    bool matchesAt(Rule rule, const QString &line, int position) const;
    // Formats apply only while a document's line is being highlighted.
    void mark(int start, int length, const QTextCharFormat &format);

    QVector<HighlightingRule> m_rules;
    QTextCharFormat m_invalidFormat;
    bool m_highlighting = false;
};

#endif // HUSTCNCGCODESYNTAXCHECKER_H
