// The slider's tick scale: stored positions and label rectangles.

#include "kdatastream.h"
#include "ktickwidget.h"

#include <gtest/gtest.h>

// A 220 pixel wide scale keeps 10 pixels free at each end, so its 200 pixels run from 10 to 209
// and a main interval of 10 in 0..100 is 20 pixels.
TEST(TickWidget, PositionsFromTheMinimumEnd)
{
    KTickWidget tick{KPen(), KPen()};
    tick.resize(220, 40);
    tick.show();
    tick.saveDrawTickData();
    EXPECT_EQ(tick.tickRect(), QRect(QPoint(10, 0), QPoint(209, 9)).translated(0, tick.fontMetrics().height() + 4));
    EXPECT_EQ(tick.mainTickPositions(), QVector<int>({30, 50, 70, 90, 110, 130, 150, 170, 190}));
    QVector<int> minor;
    // Minor ticks stand every 10 pixels, also where a main tick stands.
    for (int x = 20; x <= 200; x += 10)
        minor << x;
    EXPECT_EQ(tick.minorTickPositions(), minor);

    tick.setSlideDirection(KTickWidget::Leftward, false);
    tick.saveDrawTickData();
    // Leftward counts from the right end: 209 - 20 = 189.
    EXPECT_EQ(tick.mainTickPositions().first(), 189);
    // The label at the right end comes first, then the one at the left end, then the inner ones
    // from left to right.
    EXPECT_EQ(tick.labelTexts().mid(0, 3), QStringList({"0", "100", "90"}));
}

TEST(TickWidget, LabelsAndTheirRectangles)
{
    KTickWidget tick{KPen(), KPen()};
    tick.resize(420, 40);
    tick.show();
    tick.saveDrawTickData();
    const QVector<QRect> labels = tick.labelRects();
    // Two end labels and nine inner ones.
    ASSERT_EQ(labels.size(), 11);
    EXPECT_EQ(tick.labelTexts(), QStringList({"100", "0", "10", "20", "30", "40", "50", "60", "70", "80", "90"}));
    // Pixel 419 is the widget's last column; the end label must not run past it.
    EXPECT_LE(labels[0].right(), 419);
    // The left end label is centred on the scale's first pixel, 10.
    EXPECT_EQ(labels[1].left(), 10 - tick.fontMetrics().horizontalAdvance("0") / 2);
    for (const QRect &r : labels)
        EXPECT_FALSE(r.isEmpty());

    // The texts follow the new shift at once, without saving the tick data again.
    tick.setDecimalShift(1, false);
    EXPECT_EQ(tick.labelTexts().mid(0, 3), QStringList({"10.0", "0.0", "1.0"}));

    // Touching labels are kept as empty rectangles.
    tick.resize(60, 40);
    tick.saveDrawTickData();
    // The list keeps its length even when labels are hidden, so a rectangle and its text still
    // share an index.
    EXPECT_EQ(tick.labelRects().size(), 11);
    int shown = 0;
    for (const QRect &r : tick.labelRects())
        shown += r.isEmpty() ? 0 : 1;
    EXPECT_LT(shown, 11);
}

TEST(TickWidget, VerticalAndEmptyRange)
{
    KTickWidget tick{KPen(), KPen()};
    tick.setSliderOrientation(Qt::Vertical, false);
    tick.setSlideDirection(KTickWidget::Upward, false);
    tick.resize(60, 220);
    tick.show();
    tick.saveDrawTickData();
    // Upward counts from the bottom end, 209, so the first tick is one step of 20 pixels above it.
    EXPECT_EQ(tick.mainTickPositions().first(), 209 - 20);
    ASSERT_FALSE(tick.labelRects().isEmpty());
    EXPECT_EQ(tick.labelRects()[0].top(), -3);
    EXPECT_EQ(tick.labelTexts()[0], "100");

    // With maximum and minimum both 0 there is nothing to divide, and saving again must empty the
    // old lists, labels included.
    tick.setMaxValue(0, false);
    tick.saveDrawTickData();
    EXPECT_TRUE(tick.mainTickPositions().isEmpty());
    EXPECT_TRUE(tick.minorTickPositions().isEmpty());
    EXPECT_TRUE(tick.labelRects().isEmpty());
}

TEST(TickWidget, StoredListsRoundTripAndShortStreamsKeepWhatWasRead)
{
    KTickWidget tick{KPen(), KPen()};
    tick.resize(220, 40);
    tick.show();
    tick.saveDrawTickData();
    QByteArray data;
    {
        KDataStream out(&data, KDataStream::Write);
        tick.writeTickData(out);
    }
    KTickWidget restored{KPen(), KPen()};
    {
        KDataStream in(data);
        restored.readTickData(in);
    }
    EXPECT_EQ(restored.mainTickPositions(), tick.mainTickPositions());
    EXPECT_EQ(restored.minorTickPositions(), tick.minorTickPositions());
    EXPECT_EQ(restored.labelRects(), tick.labelRects());

    // Cut at a third, the stream ends before the label rectangles, which come last.
    QByteArray cut = data.left(data.size() / 3);
    KTickWidget partial{KPen(), KPen()};
    KDataStream in(cut);
    partial.readTickData(in);
    // Whatever was read must be a true beginning of the original list, however many entries that
    // is.
    EXPECT_TRUE(tick.mainTickPositions().mid(0, partial.mainTickPositions().size()) == partial.mainTickPositions());
    EXPECT_TRUE(partial.labelRects().isEmpty());
}
