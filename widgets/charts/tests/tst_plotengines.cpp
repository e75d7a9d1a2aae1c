// The chart and trend engines: layout, value mapping, preview data, what
// they paint at chosen pixels, and their streams.

#include "htickwidget.h"
#include "htimetickwidget.h"
#include "imagetesting.h"
#include "kcolor.h"
#include "kcontrolbaseobject.h"
#include "kdatastream.h"
#include "kxychart2.h"
#include "kxycurve.h"
#include "kxytrend2.h"
#include "plotpainting.h"
#include "themetesting.h"

#include <QFontMetrics>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using ThemeTesting::themeBrush;

// Drives the chart and trend engines without showing a window. The painting tests set up an engine
// with flat colours, render it into an image and compare single pixels, which they find by mapping
// axis values through the engine's own transform. Since that transform is set by painting, an
// engine is rendered once before a pixel is looked up. The other tests check geometry, preview
// data, time labels and streams by number.
KPen fixedPen(const QColor &color, int width)
{
    KPen pen;
    pen.setKBrush(themeBrush(color));
    // The width is changed on a copy taken after the brush is set, so the pen handed back carries
    // both.
    QPen plain = pen.pen();
    plain.setWidth(width);
    pen.setQPen(plain);
    return pen;
}

// A chart engine whose plot is a plain red field without grid lines.
struct RedChart
{
    RedChart()
    {
        engine.resize(300, 200);
        engine.backgroundBrush = themeBrush(Qt::red);
        engine.enableGridX = false;
        engine.enableGridY = false;
        // Qt holds back the resize event of a widget that is not shown, so the layout is run by
        // hand. The handler has to manage without an event.
        engine.resizeEvent(nullptr);
    }
    // A new engine already has one curve, so first() has something to return.
    KXYCurve *curve() { return engine.chartCurves().first(); }
    QPoint pixelOf(double x, double y)
    {
        renderedOver(engine);  // the transform is that of the last paint
        return engine.transform().map(QPointF(x, y)).toPoint();
    }
    KXYChart2 engine;
};

} // namespace

TEST(PlotEngines, TheChartLaysOutItsAxesAndPlotRectangle)
{
    KXYChart2 engine;
    engine.resize(300, 200);
    engine.resizeEvent(nullptr);
    const int y = engine.axisY()->minimumWidth();
    const int x = engine.axisX()->minimumHeight();
    // QRect takes inclusive corners here. The X axis starts at y - 3 and so runs under the last
    // three columns of the Y axis, and the two share the row 199 - x.
    EXPECT_EQ(engine.axisY()->geometry(), QRect(QPoint(0, 0), QPoint(y - 1, 199 - x)));
    EXPECT_EQ(engine.axisX()->geometry(), QRect(QPoint(y - 3, 199 - x), QPoint(296, 199)));
    // The plot keeps clear of the axes: its last row is 194 - x, five above the top of the X axis,
    // and its right edge 291 is five short of the axis end at 296.
    EXPECT_EQ(engine.plotRect(), QRect(QPoint(y + 2, 5), QPoint(291, 200 - x - 6)));
}

TEST(PlotEngines, TheTrendLeavesAStripForTheMarkerNote)
{
    QWidget owner;
    // The strip is as high as one line of the owner's font, so the font is fixed before the layout
    // runs.
    owner.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The engine comes from new because its parent deletes it; the parent itself is a local.
    auto *engine = new KXYTrend2;
    engine->setParent(&owner);
    engine->resize(300, 200);
    engine->resetLayout();
    const int t = QFontMetrics(owner.font()).lineSpacing();
    const int y = engine->axisY()->minimumWidth();
    const int x = engine->axisX()->minimumHeight();
    EXPECT_EQ(engine->axisY()->geometry().top(), t);
    // Only the top edge differs from the chart's plot: it moves down by the strip, from 5 to t +
    // 5.
    EXPECT_EQ(engine->plotRect(), QRect(QPoint(y + 2, t + 5), QPoint(291, 200 - x - 6)));
}

TEST(PlotEngines, TheTransformMapsValuesIntoThePlot)
{
    const QRect plot(QPoint(42, 5), QPoint(291, 164));
    const QTransform t = PlotPainting::valueTransform(plot, 0, 150, 0, 150);
    // The plot is 250 by 160 pixels. The minimum lands on its bottom left pixel, and the maximum
    // one pixel beyond the top right one: 42 + 250 = 292 and 164 - 160 = 4.
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(42, 164));
    EXPECT_EQ(t.map(QPointF(150, 150)), QPointF(292, 4));
    // An empty range counts as one unit instead of dividing by zero.
    const QTransform flat = PlotPainting::valueTransform(plot, 10, 10, 7, 7);
    EXPECT_TRUE(qIsFinite(flat.m11()) && qIsFinite(flat.m22()));
}

TEST(PlotEngines, ThePreviewSeriesFollowsTheAxes)
{
    KXYChart2 engine;
    engine.addCurve();
    EXPECT_EQ(engine.getSampleSeries(0), (QVector<QPoint>{{0, 0}, {5, 50}, {10, 25}, {15, 75}}));
    // The second curve gets the same heights, moved right by 5, so the two previews do not cover
    // each other.
    EXPECT_EQ(engine.getSampleSeries(1), (QVector<QPoint>{{5, 0}, {10, 50}, {15, 25}, {20, 75}}));
    engine.drawSampleData(true);
    EXPECT_EQ(engine.chartCurves()[1]->data().size(), 4);
    engine.drawSampleData(false);
    // Turning the preview off empties the curves, including the one added here.
    for (KXYCurve *curve : engine.chartCurves())
        EXPECT_TRUE(curve->data().isEmpty());
}

TEST(PlotEngines, ALineCurveIsDrawnInItsPenOverTheBackground)
{
    RedChart chart;
    chart.curve()->setLinePen(fixedPen(Qt::blue, 3));
    chart.curve()->setData({{0, 75}, {150, 75}});
    // The data is set before the lookup, so the lookup and the image come from the same drawing.
    const QPoint middle = chart.pixelOf(100, 75);
    const QImage image = renderedOver(chart.engine);
    EXPECT_EQ(image.pixelColor(middle), QColor(Qt::blue));
    // Ten pixels up is well clear of a pen three pixels wide, so the background must show.
    EXPECT_EQ(image.pixelColor(middle + QPoint(0, -10)), QColor(Qt::red));
}

TEST(PlotEngines, DotsDrawOnlyTheMarkers)
{
    RedChart chart;
    chart.engine.curveStyle = KCurveStyle::Dots;
    chart.curve()->setLinePen(fixedPen(Qt::blue, 3));
    chart.curve()->setData({{30, 75}, {120, 75}});
    const QPoint marker = chart.pixelOf(30, 75);
    const QPoint between = chart.pixelOf(75, 75);
    const QImage image = renderedOver(chart.engine);
    EXPECT_EQ(image.pixelColor(marker), QColor(0xC0, 0xC0, 0xC0));  // the marker's cross
    // Halfway between the markers a line would have left blue here.
    EXPECT_EQ(image.pixelColor(between), QColor(Qt::red));
}

TEST(PlotEngines, AnAreaIsFilledDownToThePlotBottom)
{
    RedChart chart;
    chart.engine.curveStyle = KCurveStyle::LineArea;
    chart.curve()->setLinePen(fixedPen(Qt::blue, 1));
    chart.curve()->setFillBrush(themeBrush(Qt::green));
    chart.curve()->setData({{0, 100}, {150, 100}});
    // One probe on each side of the line at 100: the fill has to show at 50 and must not show at
    // 120.
    const QPoint under = chart.pixelOf(75, 50);
    const QPoint over = chart.pixelOf(75, 120);
    const QImage image = renderedOver(chart.engine);
    EXPECT_EQ(image.pixelColor(under), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(over), QColor(Qt::red));
}

TEST(PlotEngines, ValuesAboveTheRangeAreCutOffAtThePlotEdge)
{
    RedChart chart;
    chart.curve()->setLinePen(fixedPen(Qt::blue, 3));
    chart.curve()->setData({{75, 1000}, {75, 1000.5}});
    renderedOver(chart.engine);
    const QRect plot = chart.engine.plotRect();
    const QImage image = renderedOver(chart.engine);
    // Scans the column of x 75 from the top of the image down to the last row above the plot.
    for (int y = 0; y < plot.top(); ++y)
        EXPECT_NE(image.pixelColor(chart.engine.transform().map(QPointF(75, 0)).toPoint().x(), y), QColor(Qt::blue));
}

TEST(PlotEngines, InterpretRangeStartsAtTheFirstSampleInTheWindow)
{
    const QVector<unsigned int> times{100, 110, 120};
    const struct {
        unsigned int begin;
        int first;
    } cases[] = {{105, 1}, {90, 0}, {130, 2}};
    // The first sample not before the window's begin is taken: 105 gives index 1, which is time
    // 110. A begin after the last sample, 130, falls back to the last index, and no samples at all
    // give -1.
    for (const auto &c : cases)
        EXPECT_EQ(PlotPainting::firstVisibleSample(times, c.begin), c.first) << c.begin;
    EXPECT_EQ(PlotPainting::firstVisibleSample({}, 0), -1);
}

TEST(PlotEngines, TickTimeFormatsOutsideTheTableChangeNoLabels)
{
    KXYTrend2 engine;
    engine.setTickTimeFormat(2, false);
    EXPECT_EQ(engine.axisX()->tickTextFormat(), QStringLiteral("hh:mm:ss"));
    engine.setTickTimeFormat(7, false);
    // The number 7 is stored and handed back although it selects no format, so the labels keep the
    // format set before it.
    EXPECT_EQ(engine.tickTimeFormat(), 7);
    EXPECT_EQ(engine.axisX()->tickTextFormat(), QStringLiteral("hh:mm:ss"));
    engine.setTickTimeFormat(-1, false);
    // -1 is not treated like 7: it clears the label format.
    EXPECT_TRUE(engine.axisX()->tickTextFormat().isEmpty());
}

TEST(PlotEngines, TheSimulatedClockRunsWithTheWindow)
{
    KXYTrend2 engine;
    engine.axisX()->setDisplayWindow(600, false);
    engine.drawSampleData(true);
    // Starting the preview adds no sample of its own; three updates make exactly three times.
    for (int i = 0; i < 3; ++i)
        engine.simulateupdate();
    const QVector<unsigned int> times = engine.times();
    ASSERT_EQ(times.size(), 3);
    // With a window of 600 the simulated clock moves on by 10 per update, whatever the real time
    // between the calls.
    EXPECT_EQ(times[1], times[0] + 10);
    EXPECT_EQ(times[2], times[0] + 20);
    // The window is dragged along so that its end stands at the newest sample.
    EXPECT_EQ(engine.axisX()->beginTime() + 600, times[2]);
    for (int value : engine.getCurves().first()->values) {
        EXPECT_GE(value, 50);
        EXPECT_LE(value, 150);
    }
    engine.drawSampleData(false);
    EXPECT_TRUE(engine.times().isEmpty());
}

TEST(PlotEngines, ThePreviewKeepsABoundedHistory)
{
    KXYTrend2 engine;
    engine.drawSampleData(true);
    for (int i = 0; i < KXYTrend2::MaxPreviewSamples + 25; ++i)
        engine.simulateupdate();
    // After 25 updates too many, times and values have both stopped at the limit. They must be cut
    // together, since a value belongs to the time at the same index.
    EXPECT_EQ(engine.times().size(), KXYTrend2::MaxPreviewSamples);
    EXPECT_EQ(engine.getCurves().first()->values.size(), KXYTrend2::MaxPreviewSamples);
    engine.drawSampleData(false);
}

TEST(PlotEngines, TheMarkerLineStandsAtFourSeventhsOfThePlot)
{
    KControlBaseObject owner;
    owner.resize(300, 200);
    // The marker line is drawn in the line pen of the owner, not in a pen of the engine, so the
    // owner has to be a control with that pen.
    owner.setLinePen(fixedPen(Qt::blue, 2));
    auto *engine = new KXYTrend2;
    engine->setParent(&owner);
    engine->resize(300, 200);
    engine->backgroundBrush = themeBrush(Qt::red);
    engine->enableGridX = false;
    engine->enableGridY = false;
    QImage image = renderedOver(*engine);
    const QRect plot = engine->plotRect();
    // Weights of 3 and 4 put the line four sevenths of the way from left to right: edges of 42 and
    // 291 would give 1290 / 7 = 184 in whole pixels.
    const int x = (3 * plot.left() + 4 * plot.right()) / 7;
    EXPECT_EQ(image.pixelColor(x, plot.center().y()), QColor(Qt::blue));
    // The pen is two pixels wide, so three pixels to the right the background is back.
    EXPECT_EQ(image.pixelColor(x + 3, plot.center().y()), QColor(Qt::red));
    engine->hideMarker = true;
    image = renderedOver(*engine);
    EXPECT_EQ(image.pixelColor(x, plot.center().y()), QColor(Qt::red));
}

TEST(PlotEngines, AMousePressStaysInTheTrend)
{
    struct Owner : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } owner;
    auto *engine = new KXYTrend2;
    engine->setParent(&owner);
    engine->resize(200, 100);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt passes a mouse press on to the parent widget when the receiver ignores it. The owner's
    // count stays at zero only if the engine accepts the press.
    QCoreApplication::sendEvent(engine, &press);
    EXPECT_EQ(owner.presses, 0);
}

TEST(PlotEngines, EngineStreamsRoundTrip)
{
    KXYChart2 chart;
    chart.curveStyle = KCurveStyle::CurveArea;
    chart.enableGridX = false;
    chart.addCurve()->setName(QStringLiteral("second"));
    chart.axisX()->setMaxValue(400, false);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        // The writer lives in a block of its own and is gone before the bytes are read.
        chart.widgetStreamExport(out);
    }
    KXYChart2 copy;
    {
        KDataStream in(bytes);
        copy.widgetStreamImport(in);
    }
    EXPECT_EQ(copy.curveStyle, KCurveStyle::CurveArea);
    EXPECT_FALSE(copy.enableGridX);
    // The copy starts with a curve of its own, so two curves after the import mean that the list
    // was replaced and not added to.
    ASSERT_EQ(copy.chartCurves().size(), 2);
    EXPECT_EQ(copy.chartCurves()[1]->getName(), QStringLiteral("second"));
    EXPECT_EQ(copy.axisX()->maxValue(), 400);

    KXYTrend2 trend;
    trend.loadingBufferBoundary = 77;
    trend.lineMarkerType = 2;
    trend.addCurve()->tagId = 9;
    bytes.clear();
    {
        KDataStream out(&bytes, KDataStream::Write);
        trend.widgetStreamExport(out);
    }
    KXYTrend2 old;
    {
        KDataStream in(bytes);
        // The bytes hold the boundary 77, but a reader set to version 74 leaves it out and keeps
        // the default. The marker type and the curves must still be read from their right places.
        in.setKVersion(74);
        old.widgetStreamImport(in);
    }
    EXPECT_EQ(old.loadingBufferBoundary, 1000);  // not read before version 75
    EXPECT_EQ(old.lineMarkerType, 2);
    ASSERT_EQ(old.getCurves().size(), 2);
    EXPECT_EQ(old.getCurves()[1]->tagId, 9);
}

TEST(PlotEngines, CurvesTakeTheTwelveBaseColoursInTurn)
{
    const struct {
        int index;
        // The colour is six times the index modulo 12: 11 gives 66, and 12 starts again at 0.
        int color;
    } cases[] = {{0, 0}, {1, 6}, {11, 66}, {12, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(defaultCurveColor(c.index), KColor(c.color)) << c.index;
    EXPECT_EQ(KXYCurve(0).getName(), QStringLiteral("Default Curve"));
    EXPECT_TRUE(KXYTrendCurve(0).name.isEmpty());
    KXYCurve curve(0);
    curve.setFontPen(fixedPen(Qt::blue, 4));
    // A chart curve does not keep a font pen: after setting one, the getter still returns a
    // default pen.
    EXPECT_EQ(curve.fontPen(), KPen());
}
