// The input displays' text drawing, held pixel for pixel against
// QPainter::drawText over fonts, alignments, rectangles and texts, when a
// text is drawn for the first time and when it is drawn again from what
// was kept.
#include "alignedtextcache.h"
#include "pixelreference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QSize canvas(130, 48);

QImage painted(const QFont &font, const std::function<void(QPainter &)> &draw)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 240, 200));
    QPainter painter(&image);
    painter.setPen(QColor(20, 40, 160));
    painter.setFont(font);
    draw(painter);
    return image;
}

QList<QFont> fonts()
{
    QFont bold = QFont(QStringLiteral("DejaVu Sans"), 9);
    bold.setBold(true);
    QFont pixels(QStringLiteral("DejaVu Serif"));
    pixels.setPixelSize(19);
    pixels.setItalic(true);
    return {QFont(), QFont(QStringLiteral("DejaVu Sans"), 17), bold, pixels, QFont(QStringLiteral("DejaVu Sans Mono"), 11)};
}

const QStringList texts = {
    QStringLiteral("12345"),     QStringLiteral("-0.7"),    QStringLiteral("####"),       QStringLiteral("beef"),
    QStringLiteral("Pump 7"),    QStringLiteral("1"),       QStringLiteral("WAVE 1.0e-3"), QStringLiteral("Äöü ß 42"),
    QStringLiteral("مرحبا 12"),  QStringLiteral("a text far too wide for the rectangle it is given"),
    QStringLiteral("Two\nlines"), QStringLiteral(" lead"),  QStringLiteral("trail "),     QStringLiteral("tab\there"),
    QStringLiteral("&Mnemonic"), QString(),
};

const QList<QRect> rects = {QRect(5, 5, 110, 30), QRect(0, 0, 20, 10), QRect(3, 7, 61, 19), QRect(10, 10, 0, 0)};

const int vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
const int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

} // namespace

TEST(AlignedTextCache, DrawsAsDrawTextDoesThenAndFromWhatItKept)
{
    for (const QFont &font : fonts()) {
        for (const QRect &rect : rects) {
            for (int v : vertical) {
                for (int h : horizontal) {
                    const int flags = v | h;
                    AlignedTextCache cache;
                    for (const QString &text : texts) {
                        const QImage expected = painted(font, [&](QPainter &p) { p.drawText(rect, flags, text); });
                        const QImage first = painted(font, [&](QPainter &p) { cache.draw(p, rect, flags, text); });
                        ASSERT_EQ(first, expected) << qPrintable(font.toString()) << " " << qPrintable(text)
                                                   << " flags " << flags;
                    }
                    // Drawn again, most of them from what was kept.
                    for (const QString &text : texts) {
                        const QImage expected = painted(font, [&](QPainter &p) { p.drawText(rect, flags, text); });
                        const QImage again = painted(font, [&](QPainter &p) { cache.draw(p, rect, flags, text); });
                        ASSERT_EQ(again, expected) << qPrintable(font.toString()) << " " << qPrintable(text);
                    }
                }
            }
        }
    }
}

// What was kept for one font, rectangle or alignment is not drawn for another.
TEST(AlignedTextCache, ATextIsLaidOutAgainForAnotherFontRectangleOrAlignment)
{
    AlignedTextCache cache;
    const QString text = QStringLiteral("4711");
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    const QFont large(QStringLiteral("DejaVu Sans"), 16);
    const QRect rect(5, 5, 110, 30);
    const struct
    {
        QFont font;
        QRect rect;
        int flags;
    } uses[] = {
        {small, rect, Qt::AlignLeft | Qt::AlignTop},
        {large, rect, Qt::AlignLeft | Qt::AlignTop},
        {large, rect.translated(7, 3), Qt::AlignLeft | Qt::AlignTop},
        {large, rect.translated(7, 3), Qt::AlignRight | Qt::AlignBottom},
        {small, rect, Qt::AlignLeft | Qt::AlignTop},
    };
    for (const auto &use : uses) {
        const QImage expected = painted(use.font, [&](QPainter &p) { p.drawText(use.rect, use.flags, text); });
        EXPECT_EQ(painted(use.font, [&](QPainter &p) { cache.draw(p, use.rect, use.flags, text); }), expected)
            << qPrintable(use.font.toString()) << " flags " << use.flags;
    }
}

// More texts than are kept, each drawn again after the others.
TEST(AlignedTextCache, KeepsTheLastTextsAndStillDrawsTheOlderOnes)
{
    AlignedTextCache cache;
    const QRect rect(5, 5, 110, 30);
    const int flags = Qt::AlignRight | Qt::AlignVCenter;
    for (int round = 0; round < 3; ++round) {
        for (int value = 0; value < 2 * AlignedTextCache::Kept; ++value) {
            const QString text = QString::number(value * 1111);
            const QImage expected = painted(QFont(), [&](QPainter &p) { p.drawText(rect, flags, text); });
            EXPECT_EQ(painted(QFont(), [&](QPainter &p) { cache.draw(p, rect, flags, text); }), expected) << value;
        }
    }
}

namespace {

// Counts in `rect` in several fonts and shapes of number.
void countIn(const QRect &rect)
{
    const struct
    {
        const char *format;
        int first;
        int count;
    } counts[] = {{"%1", 12340, 60}, {"-%1.%2", 101, 40}, {"%1 %", 900, 99}};
    for (const QFont &font : fonts()) {
        for (const auto &count : counts) {
            AlignedTextCache cache;
            for (int value = count.first; value < count.first + count.count; ++value) {
                const QString format = QLatin1String(count.format);
                const QString text = format.contains(QLatin1String("%2"))
                    ? format.arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'))
                    : format.arg(value);
                for (int flags : {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignTop}) {
                    const QImage expected = painted(font, [&](QPainter &p) { p.drawText(rect, flags, text); });
                    ASSERT_EQ(painted(font, [&](QPainter &p) { cache.draw(p, rect, flags, text); }), expected)
                        << qPrintable(font.toString()) << " " << qPrintable(text) << " in " << rect.width() << "x" << rect.height();
                }
            }
            // One layout per alignment; none for the values that followed.
            EXPECT_EQ(cache.layouts(), 2) << qPrintable(font.toString()) << " " << count.format;
        }
    }
}

} // namespace

// A counting value: each shape of number is laid out once, and a value
// whose digits alone changed takes the glyphs of the last in their places,
// drawn as drawText draws it.
TEST(AlignedTextCache, ANumberWhoseDigitsAloneChangedIsNotLaidOutAgain)
{
    // Roomy, too low for the text and too narrow for it, which is then
    // clipped.
    for (const QRect &rect : {QRect(5, 5, 110, 30), QRect(4, 6, 124, 9), QRect(3, 4, 21, 30)})
        countIn(rect);
}

// A text clipped to its rectangle leaves the painter's own clip as it
// found it: none, or the one it had, for what is drawn after it.
TEST(AlignedTextCache, AClippedTextLeavesThePaintersClipAsItWas)
{
    const QRect narrow(3, 4, 21, 30);
    const QString text = QStringLiteral("123456");
    const QRect after(0, 20, 130, 10);
    for (const QRect &own : {QRect(), QRect(10, 0, 60, 40)}) {
        const auto drawBoth = [&](QPainter &p, const std::function<void()> &drawText) {
            if (!own.isNull())
                p.setClipRect(own);
            drawText();
            EXPECT_EQ(p.hasClipping(), !own.isNull());
            p.fillRect(after, QColor(90, 10, 10));
        };
        const QImage expected = painted(QFont(), [&](QPainter &p) {
            drawBoth(p, [&] { p.drawText(narrow, Qt::AlignRight | Qt::AlignVCenter, text); });
        });
        AlignedTextCache cache;
        for (int time = 0; time < 2; ++time) {
            const QImage drawn = painted(QFont(), [&](QPainter &p) {
                drawBoth(p, [&] { cache.draw(p, narrow, Qt::AlignRight | Qt::AlignVCenter, text); });
            });
            EXPECT_EQ(drawn, expected) << "own clip " << own.width() << ", drawn " << time + 1 << " times";
        }
    }
}
