#include "alignedtextcache.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

struct AlignedTextCache::Laid
{
    QString text;
    QFont font;
    // The font's metrics follow the resolution of the device drawn on.
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QRect rect;
    int flags = 0;
    // The line's glyphs.
    QList<QGlyphRun> runs;
    // Where the line is drawn, and whether it must be clipped to the
    // rectangle because it does not fit.
    QPointF origin;
    bool clipped = false;
    // Made from another's glyphs rather than laid out itself.
    bool fromGlyphs = false;
};

namespace {

// The characters a number shows beside its digits.
const QString numberMarks = QStringLiteral("-+.,:#eE%/ ");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// `point` on the grid of 1/64 pixel, cut towards zero, as a layout's line
// places itself before it places its glyphs: drawn from there, a line
// that starts left of or above its rectangle lands on the pixels drawText
// gives it.
QPointF onTextGrid(const QPointF &point)
{
    return QPointF(int(point.x() * 64) / 64.0, int(point.y() * 64) / 64.0);
}

// Whether, in `font`, every digit has the same advance and no digit is
// kerned or substituted beside another digit or a number mark: then a
// digit of a laid-out number can be swapped for another without moving a
// glyph. Found once per font by laying out every such pair.
bool swapsDigits(const QFont &font, int dpi)
{
    struct Known
    {
        QFont font;
        int dpi;
        bool swaps;
    };
    static std::vector<Known> known;
    for (const Known &entry : known) {
        if (entry.dpi == dpi && entry.font == font)
            return entry.swaps;
    }
    // Every pair of digits once, then each mark on both sides of each digit.
    QString pairs = QStringLiteral("0010203040506070809112131415161718192232425262728293343536373839445464748495565758"
                                   "596676869778798890");
    for (const QChar mark : numberMarks) {
        for (int digit = 0; digit <= 9; ++digit)
            pairs += mark + QString::number(digit);
        pairs += mark;
    }
    QTextLayout layout(pairs, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(0x01000000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool plain = runs.size() == 1;
    if (plain) {
        const QGlyphRun &run = runs.first();
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        plain = glyphs == raw.glyphIndexesForString(pairs);
        const QVector<QPointF> advances = plain ? raw.advancesForGlyphIndexes(glyphs) : QVector<QPointF>();
        const qreal digitAdvance = plain ? raw.advancesForGlyphIndexes(raw.glyphIndexesForString(QStringLiteral("0")))
                                               .value(0).x()
                                         : 0;
        for (int i = 0; plain && i + 1 < glyphs.size(); ++i) {
            plain = qAbs(positions.at(i + 1).x() - positions.at(i).x() - advances.at(i).x()) < 1.0 / 256
                && positions.at(i + 1).y() == positions.at(i).y()
                && (!isDigit(pairs.at(i)) || qAbs(advances.at(i).x() - digitAdvance) < 1.0 / 256);
        }
    }
    known.push_back({font, dpi, plain});
    return plain;
}

} // namespace

AlignedTextCache::AlignedTextCache() = default;
AlignedTextCache::~AlignedTextCache() = default;

bool AlignedTextCache::drawsAsOnePlainLine(int flags, const QString &text)
{
    constexpr int layoutFlags = Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextShowMnemonic
        | Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextHideMnemonic | Qt::TextDontPrint
        | Qt::TextIncludeTrailingSpaces | Qt::TextJustificationForced | Qt::AlignJustify;
    if (flags & layoutFlags)
        return false;
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        // Line breaks, tabs and the other controls are what drawText treats
        // on its own; so are texts of several length variants.
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

const AlignedTextCache::Laid &AlignedTextCache::laidOut(const QPainter &painter, const QRect &rect, int flags,
                                                        const QString &text)
{
    const QFont &font = painter.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    const Qt::LayoutDirection direction = painter.layoutDirection();
    // A counting value: the newest text, itself made from another's
    // glyphs, takes the digits of the next in place.
    if (!m_kept.empty()) {
        Laid &newest = *m_kept.front();
        if (newest.fromGlyphs && newest.text != text
            && differsInDigitsAlone(newest, text, rect, flags, direction, font, dpi)) {
            newest.runs = {withDigits(newest.runs.first(), newest.text, text)};
            newest.text = text;
            return newest;
        }
    }
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        const Laid &laid = **it;
        if (laid.text == text && laid.rect == rect && laid.flags == flags && laid.direction == direction
            && laid.dpi == dpi && laid.font == font) {
            std::rotate(m_kept.begin(), it, it + 1);
            return *m_kept.front();
        }
    }
    for (const auto &kept : m_kept) {
        if (kept->text != text && differsInDigitsAlone(*kept, text, rect, flags, direction, font, dpi)) {
            auto laid = std::make_unique<Laid>(*kept);
            laid->runs = {withDigits(kept->runs.first(), kept->text, text)};
            laid->text = text;
            laid->fromGlyphs = true;
            keep(std::move(laid));
            return *m_kept.front();
        }
    }
    ++m_layouts;
    auto laid = std::make_unique<Laid>();
    laid->text = text;
    laid->font = font;
    laid->dpi = dpi;
    laid->direction = direction;
    laid->rect = rect;
    laid->flags = flags;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    // Placed in the rectangle as drawText places its lines.
    const QRectF area(rect);
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = area.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (area.height() - height) / 2;
    qreal boundsLeft = 0;
    if (flags & Qt::AlignRight)
        boundsLeft = area.width() - width;
    else if (flags & Qt::AlignHCenter)
        boundsLeft = (area.width() - width) / 2;
    laid->clipped = !area.contains(QRectF(area.x() + boundsLeft, area.y() + top, width, height));
    const qreal advance = line.horizontalAdvance();
    qreal left = 0;
    if (flags & Qt::AlignRight)
        left = area.width() - advance;
    else if (flags & Qt::AlignHCenter)
        left = (area.width() - advance) / 2;
    laid->origin = onTextGrid(QPointF(area.x() + left, area.y() + top));
    laid->runs = layout.glyphRuns();
    keep(std::move(laid));
    return *m_kept.front();
}

void AlignedTextCache::keep(std::unique_ptr<Laid> laid)
{
    if (int(m_kept.size()) >= Kept)
        m_kept.pop_back();
    m_kept.insert(m_kept.begin(), std::move(laid));
}

bool AlignedTextCache::differsInDigitsAlone(const Laid &kept, const QString &text, const QRect &rect, int flags,
                                            Qt::LayoutDirection direction, const QFont &font, int dpi)
{
    if (kept.text.size() != text.size() || kept.rect != rect || kept.flags != flags || kept.direction != direction
        || direction == Qt::RightToLeft || kept.runs.size() != 1
        || kept.runs.first().glyphIndexes().size() != text.size() || kept.dpi != dpi || kept.font != font)
        return false;
    // The same text but for digits, each beside digits or number marks
    // alone; none of them written right to left.
    for (int i = 0; i < text.size(); ++i) {
        const QChar now = text.at(i);
        const QChar before = kept.text.at(i);
        const bool digits = isDigit(now) && isDigit(before);
        if (now != before && !digits)
            return false;
        if (!digits && !numberMarks.contains(now))
            return false;
    }
    return swapsDigits(font, dpi);
}

QGlyphRun AlignedTextCache::withDigits(QGlyphRun run, const QString &before, const QString &after)
{
    QVector<quint32> glyphs = run.glyphIndexes();
    const QVector<quint32> digitGlyphs = run.rawFont().glyphIndexesForString(QStringLiteral("0123456789"));
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) != before.at(i))
            glyphs[i] = digitGlyphs.at(after.at(i).unicode() - '0');
    }
    run.setGlyphIndexes(glyphs);
    return run;
}

void AlignedTextCache::draw(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    if (!drawsAsOnePlainLine(flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    const Laid &laid = laidOut(painter, rect, flags, text);
    if (!laid.clipped) {
        drawRuns(painter, laid);
        return;
    }
    // A painter that clips nothing yet is given the rectangle alone and
    // then clips nothing again: cheaper than saving its whole state.
    if (!painter.hasClipping()) {
        painter.setClipRect(QRectF(rect));
        drawRuns(painter, laid);
        painter.setClipping(false);
        return;
    }
    painter.save();
    painter.setClipRect(QRectF(rect), Qt::IntersectClip);
    drawRuns(painter, laid);
    painter.restore();
}

void AlignedTextCache::drawRuns(QPainter &painter, const Laid &laid)
{
    for (const QGlyphRun &run : laid.runs)
        painter.drawGlyphRun(laid.origin, run);
}
