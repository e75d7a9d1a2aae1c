// The chart axes: tick positions, label labels, setters that refuse values,
// the decimal shift, and their streams.

#include "axismath.h"
#include "colorthemeobject.h"
#include "htickwidget.h"
#include "htimetickwidget.h"
#include "kcolorthemewidget.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QFontMetrics>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The global default theme, as an engine without themed ancestors gives it.
class Theme : public ColorThemeObject
{
public:
    KColorMapping *defaultColorTheme() override { return KColorThemeWidget::defaultColorTheme(&m_host); }

private:
    // A QWidget needs a running QApplication, so a Theme can't be made before one exists. It has
    // no parent, so no ancestor can supply a theme of its own.
    QWidget m_host;
};

QList<int> forwardFrom(int start, double step, int count)
{
    QList<int> positions;
    // Starts at one step past start, and int() cuts the fraction off: from 5 by 9.5 the first
    // positions are 14, 24 and 33.
    for (int k = 1; k <= count; ++k)
        positions << int(start + step * k);
    return positions;
}

} // namespace

// The axis covers 190 pixels, 5 to 194, for the default range of 0 to 100, which is 1.9 pixels a
// unit. Main ticks every 10 units stand 19 pixels apart; the tenth would fall on 195, past the
// end, so nine remain.
TEST(ChartAxes, HorizontalTicksStandWhereTheScaleFactorPutsThem)
{
    Theme theme;
    HTickWidget axis(&theme, KPen(), KPen());
    axis.resize(200, 40);
    axis.adjustTickRect();
    EXPECT_EQ(axis.axisStart(), QPoint(5, 0));
    EXPECT_EQ(axis.axisEnd(), QPoint(194, 0));
    axis.saveDrawTickData();
    EXPECT_EQ(axis.savedMainTicks(), (QList<int>{24, 43, 62, 81, 100, 119, 138, 157, 176}));
    const QList<int> minor = axis.savedMinorTicks();
    ASSERT_EQ(minor.size(), 19);
    // The minor ticks are 9.5 pixels apart, so every second one falls on a main tick. They are
    // listed all the same.
    EXPECT_EQ(minor, forwardFrom(5, 9.5, 19));
    EXPECT_EQ(minor.mid(0, 4), (QList<int>{14, 24, 33, 43}));
    EXPECT_EQ(minor.last(), 185);
}

// The range of 7 is no multiple of the interval of 3, so the far end has a label but no main tick
// of its own. The slots are read by index, which makes their order part of what is tested.
TEST(ChartAxes, LabelSlotsKeepOneEntryPerValue)
{
    Theme theme;
    HTickWidget axis(&theme, KPen(), KPen());
    axis.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    axis.resize(400, 40);
    axis.adjustTickRect();
    axis.setMaxValue(7, false);
    axis.setMainTickInterval(3, false);
    axis.saveDrawTickData();
    EXPECT_EQ(axis.savedMainTicks().size(), 2);  // the values 3 and 6
    const QList<QRect> labels = axis.savedLabelRects();
    ASSERT_EQ(labels.size(), 4);  // far "7", near "0", then "3" and "6"
    for (const QRect &slot : labels)
        EXPECT_TRUE(slot.isValid());
    EXPECT_NEAR(labels[0].center().x(), 394, 1);  // centred on the far end
    EXPECT_NEAR(labels[1].center().x(), 5, 1);    // centred on the near end
}

// An interval of 50 in a range of 1000 leaves under 6 pixels between ticks, far too little for a
// three-digit text. The 21 slots are the two ends and the 19 values from 50 to 950; one that is
// left out keeps its place as an invalid rectangle.
TEST(ChartAxes, NeighboursThatOverlapAreLeftOutButTheFarLabelStays)
{
    Theme theme;
    HTickWidget axis(&theme, KPen(), KPen());
    axis.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    axis.resize(120, 40);
    axis.adjustTickRect();
    axis.setMaxValue(1000, false);
    axis.setMainTickInterval(50, false);
    axis.saveDrawTickData();
    const QList<QRect> labels = axis.savedLabelRects();
    ASSERT_EQ(labels.size(), 21);
    EXPECT_TRUE(labels[0].isValid());
    // The far label ends on the widget's last pixel, as 119 is the right edge at a width of 120.
    EXPECT_EQ(labels[0].right(), 119);
    int shown = 0;
    // The two end slots are skipped, so only labels of main ticks are counted.
    for (const QRect &slot : labels.mid(2))
        shown += slot.isValid() ? 1 : 0;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 19);
}

// A limit is checked against the other limit as it stands at that moment, so the order of calls
// decides: 40 is refused as maximum while the minimum is 50, and accepted once the minimum is back
// at 0.
TEST(ChartAxes, SettersRefuseWhatTheyCannotTake)
{
    Theme theme;
    HTickWidget axis(&theme, KPen(), KPen());
    axis.setMinValue(50, false);
    axis.setMaxValue(40, false);
    EXPECT_EQ(axis.maxValue(), 100);
    axis.setMaxValue(40, false);
    axis.setMinValue(0, false);
    axis.setMaxValue(40, false);
    EXPECT_EQ(axis.maxValue(), 40);
    axis.setMinValue(50, false);
    EXPECT_EQ(axis.minValue(), 0);
    // A negative interval is refused and the default of 10 stays, but 0 is accepted and means no
    // main ticks.
    axis.setMainTickInterval(-1, false);
    EXPECT_EQ(axis.mainTickInterval(), 10);
    axis.setMainTickInterval(0, false);
    axis.resize(200, 40);
    axis.adjustTickRect();
    axis.saveDrawTickData();
    EXPECT_TRUE(axis.savedMainTicks().isEmpty());
    EXPECT_EQ(axis.savedLabelRects().size(), 2);  // the end labels stay
}

TEST(ChartAxes, AnEmptyRangeDrawsNothingAndDividesByNothing)
{
    Theme theme;
    VTickWidget axis(&theme, KPen(), KPen());
    axis.resize(60, 200);
    axis.adjustTickRect();
    // Equal limits are accepted, unlike a maximum below the minimum, so drawing has to cope with a
    // span of 0.
    axis.setMaxValue(0, false);
    ASSERT_EQ(axis.maxValue(), axis.minValue());
    axis.saveDrawTickData();
    EXPECT_TRUE(axis.savedMainTicks().isEmpty());
    EXPECT_TRUE(axis.savedMinorTicks().isEmpty());
    EXPECT_TRUE(axis.savedLabelRects().isEmpty());
    // A span of 0 gives the factor 0 instead of a division, and the tick function takes that
    // factor without looping or failing.
    EXPECT_EQ(AxisMath::scaleFactor(5, 194, 0), 0.0f);
    EXPECT_TRUE(AxisMath::timeMinorTicks(5, 194, 0, 4, 0).isEmpty());
    QImage image(axis.size(), QImage::Format_ARGB32);
    axis.render(&image);  // must not divide by zero
}

// The cases cover zeros put in front of a short number, a sign that stays before them, a plain
// split, and a shift of 0 that changes nothing.
TEST(ChartAxes, InsertDotMakesFixedPointTexts)
{
    const struct {
        const char *text;
        int shift;
        const char *expected;
    } cases[] = {{"5", 2, "0.05"}, {"-2468", 2, "-24.68"}, {"100", 1, "10.0"}, {"42", 0, "42"}, {"-5", 1, "-0.5"}};
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text);
        HTickWidget::insertDot(text, c.shift);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text << " shift " << c.shift;
    }
}

TEST(ChartAxes, VerticalLabelsCarryTheDecimalShift)
{
    Theme theme;
    VTickWidget axis(&theme, KPen(), KPen());
    axis.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    axis.setMinValue(-5, false);
    axis.setMaxValue(250, false);
    axis.setDecimalShift(1, false);
    // The width is reserved in whole digits: both "25.0" and "-0.5" have four characters, and the
    // point counts as a digit.
    const int fourDigits = QFontMetrics(axis.font()).horizontalAdvance(QStringLiteral("8888"));
    EXPECT_EQ(axis.maxWidthOfTickText(), fourDigits);  // "25.0"
    axis.resize(80, 300);
    axis.adjustTickRect();
    // These bounds depend on the text width alone, not on the 80 pixels set above. The axis line
    // stands 2 less than the minimum width.
    EXPECT_EQ(axis.minimumWidth(), fourDigits + 15);
    EXPECT_EQ(axis.axisEnd(), QPoint(fourDigits + 13, 5));
    axis.saveDrawTickData();
    const QList<QRect> labels = axis.savedLabelRects();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0].top(), 0);  // the top label starts at row 0
    EXPECT_EQ(labels[0].width(), fourDigits);
}

// Ten units at 1.9 are 19 pixels, so the first row is 190 - 14 = 176. Later rows have smaller
// numbers, as y grows downward on the screen.
TEST(ChartAxes, VerticalTicksGrowUpward)
{
    const QVector<int> rows = AxisMath::upwardTicks(5, 194, 1.9f, 10, 100);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.first(), (194 - 5 + 1) - int(19.0f - 5));
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i], rows[i - 1]);
}

TEST(ChartAxes, TimeMinorTicksLeaveOutMultiplesOfTheirInterval)
{
    // 60 s over 60 px: one pixel a second from x = 5.
    const QVector<int> minor = AxisMath::timeMinorTicks(5, 64, 1.0, 4, 60);
    // The tick number is what counts: number 4 would stand at 5 + 4 * 4 = 21 and is left out
    // because 4 is a multiple of the interval 4. Number 8, at 37, goes the same way.
    EXPECT_EQ(minor.mid(0, 6), (QVector<int>{9, 13, 17, 25, 29, 33}));
    EXPECT_FALSE(minor.contains(21));
    const QVector<int> main = AxisMath::forwardTicks(5, 64, 1.0f, 10, 60);
    // The tick at 60 seconds would stand on 65, one past the end, so the list stops at 55.
    EXPECT_EQ(main, (QVector<int>{15, 25, 35, 45, 55}));
}

TEST(ChartAxes, SetEndTimeScrollsTheWindow)
{
    Theme theme;
    HTimeTickWidget axis(&theme, KPen(), KPen());
    axis.setDisplayWindow(60, false);
    axis.setBeginTime(1000, false);
    // An end of 1060 fits the window of 60 exactly and leaves the begin alone. An end of 2000 lies
    // beyond it and pulls the begin to 2000 - 60 = 1940.
    axis.setEndTime(1060, false);
    EXPECT_EQ(axis.beginTime(), 1000u);
    axis.setEndTime(2000, false);
    EXPECT_EQ(axis.beginTime(), 1940u);
    axis.setTickTextFormat(QStringLiteral("mm:ss"), false);
    // The expected text goes through the same local-time conversion, so the result doesn't hang on
    // the machine's time zone.
    EXPECT_EQ(axis.time2String(1940), QDateTime::fromSecsSinceEpoch(1940).toString(QStringLiteral("mm:ss")));
}

// One trend to lay out: the widget's width in pixels, the window and the main tick interval in
// seconds, and the format of the label texts.
struct TimeScale
{
    int width;
    int window;
    int mainInterval;
    const char *format;
};

class TimeLabels : public ::testing::TestWithParam<TimeScale>
{
};

// What a trend 480 or 800 pixels wide shows under its plot: no two labels
// meet or run together, the begin and the end time always stand.
TEST_P(TimeLabels, ShownLabelsKeepABlankApartAndTheEndsStay)
{
    const TimeScale scale = GetParam();
    Theme theme;
    HTimeTickWidget axis(&theme, KPen(), KPen());
    axis.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    axis.resize(scale.width, 40);
    axis.adjustTickRect();
    axis.setDisplayWindow(scale.window, false);
    axis.setMainTickInterval(scale.mainInterval, false);
    axis.setTickTextFormat(QLatin1String(scale.format), false);
    axis.setBeginTime(5760, false);
    const QVector<AxisMath::Label> labels = axis.tickLabels();
    // Stops the test here if there are too few labels, because the next lines index the first two.
    ASSERT_GE(labels.size(), 3);
    EXPECT_TRUE(labels[0].rect.isValid()) << "the end time";
    EXPECT_TRUE(labels[1].rect.isValid()) << "the begin time";
    // The smallest gap allowed, measured in the axis's own font so that it follows the font found
    // on the machine.
    const int blank = QFontMetrics(axis.font()).horizontalAdvance(QLatin1Char(' '));
    QVector<QRect> shown;
    for (const AxisMath::Label &label : labels) {
        if (!label.rect.isValid())
            continue;
        EXPECT_GE(label.rect.left(), 0) << qPrintable(label.text);
        EXPECT_LT(label.rect.right(), scale.width) << qPrintable(label.text);
        shown << label.rect;
    }
    EXPECT_GT(shown.size(), 2) << "some main ticks keep their label";
    // The labels come with the end time first, so they have to be sorted from left to right before
    // neighbours can be compared.
    std::sort(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i].left() - shown[i - 1].right() - 1, blank) << i;
}

// The scales run from a few wide steps to crowded ones: 600 seconds with a tick every 10 puts
// ticks about 8 pixels apart at a width of 480. A window of 56 is no multiple of 10, so its last
// main tick stands only 6 seconds before the end.
INSTANTIATE_TEST_SUITE_P(
    Trends, TimeLabels,
    ::testing::Values(TimeScale{480, 60, 10, "mm:ss"}, TimeScale{800, 60, 10, "mm:ss"},
                      TimeScale{480, 600, 10, "mm:ss"}, TimeScale{800, 600, 10, "mm:ss"},
                      TimeScale{480, 600, 60, "hh:mm:ss"}, TimeScale{800, 600, 60, "hh:mm:ss"},
                      TimeScale{480, 3600, 600, "hh:mm"}, TimeScale{800, 3600, 600, "hh:mm"},
                      TimeScale{480, 56, 10, "mm:ss"}, TimeScale{800, 56, 10, "mm:ss"}));

TEST(ChartAxes, StreamsRoundTripAndOldOnesCarryNoShift)
{
    Theme theme;
    HTickWidget axis(&theme, KPen(), KPen());
    axis.setMaxValue(300, false);
    axis.setMinValue(-20, false);
    axis.setMainTickInterval(25, false);
    axis.setDecimalShift(2, false);
    QByteArray bytes;
    {
        // The braces end the writing stream before the bytes are read back.
        KDataStream out(&bytes, KDataStream::Write);
        axis.widgetStreamExport(out);
    }
    HTickWidget copy(&theme, KPen(), KPen());
    {
        KDataStream in(bytes);
        copy.widgetStreamImport(in);
    }
    EXPECT_EQ(copy.maxValue(), 300);
    EXPECT_EQ(copy.minValue(), -20);
    EXPECT_EQ(copy.mainTickInterval(), 25);
    EXPECT_EQ(copy.decimalShift(), 2);

    HTickWidget old(&theme, KPen(), KPen());
    // A shift other than 0 is set first, so the test can tell a reset by the import from a value
    // that was simply left alone.
    old.setDecimalShift(3, false);
    {
        KDataStream in(bytes);
        // The same bytes are read as version 55, for which the import has to give a shift of 0.
        in.setKVersion(55);
        old.widgetStreamImport(in);
    }
    EXPECT_EQ(old.decimalShift(), 0);
}

// Ticks a step of 1 apart over the whole int range fall many to a pixel:
// each pixel they fall on gets one, from the first to the last, and a
// label stands at most a few to a pixel, so that the work is bounded by
// the scale's pixels.
TEST(ChartAxes, TicksCloserThanAPixelStandOncePerPixel)
{
    // The span is 4294967294, more than an int holds, so it has to be computed in 64 bits. The
    // scale is then far below a millionth of a pixel a step.
    const qint64 span = qint64(2147483647) * 2;
    const float s = AxisMath::scaleFactor(5, 194, span);
    struct Case
    {
        const char *name;
        QVector<int> ticks;
        int step;  // +1 rightward, -1 upward
    };
    const Case cases[] = {
        {"forward", AxisMath::forwardTicks(5, 194, s, 1, span), 1},
        {"upward", AxisMath::upwardTicks(5, 194, s, 1, span), -1},
        {"time minor", AxisMath::timeMinorTicks(5, 194, double(s), 3, span), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.ticks.size(), 180);
        EXPECT_LE(c.ticks.size(), 200);
        for (int i = 1; i < c.ticks.size(); ++i)
            ASSERT_EQ(c.ticks[i] - c.ticks[i - 1], c.step) << "at " << i;
    }
    EXPECT_EQ(cases[0].ticks.first(), 5);
    // From 5 to 193 at one a pixel makes 189 ticks, within the limits checked above.
    EXPECT_EQ(cases[0].ticks.last(), 193);
    EXPECT_TRUE(AxisMath::timeMinorTicks(5, 194, double(s), 1, span).isEmpty()) << "every step is a multiple of 1";

    Theme theme;
    VTickWidget axis(&theme, KPen(), KPen());
    axis.resize(60, 200);
    // The same extreme range set through the widget, so that its own span and the label slots are
    // covered as well as the bare functions.
    axis.setMinValue(-2147483647, false);
    axis.setMaxValue(2147483647, false);
    axis.setMainTickInterval(1, false);
    axis.setMinorTickInterval(1, false);
    axis.adjustTickRect();
    axis.saveDrawTickData();
    EXPECT_LE(axis.savedMainTicks().size(), 200);
    EXPECT_LE(axis.savedMinorTicks().size(), 200);
    EXPECT_LE(axis.savedLabelRects().size(), 3 * 200);
    EXPECT_TRUE(axis.savedLabelRects().at(0).isValid()) << "the top label stays";
}
