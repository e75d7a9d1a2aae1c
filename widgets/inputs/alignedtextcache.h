#ifndef ALIGNEDTEXTCACHE_H
#define ALIGNEDTEXTCACHE_H

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// Draws a line of text in a rectangle with alignment flags, pixel for pixel
// as QPainter::drawText(rect, flags, text) draws it, and keeps the laid-out
// text of the last few texts: a display whose value comes again draws it
// without laying it out anew, and a number whose digits alone changed
// takes the glyphs of the last one in their places, where the font gives
// every digit the same advance and kerns none of them. Texts of more than one plain line, with tabs,
// mnemonics, spaces at an end or wrapping flags are drawn by drawText
// itself.
class AlignedTextCache
{
public:
    AlignedTextCache();
    ~AlignedTextCache();

    void draw(QPainter &painter, const QRect &rect, int flags, const QString &text);

    // How many laid-out texts are kept.
    static constexpr int Kept = 8;
    // How many texts were laid out so far.
    int layouts() const { return m_layouts; }

private:
    struct Laid;
    static bool drawsAsOnePlainLine(int flags, const QString &text);
    // The entry of `text` for the painter's font, direction, `rect` and
    // `flags`, laid out now when none is kept.
    const Laid &laidOut(const QPainter &painter, const QRect &rect, int flags, const QString &text);
    // Whether `text` differs from `kept` in digits alone, for the same
    // rectangle, flags, direction and font, and the font lets digits be
    // swapped in place.
    static bool differsInDigitsAlone(const Laid &kept, const QString &text, const QRect &rect, int flags,
                                     Qt::LayoutDirection direction, const QFont &font, int dpi);
    // `run`, the glyphs of `before`, with the digits of `after` in their places.
    static QGlyphRun withDigits(QGlyphRun run, const QString &before, const QString &after);
    void keep(std::unique_ptr<Laid> laid);
    static void drawRuns(QPainter &painter, const Laid &laid);

    // The most recently drawn first.
    std::vector<std::unique_ptr<Laid>> m_kept;
    int m_layouts = 0;
};

#endif // ALIGNEDTEXTCACHE_H
