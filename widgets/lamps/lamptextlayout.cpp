/*
 * Turns a lamp state's text into positioned lines. A changed input makes setInput run build, which
 * splits and pads the text, gives each non-empty line its place in the layout and then works out
 * the origin of the block. Horizontal alignment and the gaps of empty lines go into the line
 * positions, while vertical alignment or a custom position goes into the origin. Drawing only
 * reads that result, so the input has to be set before the first draw.
 */
#include "lamptextlayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLine>

bool KLampTextLayout::Input::operator==(const Input &other) const
{
    // A new input field has to be compared here too, or a change of it alone would keep the old
    // layout.
    return text == other.text && font == other.font && size == other.size && alignment == other.alignment
        && customPosition == other.customPosition && position == other.position;
}

Qt::Alignment KLampTextLayout::qtFlags(int alignment)
{
    static const Qt::Alignment flags[9] = {
        Qt::AlignLeft | Qt::AlignTop,        Qt::AlignHCenter | Qt::AlignTop,    Qt::AlignRight | Qt::AlignTop,
        Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignCenter,                    Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignBottom,     Qt::AlignHCenter | Qt::AlignBottom, Qt::AlignRight | Qt::AlignBottom,
    };
    // The numbers run row by row: 5 is right and vertically centred, and 6 is bottom left.
    return alignment >= 0 && alignment <= 8 ? flags[alignment] : Qt::AlignCenter;
}

void KLampTextLayout::setInput(const Input &input)
{
    // A default input equals the fresh m_input, so without m_valid the very first call could skip
    // the build.
    if (m_valid && input == m_input)
        return;
    m_input = input;
    m_valid = true;
    build();
}

QPointF KLampTextLayout::linePosition(int line) const
{
    return line >= 0 && line < m_layout.lineCount() ? m_layout.lineAt(line).position() : QPointF();
}

void KLampTextLayout::draw(QPainter &painter) const
{
    if (!m_input.text.isEmpty())
        m_layout.draw(&painter, m_origin);
}

// Integer divisions truncate toward zero, as the positions are whole pixels.
void KLampTextLayout::build()
{
    ++m_builds;
    const int W = m_input.size.width();
    const int H = m_input.size.height();
    const QFontMetrics metrics(m_input.font);
    // It is a divisor below, so a font without a width for the space must not make it 0.
    const int space = qMax(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    const Qt::Alignment flags = qtFlags(m_input.alignment);

    QStringList lines = m_input.text.split(QLatin1Char('\n'));
    for (int i = 0; lines.size() > 1 && i < lines.size() - 1; ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const int n = (W - metrics.horizontalAdvance(lines.at(i))) / space;
        if (n > 0)
            lines[i].append(QString(n, QLatin1Char(' ')));
    }
    m_origin = QPointF();
    m_textHeight = 0;

    // One layout line per non-empty text line; the empty ones only take room.
    QStringList shown;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            shown << line;
    }
    if (shown.isEmpty()) {
        m_layout.setText(QString());
        return;
    }
    m_layout.setText(shown.join(QChar::LineSeparator));
    m_layout.setFont(m_input.font);
    m_layout.setCacheEnabled(true);
    QTextOption option(flags);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout.setTextOption(option);

    qreal y = 0;
    int i = 0;
    bool leadingEmptyLines = false;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        // The index i walks all text lines while the layout holds only the non-empty ones, so
        // empty lines are counted here to keep both in step.
        int emptyLines = 0;
        while (i < lines.size() && lines.at(i).isEmpty()) {
            if (i == 0)
                leadingEmptyLines = true;
            ++emptyLines;
            ++i;
        }
        int w = metrics.horizontalAdvance(lines.value(i));
        int x = 0;
        if (w < W) {
            // A narrower line gets the full width and is aligned by the text option. A wider one
            // is shifted by hand and overhangs: 130 in 100 starts at -15 when centred and at -30
            // when right-aligned.
            line.setLineWidth(W);
        } else {
            if (w == W)
                w += 2;
            line.setLineWidth(w);
            if (flags & Qt::AlignHCenter)
                x = (W - w) / 2;
            else if (flags & Qt::AlignRight)
                x = W - w;
        }
        if (leadingEmptyLines)
            x -= (i * space) / 2;
        // The line has its height once its width is set.
        const qreal yLine = y + metrics.leading() + emptyLines * (metrics.leading() + line.height());
        line.setPosition(QPointF(x, yLine));
        y = yLine + line.height();
        ++i;
    }
    m_layout.endLayout();
    m_textHeight = y;

    if (m_input.customPosition) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, W, H), Qt::AlignCenter, m_input.text);
        int a = 0;
        if (flags & Qt::AlignHCenter)
            a = (W - bounds.width()) / 2;
        else if (flags & Qt::AlignRight)
            a = W - bounds.width();
        // The alignment has already moved a single line by a, which is taken off again: centred,
        // 40 wide in 100, a is 30, so position 10 gives origin -20 and the line starts at 10.
        m_origin.rx() += m_input.position.x() - a;
    }

    // Trailing empty lines take their share of the height; a text of line
    // breaks only has no line to stop at.
    const int laidOut = qMax(1, m_layout.lineCount());
    int trailing = 0;
    for (int k = lines.size() - 1; k > 0 && lines.at(k).isEmpty(); --k)
        ++trailing;
    m_textHeight += trailing * (m_textHeight / laidOut);

    if (m_input.customPosition) {
        m_origin.ry() += m_input.position.y();
    } else if (flags & Qt::AlignBottom) {
        m_origin.ry() += H - m_textHeight;
    } else if (flags & Qt::AlignVCenter) {
        // Here d is the average height of a text line beyond the font's height. For H 50, two
        // lines of 30 together and a font height of 14, d is 1 and the origin int(10.5) - 1 = 9.
        const qreal d = m_textHeight / lines.size() - metrics.height();
        m_origin.ry() += int((H - m_textHeight + d) / 2) - d;
    }
}
