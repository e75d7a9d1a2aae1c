/*
 * Cuts each program line into tokens by trying a table of patterns at the current position, from
 * the last rule down to the first, and judges each token by its rule. highlightBlock and a
 * caller's validateContent run the same path through validateLine and checkToken; m_highlighting
 * alone decides whether mark sets a format on the way. The pattern objects in m_rules are shared
 * and remember their latest match, so a match length must be read before the same pattern is tried
 * again.
 */
#include "hustcncgcodesyntaxchecker.h"

#include <QFont>

namespace {

QTextCharFormat boldFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(colour);
    return format;
}

// The highest program number the controller takes, and its most digits.
constexpr int ProgramNumberLimit = 1000;
constexpr int ProgramNumberDigits = 5;
// A comment in parentheses holds 1 to 12 characters.
constexpr int LongestComment = 12;

} // namespace

HustCNCGCodeSyntaxChecker::HustCNCGCodeSyntaxChecker(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_invalidFormat.setFontStrikeOut(true);
    m_invalidFormat.setForeground(QColor(Qt::lightGray));

    QTextCharFormat lineComment;
    lineComment.setFontWeight(QFont::Normal);
    lineComment.setForeground(QColor(255, 54, 255));

    // Each rule sits at its enum value, and that order is the priority: for "25.5" Decimal is
    // tried before Integer, so the number stays one token instead of breaking at the point.
    m_rules.resize(RuleCount);
    m_rules[ProgramNumber] = {QRegExp(QStringLiteral("(\\b[O]{1}([0-9]+))")), boldFormat(QColor("red"))};
    m_rules[ParenthesisComment] = {QRegExp(QStringLiteral("(\\()(\\S{0,})(\\))")), boldFormat(QColor("purple"))};
    m_rules[Spaces] = {QRegExp(QStringLiteral("([ ]{1,})")), QTextCharFormat()};
    m_rules[Variable] = {QRegExp(QStringLiteral("((#)([0-9]+))")), boldFormat(QColor(51, 205, 108))};
    m_rules[AddressLetter] = {QRegExp(QStringLiteral("([A-N_P-Z]{1})")), boldFormat(QColor(255, 153, 0))};
    m_rules[Integer] = {QRegExp(QStringLiteral("([-]{0,1}[0-9]{1,})")), boldFormat(QColor("black"))};
    m_rules[Decimal] = {QRegExp(QStringLiteral("([-]{0,1}([0-9]+)([.]{1})([0-9]{0,}))")),
                        boldFormat(QColor(204, 0, 102))};
    m_rules[LineComment] = {QRegExp(QStringLiteral(";[^\n]*")), lineComment};
    m_rules[LetterRun] = {QRegExp(QStringLiteral("([A-N_P-Z_a-n_p-z]{2,})")), m_invalidFormat};
    m_rules[MalformedNumber] = {QRegExp(QStringLiteral("(([A-Z]+)([.]{1})([0-9]+))"
                                                       "|(([A-Z]+)([.]{1})([A-Z]+))"
                                                       "|(([A-Z]*)(([0-9]*)([.]{1})([0-9]*)){2,})")),
                                m_invalidFormat};
    m_rules[UnmatchedParenthesis] = {QRegExp(QStringLiteral("((\\()(\\S[^\\(\\)]{1,}[^\\)])$)"
                                                            "|(^[^\\(](\\S[^\\(\\)]{1,})(\\)))")),
                                     m_invalidFormat};
}

void HustCNCGCodeSyntaxChecker::highlightBlock(const QString &text)
{
    // Raised only for this call, so that a whole-program check leaves the colours in the document
    // alone. The text is one block without a line break, and an empty one passes with nothing to
    // mark.
    m_highlighting = true;
    validateContent(text.toLatin1());
    m_highlighting = false;
}

bool HustCNCGCodeSyntaxChecker::validateContent(const QByteArray &content)
{
    bool valid = true;
    // Every line is checked, also after a fault, so that each gets its colours.
    for (const QByteArray &bytes : content.split('\n')) {
        if (bytes.isEmpty())
            continue;
        const QString line = QString::fromLatin1(bytes.constData(), qstrnlen(bytes.constData(), uint(bytes.size())));
        valid = validateLine(line) && valid;
    }
    return valid;
}

bool HustCNCGCodeSyntaxChecker::validateLine(const QString &line)
{
    // What no rule claims stays struck through.
    mark(0, line.size(), m_invalidFormat);
    if (line.size() > MaxLineLength)
        return false;

    bool valid = true;
    QList<QChar> letters;
    int position = 0;
    while (position < line.size()) {
        int rule = RuleCount - 1;
        while (rule >= 0 && !matchesAt(Rule(rule), line, position))
            --rule;
        if (rule < 0) {
            valid = false;
            ++position;
            continue;
        }
        // The length is copied before checkToken tries the patterns again, which would overwrite
        // it. At least one character is taken, so the loop moves on even after an empty match.
        const int length = qMax(1, m_rules.at(rule).pattern.matchedLength());
        mark(position, length, m_rules.at(rule).format);
        bool endLine = false;
        // checkToken stands on the left so that it also runs after a fault; the result so far,
        // passed in, lets it skip checks meant only for a line without one.
        valid = checkToken(Rule(rule), line, position, length, letters, valid, endLine) && valid;
        if (endLine)
            break;
        position += length;
    }
    return valid;
}

bool HustCNCGCodeSyntaxChecker::checkToken(Rule rule, const QString &line, int start, int length,
                                           QList<QChar> &letters, bool valid, bool &endLine)
{
    switch (rule) {
    case LetterRun:
    case MalformedNumber:
    case UnmatchedParenthesis:
        return false;
    case AddressLetter: {
        const QChar letter = line.at(start);
        // Each address at most once a line, and each followed by its value.
        if (letters.contains(letter)) {
            mark(start, length, m_invalidFormat);
            return false;
        }
        letters.append(letter);
        // In "N01G00" the N at 0 is followed by an Integer at 1 and fits; in "X;" no value follows
        // and the X is struck through.
        const int value = start + length;
        if (valid && !matchesAt(Integer, line, value) && !matchesAt(Decimal, line, value)
            && !matchesAt(Variable, line, value)) {
            mark(start, length, m_invalidFormat);
            return false;
        }
        return true;
    }
    case Integer:
    case Decimal:
        if (start == 0) {
            mark(start, length, m_invalidFormat);
            return false;
        }
        return true;
    case ProgramNumber:
        if (!checkProgramNumber(line, start, length)) {
            mark(start, length, m_invalidFormat);
            return false;
        }
        return true;
    case ParenthesisComment:
        if (!checkComment(line, start, length)) {
            mark(start, length, m_invalidFormat);
            return false;
        }
        // "O0001(A)G00" leaves "G00" once the allowed parts are removed, so the whole line is
        // struck through. The scan must stop here, since later tokens would put their colours
        // back.
        if (valid && !isRestOfProgramNumberLine(line)) {
            mark(0, line.size(), m_invalidFormat);
            endLine = true;
            return false;
        }
        return true;
    default:
        return true;
    }
}

bool HustCNCGCodeSyntaxChecker::checkProgramNumber(const QString &line, int start, int length)
{
    // The digit count is tested first, so toInt sees at most five digits and cannot overflow.
    // O00999 passes, O1000 fails on its value and O000001 on its six digits.
    const QString digits = line.mid(start + 1, length - 1);
    return digits.size() <= ProgramNumberDigits && digits.toInt() < ProgramNumberLimit;
}

bool HustCNCGCodeSyntaxChecker::checkComment(const QString &line, int start, int length)
{
    // A comment belongs to a program number line.
    if (m_rules.at(ProgramNumber).pattern.indexIn(line) < 0)
        return false;
    // The pattern runs to the last closing parenthesis, so "(A)(B)" comes as one token whose inner
    // text "A)(B" is refused here. "(GCodeSample)" has 11 inner characters and fits.
    const QString inner = line.mid(start + 1, length - 2);
    return !inner.isEmpty() && inner.size() <= LongestComment && !inner.contains(QLatin1Char('('))
           && !inner.contains(QLatin1Char(')'));
}

// A program number line holds nothing but its number, comments in
// parentheses, spaces and a semicolon comment.
bool HustCNCGCodeSyntaxChecker::isRestOfProgramNumberLine(QString line) const
{
    for (Rule rule : {ProgramNumber, ParenthesisComment, Spaces, LineComment})
        line.remove(m_rules.at(rule).pattern);
    return line.isEmpty();
}

bool HustCNCGCodeSyntaxChecker::matchesAt(Rule rule, const QString &line, int position) const
{
    // An address letter may end the line, so the position behind it can lie past the last
    // character; that counts as no match.
    return position < line.size() && m_rules.at(rule).pattern.indexIn(line, position) == position;
}

void HustCNCGCodeSyntaxChecker::mark(int start, int length, const QTextCharFormat &format)
{
    if (m_highlighting)
        setFormat(start, length, format);
}

void HustCNCGCodeSyntaxChecker::filterContent(QByteArray &content)
{
    QString text = QString::fromLatin1(content.constData(), qstrnlen(content.constData(), uint(content.size())));
    // The pattern stops before the line break, so the lines keep their number: "N02M26;stop\nN03"
    // becomes "N02M26\nN03".
    text.remove(m_rules.at(LineComment).pattern);
    content = text.toLatin1();
}
