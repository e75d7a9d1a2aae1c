/*
 * Parses SVG path data and point lists in one forward pass over the characters and issues the
 * matching painter path calls. For path data, readNumbers gathers the numbers behind a command
 * letter, and the parse loop hands them to PathBuilder in groups of the size that command takes.
 * The builder carries the current point, the subpath start and the last control point from group
 * to group, so groups must run in text order. Arcs go through pathArc, which draws them as cubic
 * curves.
 */
#include "ksvg.h"

#include <QVarLengthArray>

#include <cmath>
#include <cstdlib>

namespace {

const int LongestNumber = 255;
const int LongestExactNumber = 9;

bool startsNumber(QChar c)
{
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isDigitAt(const QChar *cursor, const QChar *end)
{
    return cursor < end && cursor->isDigit();
}

// Reads one number and moves the cursor past it. An upper-case E is not an
// exponent. Short plain decimals are computed without the C library.
float toDouble(const QChar *&cursor, const QChar *end)
{
    const QChar *start = cursor;
    const QChar *limit = end - cursor > LongestNumber ? cursor + LongestNumber : end;
    bool negative = false;
    if (cursor < limit && (*cursor == QLatin1Char('-') || *cursor == QLatin1Char('+'))) {
        negative = *cursor == QLatin1Char('-');
        ++cursor;
    }
    // May wrap around on a long run of digits, which does no harm: the sum is used just for texts
    // of at most nine characters, and the others are converted again from their text.
    quint64 digits = 0;
    int fractionDigits = 0;
    while (isDigitAt(cursor, limit)) {
        digits = digits * 10 + cursor->digitValue();
        ++cursor;
    }
    if (cursor < limit && *cursor == QLatin1Char('.')) {
        ++cursor;
        while (isDigitAt(cursor, limit)) {
            digits = digits * 10 + cursor->digitValue();
            ++fractionDigits;
            ++cursor;
        }
    }
    bool exponent = false;
    if (cursor < limit && *cursor == QLatin1Char('e')) {
        // The e belongs to the number only when a digit follows it, with or without a sign;
        // otherwise the cursor stays on the e and the number ends there.
        const QChar *afterE = cursor + 1;
        if (afterE < limit && (*afterE == QLatin1Char('+') || *afterE == QLatin1Char('-')))
            ++afterE;
        if (isDigitAt(afterE, limit)) {
            exponent = true;
            cursor = afterE;
            while (isDigitAt(cursor, limit))
                ++cursor;
        }
    }
    // The length counts the sign and the point too. For "-12.5" digits is 125 and fractionDigits
    // is 1, which gives 12.5 and then -12.5.
    const int length = int(cursor - start);
    if (!exponent && length <= LongestExactNumber) {
        float value = float(digits);
        for (int i = 0; i < fractionDigits; ++i)
            value /= 10.0f;
        return negative ? -value : value;
    }
    // strtof needs a terminated string, and the source text goes on after the number, so the
    // number is copied out first.
    const QByteArray text = QString(start, length).toLatin1();
    return std::strtof(text.constData(), nullptr);
}

using Numbers = QVarLengthArray<float, 8>;

void skipSpaces(const QChar *&cursor, const QChar *end)
{
    while (cursor < end && cursor->isSpace())
        ++cursor;
}

// Numbers separated by white space and at most one comma, up to the first
// character that cannot start a number.
template<typename List>
void readNumbers(const QChar *&cursor, const QChar *end, List &numbers)
{
    skipSpaces(cursor, end);
    while (cursor < end && startsNumber(*cursor)) {
        numbers.append(toDouble(cursor, end));
        skipSpaces(cursor, end);
        if (cursor < end && *cursor == QLatin1Char(','))
            ++cursor;
        skipSpaces(cursor, end);
    }
}

// How many numbers one run of the command takes, 0 for an unknown letter. z takes none in the
// text; its 1 stands for the filler number parsePathDataFast appends.
int groupSize(char command)
{
    switch (command) {
    case 'm': case 'l': case 't': return 2;
    case 'z': case 'h': case 'v': return 1;
    case 'c': return 6;
    case 's': case 'q': return 4;
    case 'a': return 7;
    default: return 0;
    }
}

// One parse: the current point, subpath start and reflected control point.
class PathBuilder
{
public:
    explicit PathBuilder(QPainterPath &path) : m_path(path) {}

    // Runs one group of arguments; returns the letter to record as last command.
    QChar run(QChar command, const float *n)
    {
        const bool relative = command.isLower();
        // Relative arguments count from the current point as it was before this group; absolute
        // ones get an offset of zero.
        const float ox = relative ? m_x : 0;
        const float oy = relative ? m_y : 0;
        switch (command.toLower().toLatin1()) {
        case 'm':
            m_path.moveTo(n[0] + ox, n[1] + oy);
            m_closed = false;
            m_x = m_startX = n[0] + ox;
            m_y = m_startY = n[1] + oy;
            // Keeps the case of the command, so pairs after m stay relative: "m10,10 5,0" draws a
            // line from (10, 10) to (15, 10).
            return relative ? QLatin1Char('l') : QLatin1Char('L');
        case 'z':
            // A second z with nothing drawn since the first must not close again. The current
            // point returns to the subpath start, from where a relative command after z counts.
            if (!m_closed)
                m_path.closeSubpath();
            m_closed = true;
            m_x = m_startX;
            m_y = m_startY;
            return command;
        case 'l':
            lineTo(n[0] + ox, n[1] + oy);
            break;
        case 'h':
            lineTo(n[0] + ox, m_y);
            break;
        case 'v':
            lineTo(m_x, n[0] + oy);
            break;
        case 'c':
            cubic(n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy, n[4] + ox, n[5] + oy);
            break;
        case 's': {
            // The first control point mirrors the previous one about the current point: at (10, 0)
            // with the last control at (8, 3) it is (12, -3). When the last command was not a
            // cubic curve, the current point itself is used.
            const bool follows = QStringLiteral("CcSs").contains(m_last);
            cubic(follows ? 2 * m_x - m_ctrlX : m_x, follows ? 2 * m_y - m_ctrlY : m_y, n[0] + ox,
                  n[1] + oy, n[2] + ox, n[3] + oy);
            break;
        }
        case 'q':
            quad(n[0] + ox, n[1] + oy, n[2] + ox, n[3] + oy);
            break;
        case 't': {
            const bool follows = QStringLiteral("QqTt").contains(m_last);
            quad(follows ? 2 * m_x - m_ctrlX : m_x, follows ? 2 * m_y - m_ctrlY : m_y, n[0] + ox,
                 n[1] + oy);
            break;
        }
        case 'a':
            ksvg::pathArc(m_path, n[0], n[1], n[2], int(n[3]), int(n[4]), n[5] + ox, n[6] + oy, m_x,
                          m_y);
            // The current point moves to the arc's end even when pathArc draws nothing.
            moveCurrent(n[5] + ox, n[6] + oy);
            break;
        }
        return command;
    }

    void setLast(QChar command) { m_last = command; }

private:
    void moveCurrent(float x, float y)
    {
        m_x = x;
        m_y = y;
        m_closed = false;
    }
    void lineTo(float x, float y)
    {
        m_path.lineTo(x, y);
        moveCurrent(x, y);
    }
    void cubic(float x1, float y1, float x2, float y2, float x, float y)
    {
        m_path.cubicTo(x1, y1, x2, y2, x, y);
        m_ctrlX = x2;
        m_ctrlY = y2;
        moveCurrent(x, y);
    }
    void quad(float x1, float y1, float x, float y)
    {
        m_path.quadTo(x1, y1, x, y);
        m_ctrlX = x1;
        m_ctrlY = y1;
        moveCurrent(x, y);
    }

    QPainterPath &m_path;
    float m_x = 0, m_y = 0;
    float m_startX = 0, m_startY = 0;
    // Holds the second control point of a cubic or the single one of a quadratic. It is not
    // cleared by other commands, so m_last has to be checked before it is used.
    float m_ctrlX = 0, m_ctrlY = 0;
    QChar m_last;
    bool m_closed = false;
};

} // namespace

bool ksvg::parsePathDataFast(const QStringRef &data, QPainterPath &path)
{
    const QChar *cursor = data.constData();
    const QChar *end = cursor + data.size();
    PathBuilder builder(path);
    Numbers numbers;
    for (;;) {
        skipSpaces(cursor, end);
        if (cursor >= end)
            return true;
        QChar command = *cursor++;
        numbers.clear();
        readNumbers(cursor, end, numbers);
        // Gives the group loop one number to work on, as without it z would never run.
        if (command == QLatin1Char('z') || command == QLatin1Char('Z'))
            numbers.append(0);
        const int size = command.unicode() < 128 ? groupSize(char(command.toLower().toLatin1())) : 0;
        // A stray character with no numbers behind it, such as an extra comma, is skipped.
        if (size == 0) {
            if (!numbers.isEmpty())
                return false;
            continue;
        }
        for (int at = 0; at < numbers.size();) {
            // An incomplete last group is dropped: "L 1 2 3" draws one line to (1, 2). The letter
            // still counts as the last command.
            if (numbers.size() - at < size) {
                builder.setLast(command);
                break;
            }
            const QChar ran = builder.run(command, numbers.constData() + at);
            at += size;
            builder.setLast(ran);
            // The pairs after a move-to are line-tos.
            command = ran;
        }
    }
}

// Reading stops at the first character that cannot start a number, so "0,0 10,0 x 5,5" gives two
// points.
void ksvg::parsePolygonNode(const QString &points, QPolygonF &polygon)
{
    QVarLengthArray<float, 32> numbers;
    const QChar *cursor = points.constData();
    readNumbers(cursor, cursor + points.size(), numbers);
    polygon.clear();
    polygon.reserve(numbers.size() / 2);
    for (int i = 0; i + 1 < numbers.size(); i += 2)
        polygon.append(QPointF(numbers[i], numbers[i + 1]));
}

void ksvg::parsePolylineDataFast(const QString &points, QPainterPath &path)
{
    QPolygonF polygon;
    parsePolygonNode(points, polygon);
    if (polygon.size() < 2)
        return;
    path.moveTo(polygon.first());
    for (int i = 1; i < polygon.size(); ++i)
        path.lineTo(polygon.at(i));
}

// Turns and scales the plane so that the ellipse becomes a unit circle, finds the circle's centre
// and the two end angles there, and maps the pieces back through the lambda.
void ksvg::pathArc(QPainterPath &path, float rx, float ry, float xAxisRotation, int largeArcFlag,
                   int sweepFlag, float x, float y, float curx, float cury)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // The radii divide below: an arc without one is the straight line to its end.
    if (rx == 0 || ry == 0) {
        if (x != curx || y != cury)
            path.lineTo(x, y);
        return;
    }
    const float angle = xAxisRotation * 0.017453293f;
    const float s = std::sin(angle);
    const float c = std::cos(angle);

    const float dx = (curx - x) / 2;
    const float dy = (cury - y) / 2;
    const float x1p = c * dx + s * dy;
    const float y1p = -s * dx + c * dy;
    const float lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // Radii too small to span the two ends grow in proportion until they just do: from (0, 0) to
    // (10, 0) with both radii 2, lambda is 6.25 and the radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }

    const float x0 = c * curx / rx + s * cury / rx;
    const float y0 = -s * curx / ry + c * cury / ry;
    const float x1 = c * x / rx + s * y / rx;
    const float y1 = -s * x / ry + c * y / ry;
    // The squared distance of the ends on the unit circle. Equal ends leave no defined arc, and
    // the return keeps the division below from dividing by zero.
    const float d = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    if (d == 0)
        return;
    float f2 = 1 / d - 0.25f;
    // When the ends lie a full diameter apart, rounding can push this just below zero, and the
    // square root would give NaN.
    if (f2 < 0)
        f2 = 0;
    float f = std::sqrt(f2);
    // Two circles pass through both ends, with centres on opposite sides of the chord; the flags
    // together choose one.
    if (sweepFlag == largeArcFlag)
        f = -f;
    const float xc = (x0 + x1) / 2 - f * (y1 - y0);
    const float yc = (y0 + y1) / 2 + f * (x1 - x0);

    const float th0 = std::atan2(y0 - yc, x0 - xc);
    const float th1 = std::atan2(y1 - yc, x1 - xc);
    float delta = th1 - th0;
    // Makes the sign of delta agree with the sweep flag by adding or taking a full turn: -1.57
    // with the flag set becomes about 4.71.
    if (delta < 0 && sweepFlag)
        delta += 6.2831855f;
    else if (delta > 0 && !sweepFlag)
        delta -= 6.2831855f;

    // The divisor is slightly more than a quarter turn in radians, so a quarter arc with a little
    // rounding error still takes one segment, and a half turn takes two.
    const int segments = int(std::ceil(std::fabs(delta / 1.5717963705062865f)));
    const auto back = [&](float u, float v) {
        return QPointF(c * rx * u - s * ry * v, s * rx * u + c * ry * v);
    };
    for (int i = 0; i < segments; ++i) {
        const float a = th0 + i * delta / segments;
        const float b = th0 + (i + 1) * delta / segments;
        const float h = (b - a) / 2;
        // The handle length that fits a cubic to the arc, about 0.552 for a quarter turn. It takes
        // the sign of h, so the handles also point the right way when the angle decreases.
        const float t = (8.0f / 3.0f) * std::sin(h / 2) * std::sin(h / 2) / std::sin(h);
        path.cubicTo(back(xc + std::cos(a) - t * std::sin(a), yc + std::sin(a) + t * std::cos(a)),
                     back(xc + std::cos(b) + t * std::sin(b), yc + std::sin(b) - t * std::cos(b)),
                     back(xc + std::cos(b), yc + std::sin(b)));
    }
}
