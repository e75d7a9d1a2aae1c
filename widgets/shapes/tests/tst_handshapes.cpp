/*
 * Drives the two-point shapes and the curves through drawing, painting, editing and both stream
 * forms, and compares the results with exact points, boxes and bytes. Drawing runs through
 * runState, reached by mouse events on a DrawingBoard or called directly, and setStateActivate(1)
 * has to come before the first press. The bounding box follows from the points and the pen width,
 * so tests that check a box set the pen first or rely on the default one. Geometry is set by the
 * test after drawing, because the compiled record, the mask and edit mode work with it as well.
 */
#include "drawingboard.h"
#include "khandcurve.h"
#include "khandtwopoints.h"
#include "kpointvector.h"
#include "streamtesting.h"

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

using StreamTesting::qtForm;

namespace {

TEST(HandLine, ADragDrawsFromPressToRelease)
{
    KHandLine line;
    DrawingBoard board(&line);
    // State 1 waits for the press, state 2 follows the drag, and the finishing release goes back
    // to 0.
    line.setStateActivate(1);
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(line.currentState(), 2);
    moveOn(&board, QPoint(102, 101));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(102, 101));
    EXPECT_EQ(board.lastResult(), KHandWidget::Finished);
    EXPECT_EQ(line.currentState(), 0);
    EXPECT_EQ(line.firstPoint(), QPoint(100, 100));
    EXPECT_EQ(line.secondPoint(), QPoint(102, 101)) << "a drag of Manhattan length 3 ends at the release";
    EXPECT_TRUE(line.isDrawn());
}

TEST(HandLine, AClickDrawsFiftyRightAndDown)
{
    // The shapes have no parent, so the loop deletes them itself. The board keeps just a plain
    // pointer and gets no event after the delete.
    for (auto *shape : std::initializer_list<KHandTwoPointWidget *>{new KHandLine, new KHandVector}) {
        DrawingBoard board(shape);
        shape->setStateActivate(1);
        QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(30, 40));
        // Press and release on one point would leave a shape without extent, so the second point
        // is set 50 away on both axes: 30 + 50 and 40 + 50.
        EXPECT_EQ(shape->secondPoint(), QPoint(80, 90)) << shape->objectName().toStdString();
        delete shape;
    }
}

TEST(HandLine, EventsOutOfTurnAreRefused)
{
    KHandLine line;
    line.setStateActivate(1);
    QMouseEvent at(QEvent::MouseMove, QPoint(1, 1), QPoint(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Before the press there is nothing to move or release: both return -1 and leave the state at
    // 1, which is why the press after them is still accepted.
    EXPECT_EQ(line.runState(KHandWidget::Move, &at, nullptr), -1);
    EXPECT_EQ(line.runState(KHandWidget::Release, &at, nullptr), -1);
    EXPECT_EQ(line.runState(KHandWidget::Press, &at, nullptr), 0);
    // The shape is in state 2 now, where a second press or a double-click has no meaning and must
    // not restart or end the drawing.
    EXPECT_EQ(line.runState(KHandWidget::Press, &at, nullptr), -1);
    EXPECT_EQ(line.runState(KHandWidget::DoubleClick, &at, nullptr), -1);
    // A release with a null event is the one way to cancel: it returns 0, not Finished, and the
    // shape is idle again. Code that handles a release has to test the pointer before reading a
    // position.
    EXPECT_EQ(line.runState(KHandWidget::Release, nullptr, nullptr), 0) << "the editor gave up drawing";
    EXPECT_EQ(line.currentState(), 0);
}

struct BoxCase
{
    int penWidth;
    // The expected box, written with its inclusive bottom right corner, for a line from (10, 20)
    // to (40, 30).
    QRect box;
};

class LineBoundingBox : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(LineBoundingBox, GrowsByThePen)
{
    KHandLine line;
    line.setLinePen(themePen(Qt::black, GetParam().penWidth));
    line.setStateActivate(1);
    // The local position is left null on purpose of the check: the points come out right just if
    // the shape reads the global position.
    QMouseEvent press(QEvent::MouseButtonPress, {}, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, {}, QPoint(40, 30), Qt::LeftButton, Qt::NoButton, {});
    line.runState(KHandWidget::Press, &press, nullptr);
    line.runState(KHandWidget::Release, &release, nullptr);
    EXPECT_EQ(line.boundingBox(), GetParam().box);
}

// The top left grows by half the pen rounded up, and by at least 1; the bottom right grows by half
// rounded down. Pen 5 gives 10 - 3 = 7 and 40 + 2 = 42, pen 4 gives 2 on both sides, and pens 0
// and 1 move the top left alone.
INSTANTIATE_TEST_SUITE_P(PenWidths, LineBoundingBox,
                         ::testing::Values(BoxCase{0, QRect(QPoint(9, 19), QPoint(40, 30))},
                                           BoxCase{1, QRect(QPoint(9, 19), QPoint(40, 30))},
                                           BoxCase{4, QRect(QPoint(8, 18), QPoint(42, 32))},
                                           BoxCase{5, QRect(QPoint(7, 17), QPoint(42, 32))}));

TEST(HandLine, AThinLineMasksTenPixelsWide)
{
    KHandLine line;
    line.setLinePen(themePen(Qt::black, 1));
    line.setStateActivate(1);
    QMouseEvent press(QEvent::MouseButtonPress, {}, QPoint(0, 50), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, {}, QPoint(100, 50), Qt::LeftButton, Qt::NoButton, {});
    line.runState(KHandWidget::Press, &press, nullptr);
    line.runState(KHandWidget::Release, &release, nullptr);
    // The box itself is 2 pixels high, too low to hold the two probed points, so the widget is
    // made 40 pixels higher. The line is still drawn at y 1, as it is placed relative to the box
    // and not to the widget's position.
    line.setGeometry(line.boundingBox().adjusted(0, -20, 0, 20));
    // Grabbing paints the widget, and painting is what builds the mask; without it there would be
    // no mask to test.
    line.grab();
    // The box starts at y 49; the line runs at y 1 of the box, the mask 5 pixels around it.
    EXPECT_TRUE(line.mask().contains(QPoint(50, 4)));
    EXPECT_FALSE(line.mask().contains(QPoint(50, 12)));
}

TEST(HandLine, CompiledRecordLayoutAndRestore)
{
    KHandLine line;
    line.setLinePen(themePen(Qt::blue, 4));
    line.setFillBrush(themeBrush(Qt::yellow));
    line.setStateActivate(1);
    QMouseEvent press(QEvent::MouseButtonPress, {}, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, {}, QPoint(60, 30), Qt::LeftButton, Qt::NoButton, {});
    line.runState(KHandWidget::Press, &press, nullptr);
    line.runState(KHandWidget::Release, &release, nullptr);
    // This equals the bounding box for a pen of 4, so the same rectangle is expected twice in the
    // record: first as geometry, later as box.
    line.setGeometry(QRect(QPoint(8, 18), QPoint(62, 32)));

    const QByteArray record = StreamTesting::writtenBy([&](KDataStream &s) { line.compileDataExport(s); });
    // The first 4 bytes are the stream's version head, not part of the shape's record.
    const QByteArray body = record.mid(4);
    const QByteArray fixed = qtForm(qint8(1), QRect(QPoint(8, 18), QPoint(62, 32)), QPoint(10, 20),
                                    QPoint(60, 30), QRect(QPoint(8, 18), QPoint(62, 32)));
    // One byte, a rectangle of 16, two points of 8 and another rectangle of 16 make 49. The
    // assertion guards the two slices below, which rely on this length.
    ASSERT_EQ(fixed.size(), 49);
    EXPECT_EQ(body.left(49).toHex(), fixed.toHex());
    // The brush comes before the pen. Both are written by their own operators, so the test pins
    // their order but not their inner layout; mid(4) drops the head of the helper's stream.
    EXPECT_EQ(body.mid(49), StreamTesting::writtenBy([&](KDataStream &s) {
                                s << themeBrush(Qt::yellow) << themePen(Qt::blue, 4);
                            }).mid(4));

    KHandLine restored;
    KDataStream in(record);
    restored.initWidget(in);
    EXPECT_EQ(restored.geometry(), QRect(QPoint(8, 18), QPoint(62, 32)));
    EXPECT_EQ(restored.boundingBox(), line.boundingBox());
    EXPECT_EQ(restored.linePen(), line.linePen());
    EXPECT_EQ(restored.fillBrush(), line.fillBrush());
    EXPECT_TRUE(restored.isDrawn());
}

TEST(HandVector, ARestoredStarGrowsByItsPen)
{
    KHandVector star;
    star.setGeometry(20, 30, 100, 80);
    star.setLinePen(themePen(Qt::black, 1));
    // Set again after the pen, so that the record is written from exactly this rectangle whatever
    // the pen setter did to the geometry.
    star.setGeometry(20, 30, 100, 80);
    const QByteArray record = StreamTesting::writtenBy([&](KDataStream &s) { star.compileDataExport(s); });
    EXPECT_EQ(record.mid(4, 17).toHex(), qtForm(qint8(1), QRect(20, 30, 100, 80)).toHex());

    KHandVector restored;
    KDataStream in(record);
    restored.initWidget(in);
    // The record holds the rectangle as it was, and restoring adds one pixel on each side for the
    // pen: 20 - 1 = 19 and 100 + 2 = 102. Comparing with the saved geometry would therefore fail.
    EXPECT_EQ(restored.geometry(), QRect(19, 29, 102, 82));
}

TEST(HandGeneralWidget, ItsStreamCarriesOnlyThePoints)
{
    KHandGeneralWidget source;
    source.setLinePen(themePen(Qt::red, 7));
    source.setStateActivate(1);
    QMouseEvent press(QEvent::MouseButtonPress, {}, QPoint(5, 6), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, {}, QPoint(25, 26), Qt::LeftButton, Qt::NoButton, {});
    source.runState(KHandWidget::Press, &press, nullptr);
    source.runState(KHandWidget::Release, &release, nullptr);
    const QByteArray stream = QByteArray::fromBase64(source._widgetStreamExport().toLatin1());
    // Behind the version head stand the two points and a flag, 17 bytes in all, with no pen or
    // brush.
    EXPECT_EQ(stream.mid(4).toHex(), qtForm(QPoint(5, 6), QPoint(25, 26), true).toHex());

    KHandGeneralWidget copy;
    // The source has a red pen of 7, so a pen that slipped into the stream would show up as a
    // change here.
    const KPen ownPen = copy.linePen();
    copy._widgetStreamImport(source._widgetStreamExport());
    EXPECT_EQ(copy.linePen(), ownPen);
    EXPECT_EQ(copy.boundingBox(), QRect(QPoint(4, 5), QPoint(26, 27)));
}

TEST(HandLine, EditModeHandlesMoveTheEnds)
{
    QWidget screen;
    screen.resize(400, 400);
    KHandLine *line = new KHandLine(&screen);
    line->setLinePen(themePen(Qt::black, 1));
    line->setStateActivate(1);
    QMouseEvent press(QEvent::MouseButtonPress, {}, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, {}, QPoint(60, 10), Qt::LeftButton, Qt::NoButton, {});
    line->runState(KHandWidget::Press, &press, nullptr);
    line->runState(KHandWidget::Release, &release, nullptr);
    // Moves the shape away from where it was drawn. Its points still say (10, 10) and (60, 10)
    // until edit mode shifts them by the distance between box and geometry, 100 on each axis.
    line->setGeometry(line->boundingBox().translated(100, 100));

    line->openEditMode(&screen);
    ASSERT_EQ(line->handleCount(), 2);
    EXPECT_TRUE(line->isInOpenEditMode());
    EXPECT_EQ(line->firstPoint(), QPoint(110, 110)) << "the points move into the parent";
    EXPECT_EQ(line->handle(1)->hotSpot(), QPoint(160, 110));
    // Opening twice must not create a second pair of handles; they are children of the host, so
    // the search on the screen would find four.
    line->openEditMode(&screen);
    EXPECT_EQ(screen.findChildren<NormalWidgetHandle *>().size(), 2);

    // Drag the second end down by 40.
    dragTo(line->handle(1), screen.mapToGlobal(QPoint(157, 147)));
    // The handle's corner goes to the mouse at (157, 147), and its hot spot lies 3 further on both
    // axes. The shape takes that as its new end and fits its geometry around both points again.
    EXPECT_EQ(line->secondPoint(), QPoint(160, 150));
    EXPECT_EQ(line->geometry(), QRect(QPoint(109, 109), QPoint(160, 150)));

    // A child is visible only when its parents are, so the screen has to be shown before isVisible
    // can tell anything about the handles.
    screen.show();
    line->hide();
    EXPECT_TRUE(line->handle(0)->isHidden());
    EXPECT_TRUE(line->handle(1)->isHidden());
    line->show();
    EXPECT_TRUE(line->handle(0)->isVisible());
    line->closeEditMode();
    EXPECT_EQ(line->handleCount(), 0);
    // No event loop runs in between, so a handle still waiting for deleteLater under this screen
    // would be found.
    EXPECT_TRUE(screen.findChildren<NormalWidgetHandle *>().isEmpty());
    EXPECT_FALSE(line->isInOpenEditMode());
}

// Curves

QVector<QPointF> pointsOf(std::initializer_list<QPointF> points)
{
    return QVector<QPointF>(points);
}

TEST(HandCurve1, FollowsTheMouseAndAClickLeavesNothingToPaint)
{
    KHandCurve1 curve;
    DrawingBoard board(&curve);
    curve.setStateActivate(1);
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(10, 10));
    for (const QPoint &p : {QPoint(12, 10), QPoint(12, 10), QPoint(15, 14)})
        moveOn(&board, p);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(15, 14));
    EXPECT_EQ(board.lastResult(), KHandWidget::Finished);
    // The repeated move to (12, 10) and the release on the last point add nothing: a point equal
    // to the one before it is dropped.
    EXPECT_EQ(curve.points(), pointsOf({{10, 10}, {12, 10}, {15, 14}}));

    KHandCurve1 click;
    DrawingBoard clickBoard(&click);
    click.setStateActivate(1);
    QTest::mouseClick(&clickBoard, Qt::LeftButton, {}, QPoint(30, 30));
    // Unlike a line, a clicked free-hand curve gets no second point, so its box is empty and the
    // painting code has to cope with that.
    EXPECT_EQ(click.points().size(), 1);
    EXPECT_TRUE(click.boundingBox().isEmpty());
    // Nothing painted, nothing to click: the mask holds no pixel of the widget.
    click.setGeometry(0, 0, 20, 20);
    click.grab();
    EXPECT_FALSE(click.mask().intersects(click.rect()));
}

TEST(HandCurve2, FreeHandAndStraightStretches)
{
    KHandCurve2 curve;
    DrawingBoard board(&curve);
    curve.setStateActivate(1);
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(10, 10));
    moveOn(&board, QPoint(20, 10));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(20, 10));
    // The release does not finish this curve. In state 3 a straight stretch follows the mouse
    // until the next press fixes its end.
    EXPECT_EQ(curve.currentState(), 3);
    moveOn(&board, QPoint(50, 40));
    moveOn(&board, QPoint(60, 40));
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(curve.currentState(), 2);
    doubleClick(&board, QPoint(70, 50));
    EXPECT_EQ(curve.currentState(), 0);
    // The moves to (50, 40) and (60, 40) were made in state 3 and leave no point behind, while the
    // press at (60, 50) does. The double-click's four events add (70, 50) once.
    EXPECT_EQ(curve.points(), pointsOf({{10, 10}, {20, 10}, {60, 50}, {70, 50}}));
}

TEST(HandCurve3, ClickedVerticesAndADoubleClick)
{
    KHandCurve3 curve;
    DrawingBoard board(&curve);
    curve.setStateActivate(1);
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(10, 10));
    moveOn(&board, QPoint(40, 12));
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(40, 12));
    // There is no move before this click, so the vertex must come from the click itself and not
    // from the last move.
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(40, 60));
    moveOn(&board, QPoint(90, 60));
    doubleClick(&board, QPoint(90, 60));
    // The whole list is searched because the double-click is followed by one more release, whose
    // result replaces the last one.
    EXPECT_TRUE(board.results().contains(KHandWidget::Finished));
    EXPECT_EQ(curve.points(), pointsOf({{10, 10}, {40, 12}, {40, 60}, {90, 60}}));

    KHandCurve3 spot;
    DrawingBoard spotBoard(&spot);
    spot.setStateActivate(1);
    QTest::mouseClick(&spotBoard, Qt::LeftButton, {}, QPoint(7, 8));
    doubleClick(&spotBoard, QPoint(7, 8));
    // A double-click on the only vertex gives no second one, so the end is set 50 right and down,
    // as for a clicked line.
    EXPECT_EQ(spot.points(), pointsOf({{7, 8}, {57, 58}}));
}

TEST(HandCurves, BoundingBoxAndResize)
{
    KHandCurve1 curve;
    curve.setLinePen(themePen(Qt::black, 2));
    curve.setPoints(pointsOf({{10, 10}, {30, 20}}));
    // A curve's box grows by the full pen width on each side, 10 - 2 and 30 + 2, where a two-point
    // shape uses half of it.
    EXPECT_EQ(curve.boundingBox(), QRect(QPoint(8, 8), QPoint(32, 22)));

    KHandCurve1 scaled;
    scaled.setLinePen(themePen(Qt::black, 0));
    scaled.setPoints(pointsOf({{0, 0}, {20, 10}}));
    ASSERT_EQ(scaled.boundingBox().width(), 21);
    // Twice the width of 21 and the same height: x goes from 20 to 40 and y stays. The pen of 0
    // keeps the box free of any margin that would blur the factor.
    resizeTo(&scaled, QSize(42, scaled.boundingBox().height()));
    EXPECT_EQ(scaled.points(), pointsOf({{0, 0}, {40, 10}}));

    KHandCurve2 kept;
    kept.setPoints(pointsOf({{0, 0}, {20, 10}}));
    resizeTo(&kept, QSize(80, 80));
    // This kind of curve does not scale with its widget, so its points outlive a resize unchanged.
    EXPECT_EQ(kept.points(), pointsOf({{0, 0}, {20, 10}}));

    // A curve with fewer than two points has an empty box: a resize must not divide by it.
    KHandCurve3 single;
    single.setPoints(pointsOf({{5, 5}}));
    resizeTo(&single, QSize(50, 50));
    EXPECT_EQ(single.points(), pointsOf({{5, 5}}));
}

TEST(HandCurves, EditModeHasOneHandlePerPoint)
{
    QWidget screen;
    screen.resize(300, 300);
    auto *curve = new KHandCurve3(&screen);
    curve->setLinePen(themePen(Qt::black, 1));
    curve->setPoints(pointsOf({{10, 10}, {20, 10}, {30, 20}, {40, 20}, {50, 30}}));
    curve->setGeometry(curve->boundingBox());
    curve->openEditMode(&screen);
    ASSERT_EQ(curve->handleCount(), 5);
    EXPECT_EQ(curve->handle(3)->tag(), 3);
    dragTo(curve->handle(3), screen.mapToGlobal(QPoint(57, 77)));
    // Handle 3 belongs to point 3: the mouse at (57, 77) plus the hot spot's offset of 3 gives
    // (60, 80), and the geometry follows the new box.
    EXPECT_EQ(curve->points().at(3), QPointF(60, 80));
    EXPECT_EQ(curve->geometry(), curve->boundingBox());
    curve->closeEditMode();
    EXPECT_TRUE(screen.findChildren<NormalWidgetHandle *>().isEmpty());
}

TEST(HandCurves, CompiledRecordOfFloatAndWholePoints)
{
    KHandCurve1 curve;
    curve.setLinePen(themePen(Qt::black, 1));
    curve.setPoints(pointsOf({{1.5, 2}, {10, 20}}));
    curve.setGeometry(curve.boundingBox());
    const QByteArray record = StreamTesting::writtenBy([&](KDataStream &s) { curve.compileDataExport(s); });
    // The slice is 21 bytes for the flag byte, geometry and count, 32 for two points of two
    // doubles, and 16 for the box. The x of 1.5 would be lost if the points were written whole.
    EXPECT_EQ(record.mid(4, 21 + 32 + 16).toHex(),
              qtForm(qint8(1), curve.geometry(), qint32(2), QPointF(1.5, 2), QPointF(10, 20), curve.boundingBox())
                  .toHex());
    KHandCurve1 restored;
    KDataStream in(record);
    restored.initWidget(in);
    EXPECT_EQ(restored.points(), curve.points());
    EXPECT_EQ(restored.geometry(), curve.geometry());

    KHandCurve2 whole;
    whole.setPoints(pointsOf({{3, 4}, {5, 6}}));
    const QByteArray wholeRecord = StreamTesting::writtenBy([&](KDataStream &s) { whole.compileDataExport(s); });
    // The other curve writes whole points of 8 bytes each, so the two records cannot be read by
    // each other's class.
    EXPECT_EQ(wholeRecord.mid(4 + 17, 4 + 16).toHex(), qtForm(qint32(2), QPoint(3, 4), QPoint(5, 6)).toHex());
}

TEST(HandCurves, ProjectStreamRoundTrip)
{
    KHandCurve2 curve;
    curve.setStateActivate(1);
    curve.setPoints(pointsOf({{3, 4}, {50, 60}, {70, 10}}));
    KHandCurve2 copy;
    copy._widgetStreamImport(curve._widgetStreamExport());
    EXPECT_EQ(copy.points(), curve.points());
    EXPECT_EQ(copy.boundingBox(), curve.boundingBox());
    // The copy was never activated, so state 1 can only have come through the stream.
    EXPECT_EQ(copy.currentState(), 1);
}

// Damaged point vectors: a count that is negative or larger than the data.
struct DamagedCase
{
    const char *name;
    qint32 count;
    int pointsGiven;
    // Points that were complete in the data are kept even when the count promised more.
    int pointsRead;
};

class DamagedPointVector : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedPointVector, ReadsNoMoreThanTheData)
{
    const DamagedCase &c = GetParam();
    QByteArray bytes = StreamTesting::versionHead() + qtForm(c.count);
    for (int i = 0; i < c.pointsGiven; ++i)
        bytes += qtForm(QPointF(i, i));
    // Starts with a point of its own, so the size check also shows that reading replaces the old
    // content.
    QVector<QPointF> points{QPointF(9, 9)};
    KDataStream in(bytes);
    in >> points;
    EXPECT_EQ(points.size(), c.pointsRead);
    // The damage has to be reported as well: a negative count is an error, not an empty vector.
    EXPECT_NE(in.status(), QDataStream::Ok);

    // A whole record with the same damage restores an empty, harmless curve.
    KHandCurve1 curve;
    // This record ends right after the count, so even the case that promises 1000 points has none
    // to give.
    QByteArray record = StreamTesting::versionHead() + qtForm(qint8(1), QRect(0, 0, 10, 10), c.count);
    KDataStream recordIn(record);
    curve.initWidget(recordIn);
    EXPECT_TRUE(curve.points().isEmpty());
    EXPECT_FALSE(curve.grab().isNull());
}

// INT_MIN stands beside -3 because it has no positive counterpart in 32 bits. A count of 1000 with
// two points given must stop at the end of the data.
INSTANTIATE_TEST_SUITE_P(Counts, DamagedPointVector,
                         ::testing::Values(DamagedCase{"negative", -3, 2, 0}, DamagedCase{"minimum", INT_MIN, 0, 0},
                                           DamagedCase{"beyond", 1000, 2, 2}));

} // namespace
