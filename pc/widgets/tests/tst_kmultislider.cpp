// The multi-handle slider offscreen, driven by QTest mouse and key input.

#include "kmultislider.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Values = QList<int>;

// The values come in the order of the handle numbers, unsorted, so handles out of order would
// show.
Values handleValues(const KMultiSlider &slider)
{
    Values values;
    for (int i = 0; i < slider.handleCount(); ++i)
        values << slider.handleValue(i);
    return values;
}

// Each pair is a handle number and its new value, in the order of the signals.
QList<QPair<int, int>> signalled(const QSignalSpy &spy)
{
    QList<QPair<int, int>> moves;
    for (const QList<QVariant> &call : spy)
        moves.append({call.at(0).toInt(), call.at(1).toInt()});
    return moves;
}

class MultiSlider : public ::testing::Test
{
protected:
    // The wait is needed because mouse input goes through windowHandle(), which exists once the
    // widget has a native window.
    void SetUp() override
    {
        slider.resize(400, 30);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }

    // Mouse input goes to the window, which tracks the pressed button as a
    // real pointer does; the slider is the window.
    QWindow *window() { return slider.windowHandle(); }
    // Pressing the centre of a handle makes it the active one. The button stays down, so a moveTo
    // afterwards drags it.
    void press(int index) { QTest::mousePress(window(), Qt::LeftButton, {}, slider.handleRect(index).center()); }
    // y 15 is the middle of the slider's height of 30.
    void moveTo(int x) { QTest::mouseMove(window(), QPoint(x, 15)); }

    KMultiSlider slider;
};

TEST_F(MultiSlider, StartsWithSevenHandlesInAscendingOrder)
{
    EXPECT_EQ(slider.segments(), 8);
    EXPECT_EQ(slider.activeHandle(), -1);
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    // Handle i of 8 segments stands at i * 100 / 8 rounded down: 12.5 becomes 12, 37.5 becomes 37.
    EXPECT_EQ(handleValues(slider), Values({12, 25, 37, 50, 62, 75, 87}));
}

TEST_F(MultiSlider, FourSegmentsPlaceThreeHandlesEvenlyWithOneSignalEach)
{
    // qOverload picks the signal with handle and value, since QSlider brings its own
    // valueChanged(int).
    QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
    slider.setSegments(4);
    EXPECT_EQ(slider.segments(), 4);
    EXPECT_EQ(handleValues(slider), Values({25, 50, 75}));
    EXPECT_EQ(signalled(moves), (QList<QPair<int, int>>{{0, 25}, {1, 50}, {2, 75}}));
}

TEST_F(MultiSlider, EvenLayoutStartsAtTheMinimum)
{
    slider.setRange(-50, 50);
    slider.setSegments(3);
    // The offset is rounded before the minimum is added: -50 + 33 = -17 and -50 + 66 = 16.
    EXPECT_EQ(handleValues(slider), Values({-17, 16}));
}

TEST_F(MultiSlider, SegmentCountsOutsideOneToEightAreIgnored)
{
    struct Case
    {
        int segments;
        int expectedSegments;
        Values expectedValues;
    };
    const Case cases[] = {
        {1, 1, {}},
        {0, 4, {25, 50, 75}},
        {9, 4, {25, 50, 75}},
        {-1, 4, {25, 50, 75}},
        {8, 8, {12, 25, 37, 50, 62, 75, 87}},
    };
    for (const Case &c : cases) {
        // Every case starts from four segments with handle 0 active, so that an ignored count can
        // be told from a new layout.
        slider.setSegments(4);
        press(0);
        // Created after the preparation, so that it counts the signals of the tested call alone.
        QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
        slider.setSegments(c.segments);
        EXPECT_EQ(slider.segments(), c.expectedSegments) << c.segments;
        EXPECT_EQ(handleValues(slider), c.expectedValues) << c.segments;
        // The comparison counts as 1 or 0: eight segments give 7 signals, an ignored count gives 3
        // * 0 = 0.
        EXPECT_EQ(moves.count(), c.expectedValues.size() * (c.segments == c.expectedSegments)) << c.segments;
        // A layout drops the active handle; an ignored count keeps it.
        EXPECT_EQ(slider.activeHandle(), c.segments == c.expectedSegments ? -1 : 0) << c.segments;
    }
}

TEST_F(MultiSlider, AMiddleHandleDraggedPastItsNeighbourStopsOneSpanShort)
{
    slider.setSegments(4);
    // The width of a handle expressed in slider values, which is the least distance a drag keeps
    // between neighbours.
    const int span = slider.handleSpan();
    ASSERT_GT(span, 0);
    press(1);
    ASSERT_EQ(slider.activeHandle(), 1);
    QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
    // 60 % of the width is x 240, which maps to the value 60.
    moveTo(slider.width() * 60 / 100);
    EXPECT_EQ(slider.handleValue(1), 60);
    moveTo(slider.width() - 2);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(slider.width() - 2, 15));
    EXPECT_EQ(handleValues(slider), Values({25, 75 - span, 75}));
    // The second move is cut to 75 - span, and the release at the same place adds no further
    // signal.
    EXPECT_EQ(signalled(moves), (QList<QPair<int, int>>{{1, 60}, {1, 75 - span}}));
    // And to the left it stops one span after handle 0.
    press(1);
    ASSERT_EQ(slider.activeHandle(), 1);
    moveTo(1);
    EXPECT_EQ(slider.handleValue(1), 25 + span);
    // The handle stays active after the release.
    EXPECT_EQ(slider.activeHandle(), 1);
}

TEST_F(MultiSlider, RightOnTheLastHandleAtTheMaximumLeavesIt)
{
    slider.setSegments(4);
    // 100 is the maximum, so the handle has no room left for the first key.
    slider.setHandleValue(2, 100);
    press(2);
    ASSERT_EQ(slider.activeHandle(), 2);
    QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.handleValue(2), 100);
    EXPECT_EQ(moves.count(), 0);
    QTest::keyClick(&slider, Qt::Key_Left);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_EQ(slider.handleValue(2), 98);
    // One step a key, with a signal for each; the key without effect gave none.
    EXPECT_EQ(signalled(moves), (QList<QPair<int, int>>{{2, 99}, {2, 98}}));
}

TEST_F(MultiSlider, KeysMoveNothingWithoutAnActiveHandle)
{
    slider.setSegments(4);
    // Between handles 0 and 1: no handle there.
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(slider.width() * 37 / 100, 15));
    ASSERT_EQ(slider.activeHandle(), -1);
    QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
    QTest::keyClick(&slider, Qt::Key_Right);
    // The button is still down, so this is a drag, and without an active handle it moves nothing.
    moveTo(slider.width() - 2);
    EXPECT_EQ(handleValues(slider), Values({25, 50, 75}));
    EXPECT_EQ(moves.count(), 0);
    // Nor does the base slider's own value move.
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(MultiSlider, HandleValuesAreSetWithinTheRangeOnly)
{
    slider.setSegments(8);
    QSignalSpy moves(&slider, qOverload<int, int>(&KMultiSlider::valueChanged));
    // Values outside the range are dropped, not cut to the nearest limit. The same goes for handle
    // numbers: with eight segments they run from 0 to 6.
    slider.setHandleValue(3, 150);
    slider.setHandleValue(3, -1);
    slider.setHandleValue(7, 40);
    slider.setHandleValue(-1, 40);
    EXPECT_EQ(handleValues(slider), Values({12, 25, 37, 50, 62, 75, 87}));
    // Accepted although handles 4 to 6 stand lower: unlike a drag, the setter does not stop at the
    // neighbours.
    slider.setHandleValue(3, 100);
    EXPECT_EQ(slider.handleValue(3), 100);
    // The setter signals nothing, even when it changes a value; a caller that needs to tell others
    // has to do so itself.
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(MultiSlider, ANewRangeKeepsTheHandleValues)
{
    slider.setSegments(4);
    slider.setRange(0, 10);
    // The values now lie above the maximum of 10. They are neither cut nor laid out again until
    // something else sets them.
    EXPECT_EQ(handleValues(slider), Values({25, 50, 75}));
    EXPECT_EQ(slider.maximum(), 10);
}

TEST_F(MultiSlider, APressPicksTheHandleUnderThePointer)
{
    slider.setSegments(4);
    // Four segments have three handles, numbered 0 to 2. A press on another handle takes over from
    // the active one.
    for (int i = 0; i < 3; ++i) {
        press(i);
        EXPECT_EQ(slider.activeHandle(), i);
    }
}

} // namespace
