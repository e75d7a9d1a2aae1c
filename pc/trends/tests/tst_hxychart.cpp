// The PC XY chart restored from its compiled record: the record's layout,
// the sampling on the start bit, the visible tags kept from the link's
// reports, the observed commands and the markers it paints.

#include "hxychart.h"

#include "armrecords.h"
#include "charttesting.h"
#include "chartrecords.h"
#include "controllertesting.h"
#include "kdatastream.h"
#include "kwidgetfactory.h"
#include "kxycurve.h"
#include "pctrendkinds.h"
#include "tagsystem.h"
#include "trendwidgettesting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>

#include <memory>

namespace {

// Builds a chart's 240-byte record and its curves from plain settings, restores an HXYChart from
// them and checks what it reads, observes and paints. Sampling is driven by bitupdate() with the
// start bit's key: the chart then reads its words from a WordTable and replaces the curves'
// points. Visible tags arrive through update() instead, and painting works from the state kept so
// far. The table has to be filled before the start bit is reported, since the reads happen within
// that call.
struct ChartCurve
{
    int tag = TableWord;
    int visibleTag = 0;
    int interval = 1;
    QString name;
};

struct ChartSettings
{
    // Type 0 plots each value against its index. Type 1 takes the sample amount as a number of
    // pairs, so 5 means ten words; type 2 takes it as a number of words, and an odd one leaves the
    // curve's data as it was.
    int chartType = 0;
    bool useSampleTag = false;
    int sampleAmount = 3;
    int sampleTag = CountWord;
    int startTag = StartBit;
    int tagId = StartBit;
    // Values 0 to 100 over the plot, y upward.
    double m11 = 2, m22 = -1, dx = 10, dy = 120;
    KCurveStyle style = KCurveStyle::Lines;
    QRect geometry{0, 0, 240, 140};
    // The transform above fits this rectangle: x from 0 to 100 runs from pixel 10 to 210, and y
    // from 0 to 100 runs from pixel 120 up to 20.
    QRect plot{10, 20, 200, 100};
    // The x of the first sample in type 0: with 10, three values are plotted at 10, 11 and 12.
    int minimumX = 0;
    QList<ChartCurve> curves{ChartCurve{}};
};

using TrendBytes::putControlHead;
using TrendBytes::putDouble;
using TrendBytes::putInt;
using TrendBytes::putRect;

// The record spelled byte by byte at its offsets, then its curves.
QByteArray compiledChart(const ChartSettings &settings)
{
    // Zero-filled, so that the gaps between the fields, such as the three bytes after the flag at
    // 4, have a fixed content.
    QByteArray raw(240, '\0');
    putInt(raw, 0, settings.chartType);
    raw[4] = char(settings.useSampleTag);
    putInt(raw, 8, settings.sampleAmount);
    putInt(raw, 12, settings.sampleTag);
    putInt(raw, 16, settings.startTag);
    putInt(raw, 20, settings.tagId);
    // m13, m23, m33, m11, m12, m21, m22, dx, dy
    const double transform[9] = {0, 0, 1, settings.m11, 0, 0, settings.m22, settings.dx, settings.dy};
    // Nine doubles take bytes 24 to 95.
    for (int i = 0; i < 9; ++i)
        putDouble(raw, 24 + 8 * i, transform[i]);
    raw[104] = char(settings.style);
    // Has to match the number of curves streamed after the record, as the curves follow it without
    // a count of their own.
    putInt(raw, 108, settings.curves.size());
    putInt(raw, 112, -1);
    putRect(raw, 116, settings.plot);
    // The control's 104 bytes take 132 to 235, so the minimum x follows at 236 and ends the
    // record.
    putControlHead(raw, 132, settings.geometry);
    putInt(raw, 236, settings.minimumX);

    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    // Raw bytes, because streaming the QByteArray itself would put its length in front and shift
    // every offset.
    stream.stream()->writeRawData(raw.constData(), raw.size());
    for (const ChartCurve &c : settings.curves) {
        // The curves are written by their own export, unlike the record, so here the chart's
        // reading is checked against that writer.
        KXYCurve curve(0);
        curve.setTag(c.tag);
        curve.setVisibleTag(c.visibleTag);
        curve.setInterval(c.interval);
        curve.setName(c.name);
        curve.widgetStreamExport(stream);
    }
    return bytes;
}

class HXYChartTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    std::unique_ptr<HXYChart> restored(const ChartSettings &settings)
    {
        auto chart = std::make_unique<HXYChart>();
        QByteArray bytes = compiledChart(settings);
        KDataStream stream(&bytes, KDataStream::Read);
        chart->initWidget(stream);
        // The status shows a read past the end of the bytes; bytes left unread would not change
        // it.
        EXPECT_EQ(stream.status(), QDataStream::Ok);
        // As link control does when it attaches the chart.
        for (int i = 0; i < chart->numberOfCommunicateCommand(); ++i)
            chart->commandAt(i);
        return chart;
    }

    // Words 100, 101, ... from HR60 on, so that each value names its address.
    static void fillTable(WordTable &table, int count)
    {
        for (int i = 0; i < count; ++i)
            table.setWord(QStringLiteral("HR%1").arg(60 + i), quint16(100 + i));
    }

    static QByteArray word(quint16 value)
    {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    static QString key(int tag) { return tagCommand(tag).stringKey(); }

    ControllerProject project{chartProject(1), {}};
};

TEST_F(HXYChartTest, ReadsItsRecordAtTheOffsetsItIsWrittenAt)
{
    // Stops the build when the struct no longer has the length that compiledChart() writes.
    static_assert(sizeof(armKXYChartData) == 240, "the chart record is 240 bytes");
    ChartSettings settings;
    settings.chartType = 1;
    settings.useSampleTag = true;
    settings.sampleAmount = 7;
    settings.sampleTag = CountWord;
    settings.startTag = StartBit;
    settings.tagId = 9;
    settings.style = KCurveStyle::CurveArea;
    settings.geometry = QRect(4, 5, 300, 180);
    settings.plot = QRect(11, 12, 250, 130);
    settings.minimumX = -4;
    settings.curves = {ChartCurve{TableWord, VisibleWord, 2, QStringLiteral("a")}, ChartCurve{TrendWord, 0, 1}};
    const std::unique_ptr<HXYChart> chart = restored(settings);

    EXPECT_EQ(chart->chartType(), 1);
    EXPECT_TRUE(chart->isUseSampleTag());
    EXPECT_EQ(chart->getSampleAmount(), 7);
    EXPECT_EQ(chart->getSampleTag(), int(CountWord));
    EXPECT_EQ(chart->getStartTag(), int(StartBit));
    EXPECT_EQ(chart->getTagID(), 9);
    EXPECT_EQ(chart->property("tagID").toInt(), 9);
    // QTransform takes its values row by row, with m33 last, whereas the record begins with m13,
    // m23 and m33. A mix-up of the two orders shows here.
    EXPECT_EQ(chart->plotTransform(), QTransform(2, 0, 0, 0, -1, 0, 10, 120, 1));
    EXPECT_EQ(chart->getCurveStyle(), KCurveStyle::CurveArea);
    EXPECT_EQ(chart->plotRect(), QRect(11, 12, 250, 130));
    // QRect::right() is left + width - 1, here 260, which confirms that the record holds a width
    // and not a right edge.
    EXPECT_EQ(chart->plotRect().right(), 11 + 250 - 1);
    EXPECT_EQ(chart->minimumX(), -4);
    EXPECT_EQ(chart->geometry(), QRect(4, 5, 300, 180));
    ASSERT_EQ(chart->curves().size(), 2);
    EXPECT_EQ(chart->curves().at(0)->getVisibleTag(), int(VisibleWord));
    EXPECT_EQ(chart->curves().at(0)->getInterval(), 2);
    EXPECT_TRUE(chart->isCurveNameExist(QStringLiteral("a")));
    EXPECT_FALSE(chart->isCurveNameExist(QStringLiteral("b")));
    // A new start tag takes the tag id along: the 9 from the record is replaced.
    chart->setStartTag(CountWord);
    EXPECT_EQ(chart->getTagID(), int(CountWord));
}

// One sampling: how many addresses are read and what is plotted.
TEST_F(HXYChartTest, TheStartBitSamplesEachVisibleCurve)
{
    const struct
    {
        const char *name;
        int chartType;
        bool useSampleTag;
        int sampleAmount;
        int sampleWord;
        int minimumX;
        // Counts the read of the sample tag too: a tag holding 5 costs 1 + 5 reads for values and
        // 1 + 10 for pairs.
        int reads;
        // A sample tag of 0 empties the curve, and the fixed amount of 9 beside it is not used.
        QVector<QPointF> points;
    } cases[] = {
        {"values against their index", 0, false, 3, 0, 10, 3, {{10, 100}, {11, 101}, {12, 102}}},
        {"pairs", 1, false, 5, 0, 0, 10, {{100, 101}, {102, 103}, {104, 105}, {106, 107}, {108, 109}}},
        {"an odd count keeps the data", 2, false, 5, 0, 0, 5, {{1, 1}}},
        {"a sample tag of 5", 0, true, 0, 5, 0, 1 + 5, {{0, 100}, {1, 101}, {2, 102}, {3, 103}, {4, 104}}},
        {"a sample tag of 5 in pairs", 1, true, 0, 5, 0, 1 + 10,
         {{100, 101}, {102, 103}, {104, 105}, {106, 107}, {108, 109}}},
        {"a sample tag of 0", 0, true, 9, 0, 0, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChartSettings settings;
        settings.chartType = c.chartType;
        settings.useSampleTag = c.useSampleTag;
        settings.sampleAmount = c.sampleAmount;
        settings.minimumX = c.minimumX;
        const std::unique_ptr<HXYChart> chart = restored(settings);
        // An old point shows the difference between data that was kept, as with the odd count, and
        // data that was replaced or emptied.
        chart->curves().at(0)->setData({{1, 1}});
        WordTable table(chart.get());
        // Twelve words cover the longest case, five pairs from HR60 to HR69.
        fillTable(table, 12);
        table.setWord(QStringLiteral("HR52"), quint16(c.sampleWord));

        chart->bitupdate(nullptr, key(StartBit), true);
        EXPECT_EQ(table.reads(), c.reads);
        EXPECT_EQ(chart->curves().at(0)->data(), c.points);
    }
}

TEST_F(HXYChartTest, TheStartBitOffOrAnotherKeySamplesNothing)
{
    const std::unique_ptr<HXYChart> chart = restored(ChartSettings());
    WordTable table(chart.get());
    fillTable(table, 3);
    // The right key with the bit off, then a bare address, then another tag's key. The table holds
    // three words, so a sampling by mistake would show both in the reads and in the points.
    chart->bitupdate(nullptr, key(StartBit), false);
    chart->bitupdate(nullptr, QStringLiteral("HR50.0"), true);
    chart->bitupdate(nullptr, key(TrendWord), true);
    EXPECT_EQ(table.reads(), 0);
    EXPECT_TRUE(chart->curves().at(0)->data().isEmpty());
}

TEST_F(HXYChartTest, TheObservedCommandsAreTheStartBitAndTheVisibleTags)
{
    ChartSettings settings;
    // The start bit takes the first place, which leaves two for three curves: one of the entries 0
    // and -1 gets none, and the other holds the default command's address.
    settings.curves = {ChartCurve{TableWord, 0}, ChartCurve{TableWord, -1}, ChartCurve{TableWord, VisibleWord}};
    const std::unique_ptr<HXYChart> chart = restored(settings);
    EXPECT_EQ(chart->numberOfCommunicateCommand(), 3);
    EXPECT_EQ(chart->commandAt(0)->stringKey(), key(StartBit));
    // The same object, not an equal copy.
    EXPECT_EQ(chart->command(), chart->commandAt(0));
    EXPECT_EQ(chart->commandAt(1)->address, CommunicatorCommand::defaultCommand().address);
    EXPECT_EQ(chart->commandAt(2)->stringKey(), key(VisibleWord));
    // An index past the last command gives null.
    EXPECT_EQ(chart->commandAt(3), nullptr);
    EXPECT_TRUE(chart->isBitType());
}

TEST_F(HXYChartTest, AVisibleTagIsKeptFromItsReportsAndPaintingReadsNothing)
{
    ChartSettings settings;
    settings.curves = {ChartCurve{TableWord, VisibleWord}};
    const std::unique_ptr<HXYChart> chart = restored(settings);
    WordTable table(chart.get());
    fillTable(table, 3);
    // Nonzero before the start bit, so that the curve counts as visible and is sampled.
    table.setWord(QStringLiteral("HR51"), 1);
    chart->bitupdate(nullptr, key(StartBit), true);
    ASSERT_EQ(chart->curves().at(0)->data().size(), 3);
    const int readsAfterSampling = table.reads();

    // The three samples land at (10, 20), (12, 19) and (14, 18), by the top left corner of the
    // plot.
    const QImage shown = chart->grab().toImage();
    chart->update(nullptr, key(VisibleWord), word(0));
    const QImage hidden = chart->grab().toImage();
    // Any nonzero word shows the curve, not just 1: 4 has its lowest bit clear.
    chart->update(nullptr, key(VisibleWord), word(4));
    const QImage shownAgain = chart->grab().toImage();

    // Three paints and two reports later the count is unchanged, so visibility comes from what
    // update() kept.
    EXPECT_EQ(table.reads(), readsAfterSampling);
    EXPECT_NE(shown, hidden);
    EXPECT_EQ(shown, shownAgain);
}

// Where the 5 x 5 marker of one point lands, by curve style.
TEST_F(HXYChartTest, OnePointDrawsOnlyItsMarker)
{
    for (KCurveStyle style : {KCurveStyle::Dots, KCurveStyle::Lines, KCurveStyle::LineArea, KCurveStyle(5)}) {
        SCOPED_TRACE(int(style));
        ChartSettings settings;
        settings.style = style;
        const std::unique_ptr<HXYChart> chart = restored(settings);
        // The same chart without data is the reference, so the background and frame cancel out in
        // the comparisons.
        const QImage empty = chart->grab().toImage();
        // (50, 50) lands on (110, 70).
        chart->curves().at(0)->setData({{50, 50}});
        const QImage marked = chart->grab().toImage();
        EXPECT_NE(marked.pixel(110, 70), empty.pixel(110, 70));
        // The marker spans 108 to 112 across and 68 to 72 down: two opposite corners are changed,
        // while 107 and 113 lie just outside. The pixel at (110, 74) is below it, where the area
        // styles would fill if one point were enough.
        EXPECT_NE(marked.pixel(108, 68), empty.pixel(108, 68));
        EXPECT_NE(marked.pixel(112, 72), empty.pixel(112, 72));
        EXPECT_EQ(marked.pixel(107, 70), empty.pixel(107, 70));
        EXPECT_EQ(marked.pixel(113, 70), empty.pixel(113, 70));
        EXPECT_EQ(marked.pixel(110, 74), empty.pixel(110, 74));
    }
}

TEST_F(HXYChartTest, LinesJoinThePointsInsideThePlot)
{
    const std::unique_ptr<HXYChart> chart = restored(ChartSettings());
    const QImage empty = chart->grab().toImage();
    // Pixel 100 is halfway between the points and far from their markers, which end at 12 and
    // start again at 188, so a change there is the line itself. Twenty pixels lower, a fill would
    // show.
    chart->curves().at(0)->setData({{0, 50}, {90, 50}});
    const QImage drawn = chart->grab().toImage();
    // The line from (10, 70) to (190, 70); nothing below it.
    EXPECT_NE(drawn.pixel(100, 70), empty.pixel(100, 70));
    EXPECT_EQ(drawn.pixel(100, 90), empty.pixel(100, 90));
}

TEST_F(HXYChartTest, TheFactoryMakesAnXYChartUnderThePcRows)
{
    PcTrendKinds::registerPcRows();
    std::unique_ptr<QWidget> made(KWidgetFactory::createWidget(QStringLiteral("KXYChartWidget")));
    // Null from the factory fails this check as well as a widget of another class.
    EXPECT_NE(qobject_cast<HXYChart *>(made.get()), nullptr);
}

} // namespace
