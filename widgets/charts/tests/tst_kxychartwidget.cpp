// The XY chart widget: its refresh over read actions, the bounds on what a
// device may ask of it, its tags, compile check, record and run time.

#include "chartrecords.h"
#include "charttesting.h"
#include "controllertesting.h"
#include "htickwidget.h"
#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kxychart2.h"
#include "kxychartwidget.h"
#include "kxycurve.h"
#include "themetesting.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A chart of one curve on the table at HR60, shown while HR51 is on.
void bindTable(KXYChartWidget &chart, int sampleAmount)
{
    // An interval of 1 reads neighbouring registers: HR60, HR61 and so on. The start bit is
    // HR50.0.
    chart.setStartTag(StartBit);
    chart.setCurveTags({TableWord});
    chart.setCurveIntervals({1});
    chart.setCurveVisibleTags({VisibleWord});
    chart.setSampleAmount(sampleAmount);
}

// The first value goes to HR60, the element where the curve's table begins.
void fillTable(WordTable &table, const QList<quint16> &values)
{
    for (int i = 0; i < values.size(); ++i)
        table.setWord(QStringLiteral("HR%1").arg(60 + i), values[i]);
}

// Starts a refresh, runs the event loop until it ends and returns the first curve's points. These
// are the old points if the refresh left the curve alone. It can be called again without turning
// the start off in between. The check is an EXPECT because gtest's ASSERT macros cannot be used in
// a function that returns a value.
QVector<QPointF> refreshed(KXYChartWidget &chart)
{
    chart.setStart(true);
    EXPECT_TRUE(waitUntil([&] { return !chart.isRefreshing(); }));
    return chart.curves().first()->data();
}

// Reads a little-endian 32-bit integer. The caller must make sure that four bytes are left at the
// offset.
int recordInt(const QByteArray &record, int offset)
{
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

} // namespace

TEST(XYChart, ARefreshPlotsTheTableAgainstTheSampleNumber)
{
    ControllerProject project(chartProject(1), {});
    KXYChartWidget chart;
    WordTable table(&chart);
    bindTable(chart, 5);
    // The X values count up from the axis minimum, so the first sample is plotted at 10 and the
    // fifth at 14.
    chart.setMinValueX(10);
    table.setWord(QStringLiteral("HR51"), 1);
    fillTable(table, {7, 8, 9, 65535, 11});

    chart.setStart(true);
    EXPECT_TRUE(chart.isRefreshing());  // the reads run from the event loop
    ASSERT_TRUE(waitUntil([&] { return !chart.isRefreshing(); }));
    // 65535 must come through as it is. Read as a signed word it would be plotted at -1.
    EXPECT_EQ(chart.curves().first()->data(),
              (QVector<QPointF>{{10, 7}, {11, 8}, {12, 9}, {13, 65535}, {14, 11}}));
    EXPECT_EQ(table.reads(), 1 + 5);  // visibility, then one read per element
}

TEST(XYChart, PairsNeedAnEvenNumberOfValues)
{
    ControllerProject project(chartProject(1), {});
    KXYChartWidget chart;
    WordTable table(&chart);
    bindTable(chart, 2);
    // In type 1 each point takes two values, X then Y. Two samples therefore read four registers,
    // and the axis minimum plays no part.
    chart.setChartType(1);
    table.setWord(QStringLiteral("HR51"), 1);
    fillTable(table, {1, 2, 3, 4});
    EXPECT_EQ(refreshed(chart), (QVector<QPointF>{{1, 2}, {3, 4}}));

    // The point already in the list shows two things: three values cannot form pairs and are
    // refused, and a successful call replaces old points instead of adding to them.
    QVector<QPointF> points{{5, 5}};
    EXPECT_FALSE(ChartRefresh::pointsOf(1, 0, {1, 2, 3}, points));
    // An unknown type such as 7 is treated as pairs. Plotted against the sample number, the same
    // values would give two points.
    EXPECT_TRUE(ChartRefresh::pointsOf(7, 0, {1, 2}, points));
    EXPECT_EQ(points, (QVector<QPointF>{{1, 2}}));
}

TEST(XYChart, ACurveWithoutVisibilityTagIsNeverRead)
{
    ControllerProject project(chartProject(1), {});
    KXYChartWidget chart;
    WordTable table(&chart);
    bindTable(chart, 3);
    chart.setCurveVisibleTags({-1});
    chart.curves().first()->setData({{1, 1}});
    fillTable(table, {1, 2, 3});
    EXPECT_EQ(refreshed(chart), (QVector<QPointF>{{1, 1}}));
    // Not even the visibility is asked for, so the curve costs the link nothing and keeps the
    // points it had.
    EXPECT_EQ(table.reads(), 0);

    chart.setCurveVisibleTags({VisibleWord});
    // With the tag bound but its word at 0, the curve also keeps its point instead of taking 1, 2,
    // 3 from the table.
    table.setWord(QStringLiteral("HR51"), 0);
    EXPECT_EQ(refreshed(chart), (QVector<QPointF>{{1, 1}}));
}

TEST(XYChart, TheSampleCountFromADeviceIsBounded)
{
    ControllerProject project(chartProject(1), {});
    KXYChartWidget chart;
    WordTable table(&chart);
    // The fixed amount is 0, so each point that appears below owes its place to the count read
    // from HR52.
    bindTable(chart, 0);
    chart.setUseSampleTag(true);
    chart.setSampleTag(CountWord);
    table.setWord(QStringLiteral("HR51"), 1);

    // 30000 samples against an X axis of 0 .. 150 read 151 elements.
    table.setWord(QStringLiteral("HR52"), 30000);
    EXPECT_EQ(refreshed(chart).size(), 151);

    // Pairs are bounded by the project's maximum.
    chart.setChartType(1);
    // Here the limit counts points: 40 pairs, which take 80 values.
    chart.setMaxSampleCount(40);
    EXPECT_EQ(refreshed(chart).size(), 40);

    // A negative count is refused and the curve keeps its points.
    table.setWord(QStringLiteral("HR52"), quint16(-3));
    EXPECT_EQ(refreshed(chart).size(), 40);

    const struct {
        int chartType;
        qint64 samples;
        int bound;
        int elements;
    } cases[] = {{0, 5, 100, 5}, {1, 5, 100, 10}, {0, 5000, 100, 100}, {1, -1, 100, -1}, {0, 1LL << 40, 7, 7}};
    // Five samples need 5 elements, or 10 as pairs, and a negative count gives -1. The last case,
    // 2 to the power 40, checks that the count is limited before it is narrowed: its low 32 bits
    // are zero, so cutting it to an int first would give 0 and not 7.
    for (const auto &c : cases)
        EXPECT_EQ(ChartRefresh::elementCount(c.chartType, c.samples, c.bound), c.elements) << c.samples;
}

TEST(XYChart, TheLinkGetsTheStartAndEveryVisibilityCommand)
{
    ControllerProject project(chartProject(1), {});
    KXYChartWidget chart;
    bindTable(chart, 1);
    chart.setCurveTags({TableWord, TableWord, TableWord});
    // A visibility id of 0 gets no command, but -1 does get one, the default command. After the
    // start bit, a command's index is therefore not the curve's index: command 2 belongs to curve
    // 3.
    chart.setCurveVisibleTags({VisibleWord, 0, -1});
    ASSERT_EQ(chart.numberOfCommunicateCommand(), 3);  // the start bit, then curves 1 and 3
    EXPECT_EQ(chart.commandAt(0)->address, QStringLiteral("HR50.0"));
    EXPECT_EQ(chart.commandAt(1)->address, QStringLiteral("HR51"));
    EXPECT_EQ(chart.commandAt(2)->address, CommunicatorCommand::defaultCommand().address);
    EXPECT_EQ(chart.commandAt(3), nullptr);
    EXPECT_TRUE(chart.isBitType());
}

TEST(XYChart, PropertiesFollowTheirRules)
{
    KXYChartWidget chart;
    // The two properties are linked one way. Writing startTag also sets tagID, but writing tagID
    // leaves startTag at 7.
    chart.setProperty("startTag", 7);
    EXPECT_EQ(chart.tagID(), 7);
    chart.setProperty("tagID", 9);
    EXPECT_EQ(chart.startTag(), 7);
    // A style outside the known ones falls back to Lines instead of being stored.
    chart.setProperty("curveStyle", 7);
    EXPECT_EQ(chart.property("curveStyle").toInt(), int(KCurveStyle::Lines));
    chart.setProperty("Simulate", false);  // flips, whatever is written
    EXPECT_TRUE(chart.simulate());
    EXPECT_EQ(chart.curves().first()->data().size(), 4);
    chart.setProperty("Simulate", true);
    EXPECT_FALSE(chart.simulate());
    // The selected part decides whose pen setLinePen changes; 3 is the Y axis.
    chart.setProperty("selectedPart", 3);
    KPen pen;
    pen.setQPen(QPen(Qt::red, 3));
    chart.setLinePen(pen);
    EXPECT_EQ(chart.engine()->axisYPen(), pen);
    chart.setSelectedPart(9);  // no such curve
    // With nothing to refer to, the getter returns a default pen and does not index past the
    // curves.
    EXPECT_EQ(chart.linePen(), KPen());
}

TEST(XYChart, TheCompileCheckNamesMissingTags)
{
    KXYChartWidget chart;
    chart.setCurveTags({-1, 4});
    chart.curves().first()->setName(QStringLiteral("flow"));
    QStringList errors;
    QStringList warnings;
    EXPECT_FALSE(chart.runCompile(errors, warnings));
    // The start tag is reported first, then the first curve under its own name. The second curve
    // has tag 4 and is not mentioned.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Lose 'Start Tag'"), QStringLiteral("flow:Lose 'Data Tag'")}));
    chart.setStartTag(1);
    // No project is set up in this test, yet these ids pass: the check asks whether a tag is
    // given, not whether it exists.
    chart.setCurveTags({3, 4});
    errors.clear();
    EXPECT_TRUE(chart.runCompile(errors, warnings));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(XYChart, TheRecordCarriesSettingsTransformAndCurves)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    // The pool must be the current instance while the chart compiles, and must be cleared before
    // the pool goes out of scope.
    KCompiledData::setCompileInstance(&pool);
    KXYChartWidget chart;
    chart.resize(300, 200);
    bindTable(chart, 12);
    chart.setChartType(1);
    chart.setMinValueX(-20);
    chart.setCurveStyle(int(KCurveStyle::CurveArea));
    chart.curves().first()->setName(QStringLiteral("flow"));
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        chart.compileDataExport(out);
    }
    KCompiledData::setCompileInstance(nullptr);
    // The first four bytes come before the record. The 240 bytes taken reach just past the last
    // field checked, which starts at 236.
    const QByteArray record = bytes.mid(4, 240);
    EXPECT_EQ(recordInt(record, 0), 1);
    EXPECT_EQ(recordInt(record, 8), 12);
    // The start tag is stored twice in a row, and both copies must agree.
    EXPECT_EQ(recordInt(record, 16), StartBit);
    EXPECT_EQ(recordInt(record, 20), StartBit);
    EXPECT_EQ(quint8(record.at(104)), 4);
    EXPECT_EQ(recordInt(record, 108), 1);
    EXPECT_EQ(recordInt(record, 236), -20);
    // The plot rectangle is four integers from 116 on, so x is at 116 and the height at 128.
    const QRect plot = chart.engine()->plotRect();
    EXPECT_EQ(recordInt(record, 116), plot.x());
    EXPECT_EQ(recordInt(record, 128), plot.height());
    double m11 = 0;
    // Copying the bytes avoids reading a double through a pointer that may not be aligned for it.
    memcpy(&m11, record.constData() + 48, 8);
    EXPECT_DOUBLE_EQ(m11, chart.engine()->transform().m11());
    // Equality alone would also hold if both scales were zero. A positive scale means that larger
    // X values lie further right.
    EXPECT_GT(m11, 0);

    KXYChartWidget restored;
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    EXPECT_TRUE(restored.isRestored());
    EXPECT_EQ(restored.chartType(), 1);
    EXPECT_EQ(restored.startTag(), StartBit);
    EXPECT_EQ(restored.sampleAmount(), 12);
    EXPECT_EQ(restored.minValueX(), -20);
    EXPECT_EQ(restored.curveStyle(), int(KCurveStyle::CurveArea));
    ASSERT_EQ(restored.curves().size(), 1);
    EXPECT_EQ(restored.curves().first()->getName(), QStringLiteral("flow"));
    EXPECT_EQ(restored.curves().first()->getTag(), TableWord);
}

TEST(XYChart, ARestoredChartDrawsItsPointsOverThePicture)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&pool);
    KXYChartWidget chart;
    chart.resize(300, 200);
    bindTable(chart, 5);
    const KPen blue = ThemeTesting::themePen(Qt::blue, 3);
    chart.curves().first()->setLinePen(blue);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        chart.compileDataExport(out);
    }
    // The compiled chart's transform turns chart values into pixels, and the restored chart has to
    // draw with the same one from its record.
    const QTransform transform = chart.engine()->transform();

    KXYChartWidget restored;
    restored.resize(300, 200);
    {
        KDataStream in(bytes);
        restored.initWidget(in);
    }
    // The pool stays current until the restore is done. Painting comes after it is cleared and has
    // to work without it.
    KCompiledData::setCompileInstance(nullptr);
    // A level line from 0 to 150. The point probed at X = 100 is no data point, so the line
    // between the two must have been drawn.
    restored.curves().first()->setData({{0, 75}, {150, 75}});
    const QImage image = renderedOver(restored);
    const QPoint onLine = transform.map(QPointF(100, 75)).toPoint();
    EXPECT_EQ(image.pixelColor(onLine), QColor(Qt::blue));
    // The pen is 3 wide, so 12 pixels below its centre is well clear of the line.
    EXPECT_NE(image.pixelColor(onLine + QPoint(0, 12)), QColor(Qt::blue));
}

// A Y axis over the whole int range in steps of 1 asks for four billion
// grid lines, ticks and labels; a scale draws each of its pixels once, so
// the compile stays short and its picture shows the grid over the plot.
TEST(XYChart, AnAxisOverTheWholeIntRangeCompilesInBoundedTime)
{
    // Filled by the lambda through its reference capture, as the chart that knows the rectangle is
    // gone once the lambda returns.
    QRect plot;
    const auto compiledPicture = [&plot](bool grid) {
        KCompiledData pool(KCompiledData::CompileStorage);
        KCompiledData::setCompileInstance(&pool);
        KXYChartWidget chart;
        chart.resize(300, 200);
        bindTable(chart, 5);
        // The span is 4294967294, more than an int can hold, so the length of the axis must not be
        // worked out in 32 signed bits.
        chart.setMinValueY(-2147483647);
        chart.setMaxValueY(2147483647);
        chart.setMajorStepY(1);
        chart.setMinorStepY(1);
        chart.setGridY(grid);
        QElapsedTimer timer;
        // Started after the setup, so that the limit covers the compile alone.
        timer.start();
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            chart.compileDataExport(out);
        }
        EXPECT_LT(timer.elapsed(), 2000);
        const VTickWidget *axis = chart.engine()->axisY();
        // The bounds follow the axis height in pixels and not the value range: at most one main
        // tick for each row, and at most three label rectangles.
        EXPECT_LE(axis->savedMainTicks().size(), axis->height());
        EXPECT_LE(axis->savedLabelRects().size(), 3 * axis->height());
        // The plot rectangle is relative to the engine, while the image is in the chart's
        // coordinates.
        plot = chart.engine()->plotRect().translated(chart.engine()->pos());

        KXYChartWidget restored;
        restored.resize(300, 200);
        {
            KDataStream in(bytes);
            restored.initWidget(in);
        }
        KCompiledData::setCompileInstance(nullptr);
        const QImage image = renderedOver(restored);
        return image;
    };
    // The two runs differ only in the grid switch, so a different colour at the centre of the plot
    // comes from a grid line. With a line on every row, the exact row does not matter.
    const QImage withGrid = compiledPicture(true);
    const QImage withoutGrid = compiledPicture(false);
    const QColor plain = withoutGrid.pixelColor(plot.center());
    EXPECT_NE(plain, QColor(Qt::black));
    EXPECT_NE(withGrid.pixelColor(plot.center()), plain) << "a grid line on every row of the plot";
}
