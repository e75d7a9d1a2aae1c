// The reference trend: its simulation, its texts, its painting at chosen
// regions, and its widget stream over a real data-logger service.

#include "kreferencetrend.h"
#include "trendtesting.h"
#include "trendwidgettesting.h"

#include "kdatastream.h"
#include "kxycurve.h"
#include "messagecapture.h"
#include "waituntil.h"

#include <QDateTime>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives reference trends without a window on the screen and checks their data, painting and
// widget stream. simulate() calls the trend's update slot by name, so a test gets its samples at
// once instead of waiting for the timer. The painting tests start from shownTrend(), grab the plot
// before and after one change, and compare the pictures. The group tests write a trend into bytes
// and read them into a second trend while a logger service is registered, because the import
// checks group and columns against that service.
void simulate(KReferenceTrend &trend, int samples = 1)
{
    // invokeMethod() returns false when the slot can't be found. The assertion then leaves this
    // helper but not the calling test, which goes on with too few samples.
    for (int i = 0; i < samples; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(&trend, "simulateupdate"));
}

// A widget that was never shown gets its pending resize event when it is grabbed, so the grab here
// brings plotRect() and transform() in line with the 400 × 240 size before a test reads them.
std::unique_ptr<KReferenceTrend> shownTrend()
{
    auto trend = std::make_unique<KReferenceTrend>();
    trend->resize(400, 240);
    trend->grab();
    return trend;
}

QImage plotImage(KReferenceTrend &trend)
{
    // Cutting the axes off keeps their tick texts, which move with the clock, out of the
    // comparisons.
    return trend.grab().toImage().copy(trend.plotRect());
}

// Pixels of `image` inside `area` that differ from the pixel at its top left.
int inkIn(const QImage &image, const QRect &area)
{
    // The area's first pixel must be background: if ink lay there, the count would be of the
    // background instead.
    const QRgb paper = image.pixel(area.topLeft());
    int ink = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence the <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != paper ? 1 : 0;
    }
    return ink;
}

} // namespace

// The second start must leave the one sample in place; a restart that cleared the data would leave
// 0 here.
TEST(ReferenceTrend, StartingTheSimulationTwiceClearsTheDataOnce)
{
    KReferenceTrend trend;
    trend.drawSampleData(true);
    simulate(trend);
    trend.drawSampleData(true);
    EXPECT_EQ(trend.sampleTimes().size(), 1);
    EXPECT_EQ(trend.getCurves().first()->values.size(), 1);
    // The one timer adds a sample a second.
    ASSERT_TRUE(waitUntil([&] { return trend.sampleTimes().size() == 2; }, 2500));
    // Stopping empties the times and the values together, so that no value is left without its
    // time.
    trend.drawSampleData(false);
    EXPECT_TRUE(trend.sampleTimes().isEmpty());
    EXPECT_TRUE(trend.getCurves().first()->values.isEmpty());
    EXPECT_FALSE(trend.isSimulating());
}

TEST(ReferenceTrend, AWindowOfMoreThanAMinuteSpacesTheSamples)
{
    KReferenceTrend wide;
    wide.axisX()->setDisplayWindow(120, false);
    wide.drawSampleData(true);
    simulate(wide, 4);
    const QVector<unsigned int> spaced = wide.sampleTimes();
    ASSERT_EQ(spaced.size(), 4);
    // Under a window of 120 s the samples are 2 s apart, whatever the clock says: four quick
    // updates from time t give t, t + 2, t + 4 and t + 6.
    for (int n = 0; n < spaced.size(); ++n)
        EXPECT_EQ(spaced[n], spaced[0] + 2 * unsigned(n)) << n;
    // The axis follows the newest sample: it begins one whole window, 120 s, before it.
    EXPECT_EQ(wide.axisX()->beginTime(), spaced.last() - 120);

    KReferenceTrend minute;
    minute.drawSampleData(true);
    // With the window left at its default the samples carry the clock's time. The clock is read on
    // both sides of the updates because the second may change between them.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    simulate(minute, 3);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    for (unsigned int time : minute.sampleTimes()) {
        EXPECT_GE(qint64(time), before);
        EXPECT_LE(qint64(time), after);
    }
}

TEST(ReferenceTrend, SimulatedValuesLieWithinTheValueAxis)
{
    KReferenceTrend trend;
    trend.addCurve();
    trend.drawSampleData(true);
    simulate(trend, 300);
    // Both start outside the value range, so each is replaced by the first value met. With no
    // values at all, lowest would stay 1000 and fail the check against 70.
    int lowest = 1000;
    int highest = -1000;
    for (KXYTrendCurve *curve : trend.getCurves()) {
        ASSERT_EQ(curve->values.size(), 300);
        for (int value : curve->values) {
            lowest = qMin(lowest, value);
            highest = qMax(highest, value);
        }
    }
    EXPECT_GE(lowest, 50);
    EXPECT_LE(highest, 150);
    // Without these two checks a simulation stuck at one value, say 100, would pass. The two
    // curves give 600 random values, enough to reach both ends of the range.
    EXPECT_LT(lowest, 70) << "the values spread over the range";
    EXPECT_GT(highest, 130);
}

TEST(ReferenceTrend, ASingleValueDrawsItsMarkerButNoLine)
{
    auto trend = shownTrend();
    trend->drawSampleData(true);
    // Taken after the simulation has started, so that the sample is what differs between this
    // picture and the next ones.
    const QImage empty = plotImage(*trend);

    simulate(*trend);
    trend->enablePointMarker = false;
    EXPECT_EQ(plotImage(*trend), empty) << "one value draws no line";

    trend->enablePointMarker = true;
    const QImage marked = plotImage(*trend);
    // The transform maps time and value to widget coordinates, while the picture starts at the
    // plot's corner. A point at (140, 70) with the plot at (40, 20) is at (100, 50) in the
    // picture.
    const QPoint point = trend->transform()
                             .map(QPointF(trend->sampleTimes().first(), trend->getCurves().first()->values.first()))
                             .toPoint() - trend->plotRect().topLeft();
    int changed = 0;
    for (int y = 0; y < empty.height(); ++y) {
        for (int x = 0; x < empty.width(); ++x) {
            if (marked.pixel(x, y) == empty.pixel(x, y))
                continue;
            ++changed;
            // A changed pixel may lie at most 3 from the point each way, a square of 7 × 7. A line
            // or a moved grid would leave it.
            EXPECT_LE(qAbs(x - point.x()), 3) << x << "," << y;
            EXPECT_LE(qAbs(y - point.y()), 3) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 0) << "the marker shows";

    simulate(*trend);
    // Within one second a repeated value is the same point again (about
    // one run in a hundred): the line needs a second value of its own.
    auto &values = trend->getCurves().first()->values;
    ASSERT_EQ(values.size(), 2);
    // The step goes towards the middle, so the changed value stays between 50 and 150: 60 becomes
    // 80, and 140 becomes 120.
    if (values[1] == values[0])
        values[1] = values[0] < 100 ? values[0] + 20 : values[0] - 20;
    trend->enablePointMarker = false;
    EXPECT_NE(plotImage(*trend), empty) << "two values draw a line";
}

TEST(ReferenceTrend, TickTimeFormatsReachTheTimeAxis)
{
    const struct {
        int format;
        QString axisFormat;
    } cases[] = {
        {0, QStringLiteral("hh:mm")},
        {2, QStringLiteral("hh:mm:ss")},
        {-1, QString()},
        {5, QStringLiteral("mm:ss")},
    };
    for (const auto &c : cases) {
        KReferenceTrend trend;
        EXPECT_EQ(trend.axisX()->tickTextFormat(), QStringLiteral("mm:ss"));
        trend.setTickTimeFormat(c.format, true);
        EXPECT_EQ(trend.tickTimeFormat(), c.format);
        EXPECT_EQ(trend.axisX()->tickTextFormat(), c.axisFormat) << c.format;
    }
    // The axis format is changed behind the trend's back. It survives the second call because the
    // trend compares the new number with the one it stored, not with the axis's text.
    KReferenceTrend trend;
    trend.setTickTimeFormat(5, true);
    trend.axisX()->setTickTextFormat(QStringLiteral("ss"), false);
    trend.setTickTimeFormat(5, false);
    EXPECT_EQ(trend.axisX()->tickTextFormat(), QStringLiteral("ss")) << "the same format again does nothing";
}

TEST(ReferenceTrend, TheMarkerNoteShowsItsFormatOrTheNewestTime)
{
    const struct {
        int type;
        bool simulating;
        bool note;
    } cases[] = {
        {0, false, false}, {0, true, false}, {3, false, true}, {3, true, true}, {2, true, true},
    };
    for (const auto &c : cases) {
        // A new trend for each case keeps samples and marker type from reaching the next one.
        auto trend = shownTrend();
        trend->lineMarkerType = c.type;
        if (c.simulating) {
            trend->drawSampleData(true);
            simulate(*trend);
        }
        const QImage shot = trend->grab().toImage();
        // The band above the plot, without the row the plot's outline reaches.
        const QRect band(QPoint(trend->axisY()->width(), 0), QPoint(trend->width() - 1, trend->plotRect().top() - 2));
        // A band with hardly any rows would hold no ink in any case, and the cases without a note
        // would pass for nothing.
        ASSERT_GT(band.height(), 4);
        EXPECT_EQ(inkIn(shot, band) > 0, c.note) << c.type << " " << c.simulating;
    }
    // With no samples the note is the format text itself; a type of 4 has no format and gives an
    // empty note.
    KReferenceTrend trend;
    trend.lineMarkerType = 1;
    EXPECT_EQ(trend.getLinerMarkerNote(), QStringLiteral("MM/dd/yyyy"));
    trend.lineMarkerType = 4;
    EXPECT_TRUE(trend.getLinerMarkerNote().isEmpty());
}

// Grid loops step by the main tick intervals: one of 0 draws no grid.
TEST(ReferenceTrend, AMainTickIntervalOfZeroDrawsNoGrid)
{
    auto trend = shownTrend();
    trend->enableGridX = false;
    trend->enableGridY = false;
    const QImage bare = plotImage(*trend);
    trend->enableGridX = true;
    trend->enableGridY = true;
    // Shows that the grid does paint at this size; otherwise the last comparison would hold even
    // if the intervals had no effect.
    EXPECT_NE(plotImage(*trend), bare);

    // The grid stays enabled, so the interval alone has to stop the loops: a step of 0 would never
    // reach the end of the axis.
    trend->axisX()->setMainTickInterval(0, false);
    trend->axisY()->setMainTickInterval(0, false);
    EXPECT_EQ(plotImage(*trend), bare);
}

TEST(ReferenceTrend, TheWidgetStreamCarriesTheLookAndTheCurves)
{
    KReferenceTrend source;
    source.enableGridX = false;
    source.lineMarkerType = 2;
    source.setTickTimeFormat(0, false);
    source.axisX()->setDisplayWindow(300, false);
    source.axisY()->setMaxValue(900, false);
    source.addCurve()->name = QStringLiteral("second");
    QByteArray bytes;
    {
        // The writing stream is gone before the bytes are read.
        KDataStream out(&bytes, KDataStream::Write);
        source.widgetStreamExport(out);
    }
    KReferenceTrend copy;
    KDataStream in(&bytes, KDataStream::Read);
    copy.widgetStreamImport(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Import must take exactly what export wrote. A field added to one side alone would shift the
    // later ones or leave bytes over.
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(copy.enableGridX);
    EXPECT_TRUE(copy.enableGridY);
    EXPECT_EQ(copy.lineMarkerType, 2);
    EXPECT_EQ(copy.tickTimeFormat(), 0);
    EXPECT_EQ(copy.axisX()->getDisplayWindow(), 300);
    EXPECT_EQ(copy.axisY()->maxValue(), 900);
    // The copy started with a curve of its own, so 2 and not 3 shows that import replaces the
    // curves instead of adding to them.
    ASSERT_EQ(copy.getCurves().size(), 2);
    EXPECT_EQ(copy.getCurves().at(1)->name, QStringLiteral("second"));
}

class ReferenceTrendGroups : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error()); }

    // A trend on `group` with curves on `columns`, streamed into a new one.
    std::unique_ptr<KReferenceTrend> imported(int group, const QList<int> &columns)
    {
        KReferenceTrend source;
        source.setLoggingGroupId(group);
        // Drops the curve a new trend starts with, so that curve i stands on columns[i].
        source.setCurves({});
        for (int column : columns)
            source.addCurve()->elementIndex = column;
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            source.widgetStreamExport(out);
        }
        // The curves are deleted while the list still holds them, and the list is emptied next so
        // that source keeps no dangling pointers.
        qDeleteAll(source.getCurves());
        source.setCurves({});
        auto copy = std::make_unique<KReferenceTrend>();
        KDataStream in(&bytes, KDataStream::Read);
        copy->widgetStreamImport(in);
        return copy;
    }

    static QList<int> columnsOf(const KReferenceTrend &trend)
    {
        QList<int> columns;
        for (KXYTrendCurve *curve : trend.getCurves())
            columns << curve->elementIndex;
        return columns;
    }

    LoggedLine line{100, LoggedLine::TwoGroups};
    // Declared after the line whose service it points to, and so destroyed before it.
    LoggerRegistry registry{&line.service};
};

TEST_F(ReferenceTrendGroups, AGroupTheLoggerLacksIsResetWithEveryColumn)
{
    // Without its group no column has a meaning, so even column 0 becomes -1.
    const auto trend = imported(7, {0, 1});
    EXPECT_EQ(trend->loggingGroupId(), -1);
    EXPECT_EQ(columnsOf(*trend), (QList<int>{-1, -1}));
    EXPECT_TRUE(trend->getCurveDisplayName(0).isEmpty());
}

TEST_F(ReferenceTrendGroups, ColumnsBeyondTheGroupsElementsAreReset)
{
    // Group 1 has one element: column 0 stays and column 3 becomes -1, while the group itself is
    // kept.
    const auto tank = imported(1, {0, 3});
    EXPECT_EQ(tank->loggingGroupId(), 1);
    EXPECT_EQ(columnsOf(*tank), (QList<int>{0, -1}));
    EXPECT_EQ(tank->getCurveDisplayName(0), QStringLiteral("Tank level"));
    EXPECT_TRUE(tank->getCurveDisplayName(1).isEmpty());
    // There are two curves, so index 2 is past the end and gives an empty name.
    EXPECT_TRUE(tank->getCurveDisplayName(2).isEmpty());

    // The columns are crossed to show that a name follows the curve's column and not its place in
    // the list.
    const auto lineGroup = imported(0, {1, 0});
    EXPECT_EQ(lineGroup->getCurveDisplayName(0), QStringLiteral("Speed"));
    EXPECT_EQ(lineGroup->getCurveDisplayName(1), QStringLiteral("Level"));
}

TEST(ReferenceTrend, APressOnlyWritesItsDebugLine)
{
    auto trend = shownTrend();
    trend->drawSampleData(true);
    MessageCapture capture;
    QTest::mouseClick(trend.get(), Qt::LeftButton, Qt::NoModifier, trend->plotRect().center());
    // The text is the function's full signature, as Q_FUNC_INFO spells it with GCC and Clang.
    EXPECT_TRUE(capture.contains(QStringLiteral("virtual void KReferenceTrend::mousePressEvent(QMouseEvent*)")));
    EXPECT_TRUE(trend->isSimulating());
    EXPECT_TRUE(trend->sampleTimes().isEmpty());
}
