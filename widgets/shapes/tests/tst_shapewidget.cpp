/*
 * Tests what the shapes share: the widget mask built while painting, the Base64 settings stream
 * and the defaults of a new shape. The mask tests paint a star and ask whether single points
 * belong to its mask. The settings tests pass one shape's stream to another and compare, and also
 * try a stream of an older version and damaged text. The last test covers the edit handle.
 */
#include "drawingboard.h"
#include "khandtwopoints.h"
#include "streamtesting.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A star of 100 x 100 at the origin, painted once so that its mask exists.
struct PaintedStar
{
    explicit PaintedStar(const KBrush &fill)
    {
        star.setGeometry(0, 0, 100, 100);
        star.setLinePen(themePen(Qt::black, 1));
        star.setGeometry(0, 0, 100, 100);
        star.setFillBrush(fill);
        // Grabbing makes the widget paint without being shown, and that paint creates the mask.
        star.grab();
    }
    bool masks(const QPoint &point) const { return star.mask().contains(point); }

    KHandVector star;
};

const QPoint StarCentre(50, 55);
// Both points lie inside the 100 x 100 box, so the mask and not the widget's edge tells them
// apart.
const QPoint OutsideStar(5, 95);

TEST(ShapeMask, SolidFillMasksTheWholeStarAndNothingOutside)
{
    PaintedStar painted(themeBrush(Qt::red));
    EXPECT_TRUE(painted.masks(StarCentre));
    EXPECT_FALSE(painted.masks(OutsideStar));
}

TEST(ShapeMask, TransparentOrNoFillMasksOnlyTheOutline)
{
    KBrush none;
    PaintedStar empty(none);
    EXPECT_FALSE(empty.masks(StarCentre));
    EXPECT_TRUE(empty.masks(QPoint(49, 1)) || empty.masks(QPoint(49, 2))) << "the outline near the top tip";

    PaintedStar clear(themeBrush(QColor(255, 0, 0, 0)));
    EXPECT_FALSE(clear.masks(StarCentre));
}

TEST(ShapeMask, MaskBrushRules)
{
    // color1 sets a mask bit and color0 leaves it clear, so a fill that shows nothing, by alpha 0
    // or by having no brush, must become color0.
    EXPECT_EQ(UnregularShapeWidget::maskBrush(QBrush(Qt::red)).color(), QColor(Qt::color1));
    EXPECT_EQ(UnregularShapeWidget::maskBrush(QBrush(QColor(0, 0, 0, 0))).color(), QColor(Qt::color0));
    EXPECT_EQ(UnregularShapeWidget::maskBrush(QBrush()).color(), QColor(Qt::color0));
    const QBrush hatch = UnregularShapeWidget::maskBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
    EXPECT_EQ(hatch.style(), Qt::DiagCrossPattern);
    EXPECT_EQ(hatch.color(), QColor(Qt::color1));
    // A gradient or an image has no single colour to convert and becomes a solid fill; a pattern
    // keeps its style, so its gaps stay open.
    const QBrush gradient = UnregularShapeWidget::maskBrush(QBrush(QLinearGradient(0, 0, 1, 1)));
    EXPECT_EQ(gradient.style(), Qt::SolidPattern);
    EXPECT_EQ(gradient.color(), QColor(Qt::color1));
    const QPen pen = UnregularShapeWidget::maskPen(QPen(QBrush(QImage(4, 4, QImage::Format_RGB32)), 3));
    EXPECT_EQ(pen.brush().style(), Qt::SolidPattern);
    EXPECT_EQ(pen.width(), 3);
}

TEST(ShapeMask, AMaskBuiltEarlierStaysWhenMaskingIsTurnedOff)
{
    PaintedStar painted(themeBrush(Qt::red));
    painted.star.setMasked(false);
    painted.star.setFillBrush(KBrush());
    painted.star.grab();
    // A mask rebuilt with the empty fill would have lost the centre, and so would a cleared one.
    EXPECT_TRUE(painted.masks(StarCentre));
    EXPECT_FALSE(painted.masks(OutsideStar));
}

TEST(ShapeMask, ABlinkFillIsStoredButThePictureKeepsTheNormalFill)
{
    PaintedStar painted(themeBrush(Qt::red));
    painted.star.setFillBrushBlink(KBrush());
    EXPECT_EQ(painted.star.fillBrushBlink(), KBrush());
    EXPECT_EQ(painted.star.fillBrush(), themeBrush(Qt::red));
    const QImage picture = painted.star.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(StarCentre)), QColor(Qt::red));
}

TEST(ShapeSettings, Base64StreamCarriesColoursBlinkAndTransform)
{
    KHandLine source;
    source.setControlName(QStringLiteral("pump line"));
    source.setLinePen(themePen(Qt::blue, 3));
    source.setFillBrushBlink(themeBrush(Qt::green));
    source.setFillBlinkTime(500);
    source.setTransform(QTransform::fromTranslate(4, 5).rotate(90));
    const QString text = source.property("__zqeditor_p_widget_stream").toString();
    EXPECT_FALSE(text.isEmpty());

    KHandLine copy;
    EXPECT_TRUE(copy.setProperty("__zqeditor_p_widget_stream", text));
    EXPECT_EQ(copy.getControlName(), QStringLiteral("pump line"));
    EXPECT_EQ(copy.linePen(), source.linePen());
    EXPECT_EQ(copy.fillBrushBlink(), themeBrush(Qt::green));
    EXPECT_EQ(copy.fillBlinkTime(), 500);
    EXPECT_TRUE(copy.fillTimerRunning());
    EXPECT_EQ(copy.transform(), source.transform());
    // Exporting the copy must give the same text again, which also covers settings not compared
    // above.
    EXPECT_EQ(copy._widgetStreamExport(), text);
}

TEST(ShapeSettings, AStreamBeforeVersion14HasNoTransform)
{
    KHandLine source;
    source.setControlName(QStringLiteral("old"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        KDataStream stream(&buffer, KDataStream::Write);
        // Makes the export write the version 13 layout; the version in the head is patched
        // separately below.
        stream.setKVersion(13);
        source.widgetStreamExport(stream);
    }
    // The head says 13, as an old editor wrote it.
    bytes.replace(0, 4, StreamTesting::versionHead(13));

    KHandLine shape;
    const QTransform turned = QTransform().rotate(90);
    shape.setTransform(turned);
    shape._widgetStreamImport(QString::fromLatin1(bytes.toBase64()));
    EXPECT_EQ(shape.getControlName(), QStringLiteral("old"));
    // The rotation set before the import survives, because the old stream has nothing to replace
    // it with.
    EXPECT_EQ(shape.transform(), turned);
}

TEST(ShapeSettings, DamagedTextLeavesAWorkingShape)
{
    KHandLine shape;
    shape._widgetStreamImport(QStringLiteral("!!not base64"));
    // Well-formed Base64 this time, but of only six bytes. The length is given because the literal
    // holds zero bytes, the first of which would otherwise end it.
    shape._widgetStreamImport(QString::fromLatin1(QByteArray("\x00\x00\x00\x5f\x00\x00", 6).toBase64()));
    shape.setGeometry(0, 0, 20, 20);
    EXPECT_FALSE(shape.grab().isNull());
}

TEST(ShapeSettings, ShapesAreControlsWithTheirNamesAndTheThemeDefaults)
{
    KHandVector star;
    EXPECT_EQ(qobject_cast<KControlInterface *>(&star), static_cast<KControlInterface *>(&star));
    EXPECT_EQ(star.objectName(), QStringLiteral("KVectorStar"));
    EXPECT_EQ(star.minimumSizeHint(), QSize(100, 100));
    EXPECT_EQ(star.fillBrush().color(), KColor(24));
    EXPECT_EQ(star.linePen().brush().color(), KColor(12));
    EXPECT_EQ(star.fontPen().brush().color(), KColor(0));
    EXPECT_EQ(star.currentState(), 0);
    EXPECT_FALSE(star.isInOpenEditMode());
}

TEST(NormalWidgetHandle, HotSpotIsTheCentre)
{
    QWidget host;
    NormalWidgetHandle handle(&host);
    handle.setHotSpot(QPoint(10, 20));
    EXPECT_EQ(handle.hotSpot(), QPoint(10, 20));
    // QRect counts both corners as inside: 7 to 13 is 7 pixels with 10 in the middle, and 17 to 23
    // has 20 in the middle.
    EXPECT_EQ(handle.geometry(), QRect(QPoint(7, 17), QPoint(13, 23)));
    EXPECT_EQ(handle.tag(), -1);
    EXPECT_TRUE(qobject_cast<ShapeWidgetHandleInterface *>(&handle));
}

} // namespace
