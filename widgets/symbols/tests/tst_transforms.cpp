// Fitting the artwork to the widget, the flips and the quarter turns.

#include "symboltesting.h"

#include <gtest/gtest.h>

using SymbolTesting::make;
using SymbolTesting::resizeShown;
using SymbolTesting::sendResize;

namespace {

// Where the corners of the natural box land in the widget.
QPolygonF mappedBox(const SVGObject &symbol)
{
    // The polygon runs clockwise from the top left, so box[0] is the top left corner and box[2]
    // the bottom right. The tests follow these corners because a bounding rectangle alone would
    // look the same after a flip.
    return symbol.transform().map(QPolygonF(QRectF(QPointF(0, 0), QSizeF(symbol.naturalSize()))));
}

bool near(const QPointF &a, const QPointF &b)
{
    // Scales and turns leave small rounding errors, so the points are compared with a tolerance.
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

bool sameMapping(const QTransform &a, const QTransform &b)
{
    // Three points not on one line settle an affine mapping; the fourth is an extra check.
    // Comparing mapped points puts the tolerance in widget units rather than in matrix elements.
    for (const QPointF &p : {QPointF(0, 0), QPointF(100, 0), QPointF(0, 100), QPointF(37, 11)}) {
        if (!near(a.map(p), b.map(p)))
            return false;
    }
    return true;
}

} // namespace

// A shown screen that the symbols are placed on, as on a panel.
class SymbolStage : public ::testing::Test
{
protected:
    SymbolStage()
    {
        m_screen.resize(1000, 1000);
        m_screen.show();
    }

    // A symbol on the screen at a geometry, fitted to it.
    std::unique_ptr<SVGObject> shown(const char *className, const QRect &geometry)
    {
        std::unique_ptr<SVGObject> symbol = make(className);
        // The symbol now has two owners, the screen and the returned pointer. The pointer is a
        // local of the test and goes before the fixture does, which takes the symbol off the
        // screen in time.
        symbol->setParent(&m_screen);
        // Qt holds back the resize event of a hidden widget until it is shown, so the first fit
        // happens at show() with the final size.
        symbol->setGeometry(geometry);
        symbol->show();
        QApplication::processEvents();
        return symbol;
    }

private:
    QWidget m_screen;
};

using SymbolFitting = SymbolStage;
using SymbolTransforms = SymbolStage;

TEST_F(SymbolFitting, TheFirstResizeScalesByTheNaturalSize)
{
    const struct {
        const char *className;
        QSize size;
        qreal sx, sy;
    } cases[] = {
        {"KSymbol9", {174, 125}, 1, 1},   {"KSymbol9", {348, 250}, 2, 2},  {"KBlock7", {234, 38}, 2, 0.5},
        {"KArrow11", {119, 214}, 1, 2},   {"KSymbol58", {24, 119}, 0.5, 1},
    };
    for (const auto &c : cases) {
        std::unique_ptr<SVGObject> symbol = shown(c.className, QRect(QPoint(5, 5), c.size));
        // The scale is widget size over natural size: KBlock7, 117 x 76 by nature, at 234 x 38
        // gives 2 and 0.5.
        EXPECT_TRUE(sameMapping(symbol->transform(), QTransform::fromScale(c.sx, c.sy)))
            << c.className << " " << c.size.width() << "x" << c.size.height();
    }
    EXPECT_TRUE(shown("KSymbol9", QRect(0, 0, 174, 125))->transform().isIdentity());
}

TEST_F(SymbolFitting, AnUntouchedSymbolAlwaysFitsByItsNaturalSize)
{
    std::unique_ptr<SVGObject> symbol = shown("KBlock19", QRect(0, 0, 98, 97));
    resizeShown(*symbol, QSize(196, 97));
    EXPECT_TRUE(sameMapping(symbol->transform(), QTransform::fromScale(2, 1)));
    // The result is measured against the natural 98 x 97 and not the size before: 49 / 98 = 0.5
    // and 194 / 97 = 2.
    resizeShown(*symbol, QSize(49, 194));
    EXPECT_TRUE(sameMapping(symbol->transform(), QTransform::fromScale(0.5, 2)));
}

TEST_F(SymbolFitting, AFlippedSymbolKeepsItsMirrorWhileTheScaleFollowsTheWidget)
{
    std::unique_ptr<SVGObject> symbol = shown("KBlock7", QRect(0, 0, 200, 100));
    symbol->FlipH();
    resizeShown(*symbol, QSize(400, 100));
    const QPolygonF box = mappedBox(*symbol);
    // The flip sends the top left corner to the right edge, x = 200, and doubling the width takes
    // it to 400. A fresh fit by the natural size would put it back at 0 and lose the mirror.
    EXPECT_TRUE(near(box[0], QPointF(400, 0))) << box[0].x();
    EXPECT_TRUE(near(box[2], QPointF(0, 100)));
}

TEST_F(SymbolFitting, AResizeWithoutAnOldSizeLeavesATouchedTransformAlone)
{
    std::unique_ptr<SVGObject> symbol = shown("KBlock7", QRect(0, 0, 117, 76));
    symbol->FlipV();
    const QTransform flipped = symbol->transform();
    // A touched transform can follow a resize only by the ratio of new to old size. An old side of
    // zero or less gives no such ratio, and one bad side is enough to leave the transform alone.
    for (const QSize old : {QSize(-1, -1), QSize(-1, 76), QSize(0, 76), QSize(117, 0)}) {
        sendResize(*symbol, symbol->size(), old);
        EXPECT_EQ(symbol->transform(), flipped) << old.width() << "x" << old.height();
    }

    std::unique_ptr<SVGObject> fresh = make("KBlock7");
    fresh->resize(234, 152);
    // An untouched symbol needs no old size, as it fits by its natural size: 234 / 117 and 152 /
    // 76 are both 2. The event is sent by hand because the widget is hidden.
    sendResize(*fresh, QSize(234, 152), QSize(-1, -1));
    EXPECT_TRUE(sameMapping(fresh->transform(), QTransform::fromScale(2, 2)));
}

// Where the top left corner of the natural box lands after each operation on
// a 200 x 100 widget, and the geometry the widget then has.
TEST_F(SymbolTransforms, EachOperationMovesTheArtworkAsATableSays)
{
    // The integer centre of the 200 x 100 rectangle at (50, 50) is (149, 99). Taking off half the
    // turned size, (50, 100), gives the corner (99, -1). In these two corners FlipH looks like
    // RotateR90 and FlipV like RotateL90; the geometry tells them apart.
    const struct {
        const char *name;
        void (SVGObject::*operation)();
        QRect geometry;
        QPointF topLeft;
        QPointF bottomRight;
    } cases[] = {
        {"FlipH", &SVGObject::FlipH, {50, 50, 200, 100}, {200, 0}, {0, 100}},
        {"FlipV", &SVGObject::FlipV, {50, 50, 200, 100}, {0, 100}, {200, 0}},
        {"RotateR90", &SVGObject::RotateR90, {99, -1, 100, 200}, {100, 0}, {0, 200}},
        {"RotateL90", &SVGObject::RotateL90, {99, -1, 100, 200}, {0, 200}, {100, 0}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<SVGObject> symbol = shown("KBlock7", QRect(50, 50, 200, 100));
        (symbol.get()->*c.operation)();
        QApplication::processEvents();
        EXPECT_EQ(symbol->geometry(), c.geometry) << c.name;
        const QPolygonF box = mappedBox(*symbol);
        EXPECT_TRUE(near(box[0], c.topLeft)) << c.name << " " << box[0].x() << "," << box[0].y();
        EXPECT_TRUE(near(box[2], c.bottomRight)) << c.name << " " << box[2].x() << "," << box[2].y();
    }
}

TEST_F(SymbolTransforms, AnyRunOfOperationsKeepsTheArtworkOnTheWidget)
{
    using Operation = void (SVGObject::*)();
    // Mixes flips with three quarter turns, so mirrored and turned states meet and the run ends
    // with the sides swapped.
    const Operation operations[] = {&SVGObject::FlipH, &SVGObject::RotateR90, &SVGObject::FlipV,
                                    &SVGObject::RotateL90, &SVGObject::RotateR90};
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        // Multiplying a QSize rounds each side, so 117 x 76 becomes 176 x 114 and the two scale
        // factors differ slightly.
        std::unique_ptr<SVGObject> symbol = shown(recipe.className, QRect(QPoint(300, 300), recipe.naturalSize * 1.5));
        for (Operation operation : operations) {
            (symbol.get()->*operation)();
            // A turn changes the widget's size, and its resize event has to be handled before the
            // next operation starts.
            QApplication::processEvents();
            const QRectF covered = mappedBox(*symbol).boundingRect();
            EXPECT_NEAR(covered.left(), 0, 1e-6) << recipe.className;
            EXPECT_NEAR(covered.top(), 0, 1e-6) << recipe.className;
            EXPECT_NEAR(covered.width(), symbol->width(), 1e-6) << recipe.className;
            EXPECT_NEAR(covered.height(), symbol->height(), 1e-6) << recipe.className;
        }
        // A later resize must stretch along the widget's axes even though the artwork is lying on
        // its side by now.
        resizeShown(*symbol, QSize(90, 60));
        const QRectF covered = mappedBox(*symbol).boundingRect();
        EXPECT_NEAR(covered.width(), 90, 1e-6) << recipe.className;
        EXPECT_NEAR(covered.height(), 60, 1e-6) << recipe.className;
    }
}

TEST_F(SymbolTransforms, FlippingTwiceGivesBackThePicture)
{
    for (void (SVGObject::*flip)() : {&SVGObject::FlipH, &SVGObject::FlipV}) {
        std::unique_ptr<SVGObject> symbol = shown("KArrow4", QRect(0, 0, 161, 110));
        // Starts from a flipped state, so that going back to the plain fit would not count as
        // success.
        symbol->FlipV();
        const QTransform before = symbol->transform();
        (symbol.get()->*flip)();
        // Without this check a flip that does nothing would pass the one below.
        EXPECT_FALSE(sameMapping(symbol->transform(), before));
        (symbol.get()->*flip)();
        EXPECT_TRUE(sameMapping(symbol->transform(), before));
    }
}

TEST_F(SymbolTransforms, AQuarterTurnSwapsTheSidesAboutTheCentreAndIsNotRescaled)
{
    std::unique_ptr<SVGObject> symbol = shown("KBlock7", QRect(0, 0, 101, 50));
    const QTransform fitted = symbol->transform();
    symbol->RotateR90();
    QApplication::processEvents();
    // The centre of 101 x 50 is (50, 24) in whole pixels; less half the turned size, (25, 50),
    // that is (25, -26).
    EXPECT_EQ(symbol->geometry(), QRect(25, -26, 50, 101));
    const QTransform turned = symbol->transform();
    // The turn alone, with no rescaling by the swap of width and height.
    const QTransform expected = fitted * QTransform().translate(50.5, 25).rotate(90).translate(-50.5, -25)
                                * QTransform::fromTranslate(-25.5, 25.5);
    // Turned about its true centre (50.5, 25), the box starts at (25.5, -25.5). The last shift
    // brings that corner to the widget's origin.
    EXPECT_TRUE(sameMapping(turned, expected));

    symbol->RotateL90();
    QApplication::processEvents();
    // Only the size is compared. Whole-pixel centres can move the widget a little: by the same sum
    // it would come back at (-1, -1).
    EXPECT_EQ(symbol->size(), QSize(101, 50));
    EXPECT_TRUE(sameMapping(symbol->transform(), fitted));
}

TEST_F(SymbolTransforms, ASquareTurnLeavesTheNextResizeToRescale)
{
    std::unique_ptr<SVGObject> symbol = shown("KSymbol24", QRect(0, 0, 100, 100));
    symbol->RotateR90();
    QApplication::processEvents();
    EXPECT_EQ(symbol->geometry(), QRect(-1, -1, 100, 100));
    // A square keeps its size when turned, so that turn brings no resize event. Whatever a turn
    // does to keep its own resize from rescaling must not swallow this real one.
    resizeShown(*symbol, QSize(200, 100));
    const QRectF covered = mappedBox(*symbol).boundingRect();
    EXPECT_NEAR(covered.width(), 200, 1e-6);
    EXPECT_NEAR(covered.height(), 100, 1e-6);
}

TEST_F(SymbolTransforms, RotateByAnAngleChangesNothing)
{
    std::unique_ptr<SVGObject> symbol = shown("KArrow7", QRect(10, 10, 168, 162));
    symbol->FlipH();
    const QTransform before = symbol->transform();
    // The angles include 90 and -180, which quarter turns could reach, and still neither transform
    // nor geometry may change. The flip beforehand makes a reset to the plain fit visible.
    for (double angle : {0.0, 45.0, 90.0, -180.0})
        symbol->Rotate(angle);
    EXPECT_EQ(symbol->transform(), before);
    EXPECT_EQ(symbol->geometry(), QRect(10, 10, 168, 162));
}

TEST_F(SymbolTransforms, TheProjectStreamCarriesFlipsAndTurns)
{
    std::unique_ptr<SVGObject> symbol = shown("KArrow5", QRect(0, 0, 132, 133));
    symbol->FlipH();
    symbol->RotateR90();
    const QString stream = symbol->_widgetStreamExport();

    std::unique_ptr<SVGObject> loaded = make("KArrow5");
    loaded->_widgetStreamImport(stream);
    // QTransform equality is exact, so the stream must carry the matrix without losing digits.
    EXPECT_EQ(loaded->transform(), symbol->transform());
    // The first resize of a widget not shown yet has no old size: the loaded
    // transform stays as it was saved.
    loaded->setGeometry(symbol->geometry());
    loaded->show();
    QApplication::processEvents();
    EXPECT_EQ(loaded->transform(), symbol->transform());
}
