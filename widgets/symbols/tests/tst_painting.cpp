// What a symbol paints: its paths through the transform, with the shape's
// fill brush and line pen, lines at the pen's width whatever the scale.

#include "kcompileddata.h"
#include "kdatastream.h"
#include "symboltesting.h"

#include <gtest/gtest.h>

using SymbolTesting::rendered;
using SymbolTesting::solidBrush;
using SymbolTesting::solidPen;

namespace {

// A symbol whose vector was never drawn.
class UndrawnSymbol : public KSymbol9
{
public:
    UndrawnSymbol() { m_drawn = false; }
};

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
    }
    return count;
}

int opaqueRun(const QImage &image, int y, int fromX)
{
    int run = 0;
    for (int x = fromX; x < image.width() && qAlpha(image.pixel(x, y)) != 0; ++x)
        ++run;
    return run;
}

} // namespace

TEST(SymbolPainting, FillsTheArtworkAndLeavesTheRestClear)
{
    KSymbol23 pause;
    pause.setFillBrush(solidBrush(Qt::blue));
    pause.setLinePen(solidPen(Qt::blue, 1));
    pause.resize(144, 164);
    const QImage image = rendered(pause);
    // Both bars, scaled by two, and the gap between them.
    EXPECT_EQ(image.pixelColor(24, 80), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(120, 80), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(image.pixel(72, 80)), 0);
}

TEST(SymbolPainting, AFlippedArrowPointsTheOtherWay)
{
    KArrow11 arrow;
    arrow.setFillBrush(solidBrush(Qt::red));
    arrow.resize(119, 107);
    arrow.show();
    QApplication::processEvents();
    EXPECT_EQ(qAlpha(rendered(arrow).pixel(112, 53)), 255);
    EXPECT_EQ(qAlpha(rendered(arrow).pixel(6, 53)), 255);
    arrow.FlipH();
    const QImage flipped = rendered(arrow);
    EXPECT_EQ(qAlpha(flipped.pixel(112, 53)), 255);
    // The tip is now on the left: the right hand's top corner is clear.
    EXPECT_EQ(qAlpha(flipped.pixel(115, 10)), 0);
    EXPECT_EQ(qAlpha(flipped.pixel(8, 53)), 255);
}

TEST(SymbolPainting, TheLineKeepsThePenWidthAtThreeTimesTheNaturalSize)
{
    KBlock15 square;
    square.setFillBrush(solidBrush(Qt::transparent));
    square.setLinePen(solidPen(Qt::black, 4));
    square.resize(258, 255);
    const QImage image = rendered(square);
    const int run = opaqueRun(image, 128, 0);
    EXPECT_GE(run, 3);
    EXPECT_LE(run, 6);
    EXPECT_EQ(qAlpha(image.pixel(128, 128)), 0);
}

TEST(SymbolPainting, TheDropDrawsItsSecondPathWithTheSamePen)
{
    KSymbol52 drop;
    drop.setFillBrush(solidBrush(Qt::transparent));
    drop.setLinePen(solidPen(Qt::black, 2));
    drop.resize(81, 104);
    const QImage image = rendered(drop);
    // The ring lies inside the drop: with no fill only the second path's
    // outline can be there.
    const QRectF ring = drop.secondPath().boundingRect();
    ASSERT_TRUE(drop.path().contains(ring));
    EXPECT_EQ(qAlpha(image.pixel(QPointF(ring.center().x(), ring.top()).toPoint())), 255);
    EXPECT_EQ(qAlpha(image.pixel(QPointF(ring.center().x(), ring.top() - 6).toPoint())), 0);
}

TEST(SymbolPainting, AnUndrawnSymbolPaintsNothingAndCompilesAClearPicture)
{
    UndrawnSymbol symbol;
    symbol.setFillBrush(solidBrush(Qt::red));
    symbol.resize(174, 125);
    EXPECT_EQ(opaquePixels(rendered(symbol)), 0);

    KCompiledData pool(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&pool);
    QByteArray bytes;
    {
        KDataStream stream(&bytes, KDataStream::Write);
        symbol.compileDataExport(stream);
    }
    KCompiledData::setCompileInstance(nullptr);
    KDataStream stream(bytes);
    QRect area;
    QString name;
    int index = -1;
    stream >> area >> name >> index;
    const QImage picture = pool.getQPixmap(index).toImage();
    EXPECT_EQ(picture.size(), QSize(174, 125));
    EXPECT_EQ(opaquePixels(picture), 0);
}

TEST(SymbolPainting, TheMaskFollowsTheOutline)
{
    KSymbol23 pause;
    pause.resize(72, 82);
    pause.show();
    QApplication::processEvents();
    pause.repaint();
    EXPECT_TRUE(pause.mask().contains(QPoint(12, 40)));
    EXPECT_FALSE(pause.mask().contains(QPoint(36, 40)));
}
