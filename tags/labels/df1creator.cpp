/*
 * Tests an address against five expressions built once in the constructor and, on a match, turns
 * the captures into a template name, a pattern and a prefix symbol for that file. The expressions
 * are anchored at both ends and exclude one another, so the order of the tests does not decide the
 * result. In each, capture 1 is the file part with its colon, such as N10: in N10:5.
 */
#include "df1creator.h"

namespace {

// "^(" + file kinds + file number 9 to 255 (leading zeros allowed) + ":)" + rest.
QRegExp filePattern(const char *kinds, const char *rest)
{
    // Group 1 closes after the colon, so groups in the rest count from 2. N7:0 is refused, while
    // N009:0 passes with the head N009:.
    return QRegExp(QStringLiteral("^(") + QLatin1String(kinds)
                       + QStringLiteral(R"(0*(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]\d|9):))") + QLatin1String(rest),
                   Qt::CaseSensitive, QRegExp::RegExp);
}

// The template of a file kind, named by the first letter of the address.
QString fileTemplate(const QString &head, const char *suffix)
{
    switch (head.at(0).toLatin1()) {
    case 'B':
        return QStringLiteral("BINARY") + QLatin1String(suffix);
    case 'C':
        return QStringLiteral("COUNTER") + QLatin1String(suffix);
    case 'F':
        return QStringLiteral("FLOAT") + QLatin1String(suffix);
    case 'N':
        return QStringLiteral("NUMBER") + QLatin1String(suffix);
    default:
        // T is the one letter left here, as the expressions admit no other.
        return QStringLiteral("TIMER") + QLatin1String(suffix);
    }
}

} // namespace

DF1Creator::DF1Creator()
    : m_counterStatusBit(filePattern("C", R"(\d+/(C[UD]|DN|OV|U[AN])$)"))
    , m_timerStatusBit(filePattern("T", R"(\d+/(EN|TT|DN)$)"))
    , m_timerCounterValue(filePattern("[CT]", R"(\d+\.(ACC|PRE)$)"))
    , m_bitOfWord(filePattern("[BCNT]", R"(\d+/(?:1[0-5]|0?\d)$)"))
    , m_fileElement(filePattern("[BCFNT]", R"(\d+$)"))
{
}

bool DF1Creator::getNewLabelData(const QString &address, tagDynamicLabelData &data)
{
    if (m_counterStatusBit.indexIn(address) != -1) {
        // C10:3/DN gives COUNTER_DN, the pattern (C10:)(\d+/DN) and the symbol C10:.
        data.templatePattern = QStringLiteral("COUNTER_") + m_counterStatusBit.cap(2);
        data.newPattern = QStringLiteral(R"((%1)(\d+/%2))").arg(m_counterStatusBit.cap(1), m_counterStatusBit.cap(2));
        data.newPrefixSymbol = m_counterStatusBit.cap(1);
        return true;
    }
    if (m_timerStatusBit.indexIn(address) != -1) {
        data.templatePattern = QStringLiteral("TIMER_") + m_timerStatusBit.cap(2);
        data.newPattern = QStringLiteral(R"((%1)(\d+/%2))").arg(m_timerStatusBit.cap(1), m_timerStatusBit.cap(2));
        data.newPrefixSymbol = m_timerStatusBit.cap(1);
        return true;
    }
    if (m_timerCounterValue.indexIn(address) != -1) {
        const QString head = m_timerCounterValue.cap(1);
        const QString value = m_timerCounterValue.cap(2);
        data.templatePattern = (head.startsWith(QLatin1Char('T')) ? QStringLiteral("TIMER_") : QStringLiteral("COUNTER_")) + value;
        // The value name stays outside the groups: for T12:4.ACC the second group takes the 4
        // alone.
        data.newPattern = QStringLiteral(R"((%1)(\d+)\.%2)").arg(head, value);
        data.newPrefixSymbol = head;
        return true;
    }
    if (m_bitOfWord.indexIn(address) != -1) {
        const QString head = m_bitOfWord.cap(1);
        data.templatePattern = fileTemplate(head, "_BIT");
        // Bits run from 0 to 15, and 05 passes as well as 5. The inner group does not capture, so
        // capture 2 is the whole of 2/05.
        data.newPattern = QStringLiteral(R"((%1)(\d+/(?:1[0-5]|0?\d)))").arg(head);
        data.newPrefixSymbol = head;
        return true;
    }
    if (m_fileElement.indexIn(address) != -1) {
        const QString head = m_fileElement.cap(1);
        data.templatePattern = fileTemplate(head, "");
        data.newPattern = QStringLiteral(R"((%1)(\d+))").arg(head);
        data.newPrefixSymbol = head;
        return true;
    }
    return false;
}
