/*
 * Renders the line, rectangle and ellipse widgets into images and checks single pixels against
 * three distinct colours for line, fill and background. The primitive() helper gives a widget its
 * size, pen and brush, and the sizes are chosen so that the expected rows and columns can be
 * worked out by hand. The last test covers creating the classes by name.
 */
#include "graphicstesting.h"
#include "kcolormanagement.h"
#include "kgraphicswidgets.h"
#include "kprimitives.h"

#include <gtest/gtest.h>

#include <memory>

using namespace GraphicsTesting;

namespace {

const QColor Line(0, 0, 255);
const QColor Fill(255, 0, 0);
const QColor Background(Qt::white);

// Antialiasing spreads a one-pixel line over two rows: a pixel it covers is
// clearly tinted with the line colour.
bool inked(const QColor &colour)
{
    // Half coverage of blue on white gives about (127, 127, 255), which passes. White and the red
    // fill both fail on their red of 255.
    return colour.red() < 200 && colour.green() < 200 && colour.blue() > 200;
}

template<typename Widget>
std::unique_ptr<Widget> primitive(int width, int height, int penWidth)
{
    auto widget = std::make_unique<Widget>();
    widget->resize(width, height);
    widget->setLinePen(solidPen(Line, penWidth));
    widget->setFillBrush(solidBrush(Fill));
    return widget;
}

// The member exists before a test body builds its widgets and is destroyed after them, so they
// have a theme throughout.
class PrimitivesTest : public ::testing::Test
{
protected:
    KColorManagement themes;  // the default theme resolves the colours
};

TEST_F(PrimitivesTest, ConstructorsUseTheThemeColoursOfLinesAndAreas)
{
    EXPECT_EQ(KHLine().linePen().brush().color().getIndex(), 0);
    EXPECT_EQ(KVLine().linePen().brush().color().getIndex(), 0);
    EXPECT_EQ(KRec().fillBrush().color().getIndex(), 24);
    EXPECT_EQ(KEllipse().fillBrush().color().getIndex(), 24);
}

TEST_F(PrimitivesTest, HorizontalLineLiesOnTheMiddleRowAndIgnoresTheFill)
{
    auto line = primitive<KHLine>(40, 11, 1);
    // (11 - 1) / 2 = 5. Rows 2 and 8 lie beyond the antialiasing and would also reveal a painted
    // fill.
    const QImage image = rendered(line.get());
    EXPECT_TRUE(inked(image.pixelColor(20, 5))) << "odd height: row (H - 1) / 2";
    EXPECT_EQ(image.pixelColor(20, 2), Background);
    EXPECT_EQ(image.pixelColor(20, 8), Background);
}

TEST_F(PrimitivesTest, VerticalLineLiesOnTheMiddleColumn)
{
    auto line = primitive<KVLine>(9, 30, 1);
    const QImage image = rendered(line.get());
    EXPECT_TRUE(inked(image.pixelColor(4, 15)));
    EXPECT_EQ(image.pixelColor(1, 15), Background);
    EXPECT_EQ(image.pixelColor(7, 15), Background);
}

TEST_F(PrimitivesTest, CosmeticPenOfWidthZeroStillDrawsTheLine)
{
    auto line = primitive<KHLine>(40, 10, 0);
    EXPECT_TRUE(inked(rendered(line.get()).pixelColor(20, 5)));
}

TEST_F(PrimitivesTest, RectangleIsFilledAndOutlinedAlongTheBorder)
{
    auto rec = primitive<KRec>(40, 30, 2);
    const QImage image = rendered(rec.get());
    EXPECT_EQ(image.pixelColor(20, 15), Fill);
    EXPECT_EQ(image.pixelColor(0, 15), Line);
    EXPECT_EQ(image.pixelColor(39, 15), Line);
    EXPECT_EQ(image.pixelColor(20, 29), Line);
}

TEST_F(PrimitivesTest, EllipseStaysClearOfTheBorderByThePenWidth)
{
    auto ellipse = primitive<KEllipse>(60, 40, 4);
    // With a pen of 4, row 1 lies in the clear band and row 5 already in the outline.
    const QImage image = rendered(ellipse.get());
    EXPECT_EQ(image.pixelColor(30, 20), Fill);
    EXPECT_EQ(image.pixelColor(1, 1), Background) << "corners stay unpainted";
    EXPECT_EQ(image.pixelColor(30, 1), Background) << "a band of the pen width stays clear";
    EXPECT_EQ(image.pixelColor(30, 5), Line) << "the outline is fully visible";
}

TEST_F(PrimitivesTest, FactoryMakesEveryClassByName)
{
    for (const QString &name : KGraphicsWidgets::classNames()) {
        std::unique_ptr<QWidget> widget(KGraphicsWidgets::create(name, nullptr));
        // Must stop here on null, since the next line dereferences the widget. The class name
        // matches if the class has its own Q_OBJECT; otherwise Qt reports the base class.
        ASSERT_TRUE(widget) << name.toStdString();
        EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), name);
    }
    EXPECT_EQ(KGraphicsWidgets::create(QStringLiteral("KButton"), nullptr), nullptr);
}

} // namespace
