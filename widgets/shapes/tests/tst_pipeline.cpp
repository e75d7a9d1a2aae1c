/*
 * Checks the pipe shape from its snapping arithmetic to drawing, storage, painting and editing.
 * The drawing tests send mouse events through a board that points to the pipe, then read the
 * pipe's points and state. The others set points directly and look at streams, mask or dialog. The
 * default tube width is 10, so the shortest segment is 20.
 */
#include "drawingboard.h"
#include "kpipeline.h"
#include "streamtesting.h"

#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SnapCase
{
    int value, reference, minimum, result;
};

class ResortPosition : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(ResortPosition, SnapsToTheMinimumDistance)
{
    const SnapCase &c = GetParam();
    EXPECT_EQ(KPipeLine::resort_position(c.value, c.reference, c.minimum), c.result);
}

// 107 is only 7 past 100 and moves out to 120, while 93 moves down to 80. A value equal to the
// reference goes to the upper side, and distances of 20 or more stay as they are.
INSTANTIATE_TEST_SUITE_P(Table, ResortPosition,
                         ::testing::Values(SnapCase{107, 100, 20, 120}, SnapCase{93, 100, 20, 80},
                                           SnapCase{100, 100, 20, 120}, SnapCase{120, 100, 20, 120},
                                           SnapCase{80, 100, 20, 80}, SnapCase{150, 100, 20, 150}));

// A pipe being drawn on the board, started with a click at (100, 100).
struct DrawnPipe
{
    DrawnPipe()
        : board(&pipe)
    {
        pipe.setStateActivate(7);
        QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(100, 100));
    }
    // Declared before the board, which takes its address in the constructor and is destroyed
    // first.
    KPipeLine pipe;
    DrawingBoard board;
};

TEST(PipeLine, ActivationAlwaysStartsInStateZero)
{
    DrawnPipe drawn;
    // The 7 given on activation leaves no trace: one click leads to state 2 with two points, the
    // second of which follows the mouse.
    EXPECT_EQ(drawn.pipe.currentState(), 2);
    EXPECT_EQ(drawn.pipe.points().size(), 2);
}

TEST(PipeLine, FirstSegmentSnapsToTwoTubeWidths)
{
    DrawnPipe horizontal;
    moveOn(&horizontal.board, QPoint(107, 102));
    // The move is 7 across and 2 down, so the segment is horizontal: y stays 100 and x snaps from
    // 107 to 120.
    EXPECT_EQ(horizontal.pipe.points().last(), QPointF(120, 100));

    DrawnPipe tie;
    moveOn(&tie.board, QPoint(110, 110));
    // Equal distances of 10 choose the vertical direction.
    EXPECT_EQ(tie.pipe.points().last(), QPointF(100, 120));
}

TEST(PipeLine, SegmentsTurnRightAnglesAndADoubleClickFinishes)
{
    DrawnPipe drawn;
    moveOn(&drawn.board, QPoint(200, 104));
    QTest::mouseClick(&drawn.board, Qt::LeftButton, {}, QPoint(200, 104));
    // The next segment is vertical whatever the mouse does.
    moveOn(&drawn.board, QPoint(300, 105));
    // Only y counts now: 105 is 5 below the corner at 100 and snaps to 120.
    EXPECT_EQ(drawn.pipe.points().last(), QPointF(200, 120));
    moveOn(&drawn.board, QPoint(260, 180));
    doubleClick(&drawn.board, QPoint(260, 180));
    EXPECT_EQ(drawn.board.results().count(KHandWidget::Finished), 1);
    EXPECT_EQ(drawn.pipe.currentState(), -1);
    // The double-click fixed (200, 180) and the finish added a stub of 20 down.
    EXPECT_EQ(drawn.pipe.points(),
              QVector<QPointF>({{100, 100}, {200, 100}, {200, 180}, {200, 200}}));
}

TEST(PipeLine, ADoubleClickOnTheFirstSegmentStaysInsideTheList)
{
    DrawnPipe drawn;
    // The event goes straight to runState, so no press fixes a point first; 50 across beats 30
    // down and no stub is added.
    QMouseEvent at(QEvent::MouseButtonDblClick, {}, QPoint(150, 130), Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_EQ(drawn.pipe.runState(KHandWidget::DoubleClick, &at, nullptr), KHandWidget::Finished);
    EXPECT_EQ(drawn.pipe.points(), QVector<QPointF>({{100, 100}, {150, 100}}));
}

TEST(PipeLine, TubeWidthIsAtLeastFiveAndNotStored)
{
    KPipeLine pipe;
    pipe.setTubeWide(4);
    EXPECT_EQ(pipe.tubeWide(), 10);
    pipe.setTubeWide(5);
    EXPECT_EQ(pipe.tubeWide(), 5);
    pipe.setTubeWide(30);
    pipe.setPoints({{0, 0}, {100, 0}});

    KPipeLine copy;
    copy._widgetStreamImport(pipe._widgetStreamExport());
    EXPECT_EQ(copy.points(), pipe.points());
    // Still the default: the stream carried the points but not the width of 30.
    EXPECT_EQ(copy.tubeWide(), 10);

    const QByteArray record = StreamTesting::writtenBy([&](KDataStream &s) { pipe.compileDataExport(s); });
    KPipeLine restored;
    KDataStream in(record);
    restored.initWidget(in);
    EXPECT_EQ(restored.points(), pipe.points());
    EXPECT_EQ(restored.tubeWide(), 10);
}

TEST(PipeLine, PaintsWithTheTubeWidth)
{
    KPipeLine pipe;
    pipe.setLinePen(themePen(Qt::blue, 20));
    pipe.setPoints({{0, 30}, {100, 30}});
    pipe.setGeometry(pipe.boundingBox());
    // The box starts 20 above the line: the tube of 10 covers rows 15 to 25.
    ASSERT_EQ(pipe.height(), 41);
    const QImage narrow = pipe.grab().toImage();
    EXPECT_EQ(QColor(narrow.pixel(50, 22)), QColor(Qt::blue));
    EXPECT_TRUE(pipe.mask().contains(QPoint(50, 22)));
    EXPECT_FALSE(pipe.mask().contains(QPoint(50, 12)));
    pipe.setTubeWide(30);
    // The second grab paints again with the new width; 30 around row 20 reaches from 5 to 35 and
    // takes in row 12.
    pipe.grab();
    EXPECT_TRUE(pipe.mask().contains(QPoint(50, 12)));
}

TEST(PipeLine, EditModeShowsOneDialogAndOneHandlePerVertex)
{
    QWidget screen;
    screen.resize(300, 300);
    auto *pipe = new KPipeLine(&screen);
    pipe->setPoints({{10, 10}, {60, 10}, {60, 50}});
    pipe->setGeometry(pipe->boundingBox());
    pipe->openEditMode(&screen);
    pipe->openEditMode(&screen);
    ASSERT_TRUE(pipe->optionDialog());
    EXPECT_EQ(pipe->handleCount(), 3);
    EXPECT_EQ(pipe->optionDialog()->spinBox()->minimum(), 5);
    pipe->optionDialog()->spinBox()->setValue(14);
    EXPECT_EQ(pipe->tubeWide(), 14);

    QPointer<KPipeOptDialog> dialog = pipe->optionDialog();
    pipe->closeEditMode();
    // Checked without running an event loop, so the dialog has to be gone when closeEditMode
    // returns.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pipe->handleCount(), 0);

    pipe->openEditMode(&screen);
    dialog = pipe->optionDialog();
    delete pipe;
    EXPECT_TRUE(dialog.isNull()) << "the dialog must not outlive its pipe";
    EXPECT_TRUE(screen.findChildren<NormalWidgetHandle *>().isEmpty());
}

} // namespace
