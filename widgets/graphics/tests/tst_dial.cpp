// The dial: value and angle, its geometry, its record, the needle's motion.

#include "graphicstesting.h"
#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kdialneedle.h"
#include "kdialwidget.h"
#include "waituntil.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtMath>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// Packs a record the way these tests feed it to initWidget(): writeRawData() puts down the bytes
// as they are, where operator<< for a QByteArray would put a length in front of them.
QByteArray compiledDial(const armKDialWidgetData &record)
{
    QByteArray compiled;
    KDataStream out(&compiled, KDataStream::Write);
    const QByteArray bytes = recordBytes(record);
    out.stream()->writeRawData(bytes.constData(), bytes.size());
    return compiled;
}

} // namespace

TEST(Dial, ValueAndAngleBothWays)
{
    KDialWidget dial;  // 0..180 over 240 degrees from 240
    struct Case
    {
        int value;
        double angle;
    };
    // A value maps to 240 + value * 240 / 180, less a full turn above 360: 45 gives 300, while 135
    // gives 420 and so 60. The middle value gives 360, not 0.
    const Case cases[] = {{0, 240}, {90, 360}, {180, 120}, {45, 300}, {135, 60}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(dial.valueToAngle(c.value), c.angle) << c.value;
        EXPECT_EQ(dial.angleToValue(c.angle), c.value) << c.angle;
    }
    // 0 and 360 are the same direction, so 0 must also read as the middle value. The arc runs from
    // 240 over 12 o'clock to 120, which leaves 180 in the gap: neither valid nor taken as a new
    // angle.
    EXPECT_EQ(dial.angleToValue(0), 90);
    EXPECT_TRUE(dial.isValidAngle(250));
    EXPECT_TRUE(dial.isValidAngle(100));
    EXPECT_FALSE(dial.isValidAngle(180));
    EXPECT_FALSE(dial.setNewAngle(180));
    // A value beyond the end is not refused as the angle was: 500 is accepted and queues a target.
    // A count of one also shows that the refused setNewAngle() queued nothing.
    EXPECT_TRUE(dial.setNewValue(500));
    EXPECT_EQ(dial.queuedTargets(), 1);

    dial.setValueEnd(0);  // an empty range never divides by zero
    EXPECT_DOUBLE_EQ(dial.valueToAngle(0), 240);
    EXPECT_EQ(dial.angleToValue(300), 0);
}

TEST(Dial, AnglesComeIntoATurnAsWholeTurnsWouldBringThem)
{
    // Above 360 whole turns come off down to (0, 360]; below 0 they are
    // added up to [0, 360). Huge angles take no longer than small ones.
    const struct
    {
        double angle;
        double turned;
    } cases[] = {{370, 10}, {720, 360}, {360, 360}, {0, 0}, {-10, 350}, {-360, 0}, {-730, 350}, {1e9 + 30, 310}};
    // 1e9 holds 2777777 whole turns and 280 degrees, so 1e9 + 30 comes to 310. The ends differ by
    // direction: 720 stops at 360, while -360 reaches 0.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(KDialWidget::adjustAngle(c.angle), c.turned) << c.angle;
    // At these sizes neighbouring doubles lie far more than a turn apart, so only the bounds can
    // be checked. Taking off 360 at a time would not even change such a number.
    for (const double huge : {1e300, -1e300, 1.7e308}) {
        const double turned = KDialWidget::adjustAngle(huge);
        EXPECT_GE(turned, 0.0) << huge;
        EXPECT_LE(turned, 360.0) << huge;
    }
}

TEST(Dial, ARecordWithAnArcOrDecimalShiftOutOfBoundsIsDamaged)
{
    // A start far outside a turn but finite is accepted: loading brings it into 0 to 360 and the
    // stream stays Ok.
    armKDialWidgetData record;
    record.startAngle = 1e300;
    KDialWidget turned;
    KDataStream whole(compiledDial(record));
    turned.initWidget(whole);
    EXPECT_EQ(whole.status(), QDataStream::Ok);
    EXPECT_GE(turned.startAngle(), 0.0);
    EXPECT_LE(turned.startAngle(), 360.0);

    // Each entry spoils one field of a default record, so a bad status can only come from that
    // field. An infinity or NaN has no remainder by a turn, unlike the huge start above.
    const std::function<void(armKDialWidgetData &)> damages[] = {
        [](armKDialWidgetData &r) { r.startAngle = std::numeric_limits<double>::infinity(); },
        [](armKDialWidgetData &r) { r.span = std::nan(""); },
        [](armKDialWidgetData &r) { r.decimalShift = 1000000000; },
        [](armKDialWidgetData &r) { r.shape = 14; },
        [](armKDialWidgetData &r) { r.labelStyle = -1; },
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        armKDialWidgetData damaged;
        damages[i](damaged);
        KDialWidget dial;
        KDataStream in(compiledDial(damaged));
        dial.initWidget(in);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData) << "damage " << i;
    }
}

TEST(Dial, PointerAngleAndBoundingSquare)
{
    KDialWidget dial;
    dial.resize(200, 100);
    // The dial takes the largest centred square: in 200 x 100 its side is 100, with 50 pixels free
    // on either side, so the pivot is (100, 50). The four points are the middles of the square's
    // edges, and angles count clockwise from the top.
    EXPECT_EQ(dial.boundingRect(), QRectF(50, 0, 100, 100));
    EXPECT_NEAR(dial.getAngle(QPointF(100, 0)), 0, 1e-4);
    EXPECT_NEAR(dial.getAngle(QPointF(150, 50)), 90, 1e-4);
    EXPECT_NEAR(dial.getAngle(QPointF(100, 100)), 180, 1e-4);
    EXPECT_NEAR(dial.getAngle(QPointF(50, 50)), 270, 1e-4);
}

TEST(Dial, LabelTexts)
{
    KDialWidget dial;
    dial.setCurrentValue(90);
    EXPECT_EQ(dial.labelText(), "90");
    // The shift moves the decimal point of the plain value, 90 to 9.0. It stays set through the
    // next two styles without touching them: 90 of 180 is 50%, and the angle reads 360.
    dial.setDecimalShift(1);
    EXPECT_EQ(dial.labelText(), "9.0");
    dial.setLabelStyle(KDialWidget::Percent);
    EXPECT_EQ(dial.labelText(), "50%");
    dial.setLabelStyle(KDialWidget::Angle);
    EXPECT_EQ(dial.labelText(), "360");
    dial.setLabelStyle(KDialWidget::Percent);
    // An empty range leaves a percentage without a divisor, so no text is shown.
    dial.setValueEnd(0);
    EXPECT_EQ(dial.labelText(), "");
}

TEST(Dial, RestoresFromItsRecordAndDecodesItsFaceOnce)
{
    QImage face(30, 20, QImage::Format_ARGB32);
    face.fill(Qt::darkBlue);
    const QByteArray png = pngOf(face);
    KCompiledData compiler(KCompiledData::CompileStorage);
    // The id is the picture's place in the compiler's pool. It holds for the panel's pool because
    // that one is filled from this export, so the import must come before the dial decodes its
    // face.
    const int faceIndex = compiler.getObjId(png);
    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream poolIn(pool);
    KCompiledData::getInstance()->streamImport(poolIn);

    armKDialWidgetData record;
    record.shape = KDialWidget::HalfCircle;
    record.minimum = -50;
    record.maximum = 50;
    record.currentValue = 0;
    record.startAngle = 270;
    record.span = 180;
    record.labelStyle = KDialWidget::Percent;
    record.staticImage = faceIndex;
    record.dragAndClick = true;
    record.decimalShift = 2;
    const QByteArray bytes = recordBytes(record);
    // The size and the bytes at offset 560 pin the record's layout: a field added, dropped or
    // resized ahead of them would put compiled data into the wrong fields.
    ASSERT_EQ(bytes.size(), 688);
    EXPECT_EQ(bytes.mid(560, 16).toHex(), "00000000008066400000000000e07040");

    KDialWidget dial;
    KDataStream in(compiledDial(record));
    dial.initWidget(in);
    EXPECT_EQ(dial.getShape(), KDialWidget::HalfCircle);
    // 0 is halfway from -50 to 50, so the needle stands at 270 + 180 * 0.5 = 360.
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 360);
    EXPECT_EQ(dial.getCurrentValue(), 0);
    EXPECT_TRUE(dial.property("AllowRunTimeDragAndClick").toBool());
    // initWidget() only notes the picture's index; getPixmap() decodes it and sets the index to
    // -1. Reading the pixmap changes state, so the two index checks must stay on either side of
    // it.
    EXPECT_EQ(dial.staticImageIndex, faceIndex);
    EXPECT_EQ(dial.getPixmap().size(), QSize(30, 20));
    EXPECT_EQ(dial.staticImageIndex, -1);
}

TEST(Dial, NeedleTravelsToItsTargetsAndOvershootsAfterAFastMove)
{
    KDialWidget dial;
    // 50 ms ticks of 12 degrees (the 240-degree arc in one second).
    dial.setNeedleTurnRate(50);
    // setCurrentValue() puts the needle straight at 240 without travel. setNewValue() only queues
    // a target, and moveNeedle() then sets the needle going.
    dial.setCurrentValue(0);
    ASSERT_TRUE(dial.setNewValue(90));
    dial.moveNeedle();
    EXPECT_TRUE(dial.isNeedleMoving());
    // From 240 to 360 the needle needs ten ticks of 12 degrees, about half a second, long enough
    // for the polling to catch it under way.
    ASSERT_TRUE(waitUntil([&] { return dial.needleAngle() > 240 && dial.needleAngle() < 360; }, 2000));
    // It arrives, swings 3 past and back, and settles at the target.
    ASSERT_TRUE(waitUntil([&] { return dial.needleAngle() == 3.0; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !dial.isNeedleMoving() && dial.queuedTargets() == 0; }, 5000));
    // 12 o'clock may be held as 0 or as 360; fmod() makes both 0.
    EXPECT_DOUBLE_EQ(std::fmod(dial.needleAngle(), 360.0), 0.0) << "12 o'clock";
    EXPECT_EQ(dial.getCurrentValue(), 90);

    // Past the end of the arc there is no overshoot target.
    dial.setCurrentValue(0);
    dial.setNewValue(180);
    dial.moveNeedle();
    ASSERT_TRUE(waitUntil([&] { return !dial.isNeedleMoving() && dial.queuedTargets() == 0; }, 5000));
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 120);
}

TEST(Dial, DragFollowsTheFingerOnlyWhenAllowed)
{
    KDialWidget dial;
    dial.resize(100, 100);
    dial.show();
    dial.setCurrentValue(90);
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(90, 50));
    // A drag step names no button as its cause and the left one as held down. The point (90, 50)
    // is straight right of the pivot (50, 50), so a dial that followed would show 90 instead of
    // 360.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dial, &move);
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 360);

    dial.setProperty("AllowRunTimeDragAndClick", true);
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(90, 50));
    // The press only queues a target for the needle to travel to, while the move puts the needle
    // under the finger at once: its angle is read without waiting.
    EXPECT_EQ(dial.queuedTargets(), 1);
    QApplication::sendEvent(&dial, &move);
    EXPECT_NEAR(dial.needleAngle(), 90, 1);
}

TEST(Dial, ShapesPresetTheArcAndFitTheWidgetOnceSettled)
{
    KDialWidget dial;
    dial.resize(300, 200);
    dial.setShape(KDialWidget::QuarterLowerLeft);
    EXPECT_EQ(dial.size(), QSize(300, 200)) << "not settled yet";
    ASSERT_TRUE(waitUntil([&] { return dial.isSettled(); }, 3000));
    // Setting the shape the dial already has must still fit the widget, since the first call came
    // too early for that. A quarter is square, so 300 x 200 becomes 200 x 200.
    dial.setShape(KDialWidget::QuarterLowerLeft);
    EXPECT_EQ(dial.getShape(), KDialWidget::QuarterLowerLeft);
    EXPECT_EQ(dial.size(), QSize(200, 200));
    EXPECT_DOUBLE_EQ(dial.startAngle(), 180);
    EXPECT_DOUBLE_EQ(dial.span(), 90);
    EXPECT_EQ(dial.labelX(), 40);
    EXPECT_EQ(dial.labelY(), 60);

    dial.setShape(KDialWidget::FullCircle);
    dial.setShape(KDialWidget::HalfCircle);
    EXPECT_EQ(dial.size(), QSize(350, 200));
    // The size already fits, so a repeated call must leave it alone; otherwise the widget would
    // change with every call.
    dial.setShape(KDialWidget::HalfCircle);
    EXPECT_EQ(dial.size(), QSize(350, 200));
    dial.setShape(42);
    EXPECT_EQ(dial.getShape(), KDialWidget::HalfCircle);
}

TEST(Dial, TheShapeLimitsTheArc)
{
    KDialWidget dial;
    dial.setShape(KDialWidget::HalfCircle);
    // The upper half runs from 270 over the top to 90. A start of 100 lies outside it; -30 means
    // 330, but 330 + 180 ends at 150, so both calls keep 270.
    dial.setRangeMin(100);
    EXPECT_DOUBLE_EQ(dial.startAngle(), 270);
    dial.setRangeMin(-30);
    EXPECT_DOUBLE_EQ(dial.startAngle(), 270) << "its end, 150, lies in the gap";
    // With a span of 90 the same start ends at 60 and is taken. The needle goes along, since value
    // 0 stands at the start of the arc.
    dial.setMaxRange(90);
    dial.setRangeMin(-30);
    EXPECT_DOUBLE_EQ(dial.startAngle(), 330);
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 330);

    dial.setShape(KDialWidget::HalfCircleLower);
    dial.setMaxRange(100);
    EXPECT_DOUBLE_EQ(dial.span(), 180);
}

TEST(Dial, SegmentsSpreadOverTheRange)
{
    KDialWidget dial;
    // Eight pairs of begin and end, each end repeated as the next begin. The bounds are k * range
    // / 8 with the fraction dropped, 22.5 to 22 and 67.5 to 67, and a new range spreads them
    // afresh.
    EXPECT_EQ(dial.getSegmentProperty(), "0|22|22|45|45|67|67|90|90|112|112|135|135|157|157|180");
    dial.setValueEnd(100);
    EXPECT_EQ(dial.getSegmentProperty(), "0|12|12|25|25|37|37|50|50|62|62|75|75|87|87|100");
    // Text that is no number reads as 0, and a list shorter than sixteen entries leaves the rest
    // as it was: the fifth is still 25.
    dial.setSegmentProperty("1|2|3|x");
    EXPECT_TRUE(dial.getSegmentProperty().startsWith("1|2|3|0|25|"));
}

TEST(Dial, ScaleTicksAndTheirEnd)
{
    using Tick = KDialWidget::ScaleTick;
    // Writes each tick as its value and a letter. The kind is the index into "MSEeX", so the
    // letters must keep the order of the enumerators.
    auto kinds = [](const QVector<Tick> &ticks) {
        QStringList out;
        for (const Tick &t : ticks)
            out << QStringLiteral("%1%2").arg(t.value).arg("MSEeX"[t.kind]);
        return out.join(QLatin1Char(' '));
    };
    KDialWidget dial;
    EXPECT_EQ(kinds(dial.scaleTicks()),
              "0M 10S 20S 30M 40S 50S 60M 70S 80S 90M 100S 110S 120M 130S 140S 150M 160S 170S 180E");
    // The letter of the end tick tells where it falls: 180 is on a main step of 30 (E), 100 only
    // on a sub step of 10 (e). With steps of 7 the last one is 98, so 100 is on none (X).
    dial.setValueEnd(100);
    EXPECT_EQ(kinds(dial.scaleTicks()), "0M 10S 20S 30M 40S 50S 60M 70S 80S 90M 100e");
    dial.setStep(7, 0);
    EXPECT_EQ(kinds(dial.scaleTicks()).split(' ').last(), "100X");
    dial.setValueEnd(0);
    EXPECT_TRUE(dial.scaleTicks().isEmpty());

    // A range wider than the arc has pixels: the steps grow by a common
    // multiple until the ticks fit.
    KDialWidget wide;
    wide.resize(200, 200);
    wide.setValueEnd(-2000000000);
    wide.setStep(360, 0);
    const QVector<Tick> ticks = wide.scaleTicks();
    // Radius 100 times 240 degrees in radians is about 419 pixels, while 2000000000 / 360 asks for
    // over five million ticks. The bounds below want them thinned to at most about one a pixel,
    // but not below half of that.
    const double arcPixels = wide.boundingRect().width() / 2 * qDegreesToRadians(wide.span());
    EXPECT_GT(ticks.size(), arcPixels / 2);
    EXPECT_LE(ticks.size(), arcPixels + 2);
    EXPECT_EQ(ticks.last().value, -2000000000);
    // The last tick is left out because the end is shown even off the steps, and 2000000000 is no
    // multiple of 360. The remainder serves negative values too: -720 % 360 is 0.
    for (int i = 1; i + 1 < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].value % 360, 0) << ticks[i].value;
}

TEST(DialFace, PortionPropertiesReadPercentAndRefuseValuesOutOfRange)
{
    KDialWidget dial;
    struct Case
    {
        const char *property;
        int initial;
        int accepted;
        int refused;
    };
    // The rows share one dial and accepted values stay, so their order counts: GradientPosition is
    // tried while GradiantWidth is still 5, and the refused 1 is below its half, 2.5.
    const Case cases[] = {
        {"TagPosition", 70, 60, 101},        {"MainStepStartPosition", 80, 75, -1},
        {"SubStepStartPosition", 80, 85, 101}, {"GradientPosition", 80, 90, 1},  // below half the arc width
        {"GradiantWidth", 5, 8, 0},          {"FrameWidth", 10, 25, 26},
        {"KnobSize", 2, 5, 101},             {"LabelX", 50, 30, 101},
        {"LabelY", 75, 20, -5},              {"MainStep", 30, 25, -1},
        {"SubStep", 10, 5, -2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dial.property(c.property).toInt(), c.initial) << c.property;
        EXPECT_TRUE(dial.setProperty(c.property, c.accepted)) << c.property;
        EXPECT_EQ(dial.property(c.property).toInt(), c.accepted) << c.property;
        // For a declared property setProperty() does not report that the setter ignored the value,
        // so its result is no use here; reading the property back is.
        dial.setProperty(c.property, c.refused);
        EXPECT_EQ(dial.property(c.property).toInt(), c.accepted) << c.property << " keeps its value";
    }
    EXPECT_TRUE(dial.setProperty("MainStep", 20.0)) << "a number from a description";
}

namespace {

// The face alone, as the static image holds it.
QImage face(KDialWidget &dial)
{
    QImage image(dial.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show wherever the face paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    dial.startPaint(&painter);
    return image;
}

// The pixel at dial angle `angle` (clockwise from 12 o'clock), `radius`
// pixels from the pivot of a full-circle dial.
QColor atAngle(const QImage &image, double angle, double radius)
{
    // Screen y grows downwards, hence the minus before the cosine: in a 200 x 200 image radius 80
    // gives (180, 100) at angle 90 and (100, 20) at angle 0.
    const double a = qDegreesToRadians(angle);
    const QPointF c(image.width() / 2.0, image.height() / 2.0);
    return image.pixelColor(QPoint(int(c.x() + radius * std::sin(a)), int(c.y() - radius * std::cos(a))));
}

// Compares channel by channel and ignores alpha, so a fully transparent pixel, whose channels are
// 0, counts as near black.
bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

void setLineWidth(KDialWidget &dial, int width)
{
    KPen line = dial.linePen();
    QPen pen = line.pen();
    pen.setWidth(width);
    line.setQPen(pen);
    dial.setLinePen(line);
}

// A dial with plain colours: black face, no theme, no highlight, two
// segments red and blue.
void plainDial(KDialWidget &dial)
{
    setLineWidth(dial, 0);
    dial.resize(200, 200);
    // With the theme on, the segment colours would come from it and not from the two set below.
    // Scale and labels are off so that they cannot cover a probed pixel.
    dial.setUseColorTheme(false);
    dial.setShowScale(false);
    dial.setShowTagText(false);
    dial.setUsedSegments(2);
    dial.setValueEnd(180);
    dial.setColorSegment1(Qt::red);
    dial.setColorSegment2(Qt::blue);
}

// Takes the default needle's place and keeps what the dial hands it, so that a test can check the
// needle's frame without looking at pixels. It draws nothing, and another paint overwrites what it
// kept.
class RecordingNeedle : public KDialNeedle
{
public:
    void paintNeedle(QPainter *painter, double needleLength) override
    {
        length = needleLength;
        transform = painter->worldTransform();
    }
    double length = -1;
    QTransform transform;
};

} // namespace

TEST(DialFace, OutlinesOfTheRoundShapes)
{
    // A side of 100 makes the bounds easy to follow: radius 50 plus a strip of 5 gives 55, and
    // lower or right-hand shapes begin at 100 - 55 = 45.
    const QRectF f(0, 0, 100, 100);
    struct Case
    {
        const char *name;
        QPainterPath path;
        QRectF bounds;
    };
    // Half and quarter discs with strips of 0.05 of the width beyond their radii.
    const Case cases[] = {
        {"half", KDialWidget::getHalfPath(f, 0), QRectF(0, 0, 100, 55)},
        {"lower half", KDialWidget::getHalfPathLower(f, 0), QRectF(0, 45, 100, 55)},
        {"quarter", KDialWidget::getQuarterPath(f, 0), QRectF(45, 0, 55, 55)},
        {"upper left", KDialWidget::getQuarterPathUpperLeft(f, 0), QRectF(0, 0, 55, 55)},
        {"lower left", KDialWidget::getQuarterPathLowerLeft(f, 0), QRectF(0, 45, 55, 55)},
        {"lower right", KDialWidget::getQuarterPathLowerRight(f, 0), QRectF(45, 45, 55, 55)},
        {"inner ring", KDialWidget::getHalfPath(f, 1), QRectF(0, 0, 100, 53.8)},
    };
    for (const Case &c : cases) {
        const QRectF bounds = c.path.boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.01) << c.name;
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.01) << c.name;
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.01) << c.name;
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.01) << c.name;
    }
    EXPECT_TRUE(KDialWidget::getQuarterPath(f, 0).contains(QPointF(80, 30)));
    EXPECT_FALSE(KDialWidget::getQuarterPath(f, 0).contains(QPointF(20, 30))) << "the other quarter";
}

TEST(DialFace, FaceRectanglePerShape)
{
    KDialWidget dial;
    // The square starts away from the origin so that a lost offset shows. A cut side measures 57
    // of 100, and lower or right-hand faces lie against the far edge: 20 + 100 - 57 = 63 and 10 +
    // 100 - 57 = 53.
    const QRectF b(10, 20, 100, 100);
    struct Case
    {
        int shape;
        QRectF face;
    };
    const Case cases[] = {
        {KDialWidget::FullCircle, b},
        {KDialWidget::HalfSquare, QRectF(10, 20, 100, 57)},
        {KDialWidget::HalfSquareLower, QRectF(10, 63, 100, 57)},
        {KDialWidget::QuarterUpperRight, QRectF(53, 20, 57, 57)},
        {KDialWidget::QuarterUpperLeft, QRectF(10, 20, 57, 57)},
        {KDialWidget::QuarterLowerRight, QRectF(53, 63, 57, 57)},
        {KDialWidget::QuarterLowerLeft, QRectF(10, 63, 57, 57)},
    };
    for (const Case &c : cases) {
        dial.setShape(c.shape);
        const QRectF face = dial.faceRect(b);
        EXPECT_NEAR(face.x(), c.face.x(), 0.01) << c.shape;
        EXPECT_NEAR(face.y(), c.face.y(), 0.01) << c.shape;
        EXPECT_NEAR(face.width(), c.face.width(), 0.01) << c.shape;
        EXPECT_NEAR(face.height(), c.face.height(), 0.01) << c.shape;
    }
}

TEST(DialFace, SegmentsAndGradientColourTheArc)
{
    KDialWidget dial;
    plainDial(dial);
    const double arc = 80;  // the range arc's radius: 0.8 of 100
    QImage image = face(dial);
    // 250 lies 10 degrees into the arc and 110 as far before its end, while 180 is in the gap
    // between 120 and 240.
    EXPECT_TRUE(near(atAngle(image, 250, arc), Qt::red)) << "segment 1 near the start";
    EXPECT_TRUE(near(atAngle(image, 110, arc), Qt::blue)) << "segment 2 near the end";
    EXPECT_TRUE(near(atAngle(image, 180, arc), Qt::black)) << "nothing in the gap";

    dial.setDrawGradiantStyle(KDialWidget::Gradient);
    image = face(dial);
    // Two degrees from either end the colours have begun to blend, hence the wider tolerance.
    // Angle 0 is the middle of the arc, so both must show there.
    EXPECT_TRUE(near(atAngle(image, 242, arc), Qt::red, 60)) << "the first colour at the start";
    EXPECT_TRUE(near(atAngle(image, 118, arc), Qt::blue, 60)) << "the last colour at the end";
    const QColor middle = atAngle(image, 0, arc);
    EXPECT_GT(middle.red(), 60) << "blended in between";
    EXPECT_GT(middle.blue(), 60) << "blended in between";

    dial.setDrawGradiantStyle(KDialWidget::None);
    EXPECT_TRUE(near(atAngle(face(dial), 250, arc), Qt::black));
}

TEST(DialFace, FrameRunsFromLightTopLeftToDarkBottomRight)
{
    KDialWidget dial;  // theme on, its line colour black: white to black
    dial.resize(200, 200);
    const QImage image = face(dial);
    const double ring = 100 - 3.5;  // the middle of the 7-pixel line pen
    // 315 and 135 are the two ends of the diagonal along which the light falls; the middle of the
    // pen keeps clear of its smoothed edges.
    const QColor topLeft = atAngle(image, 315, ring);
    const QColor bottomRight = atAngle(image, 135, ring);
    EXPECT_GT(topLeft.lightness(), 180);
    EXPECT_LT(bottomRight.lightness(), 80);
    EXPECT_EQ(dial.frameColorHead(), QColor(Qt::white));
    EXPECT_EQ(dial.frameColorTail(), QColor(Qt::black));
}

TEST(DialFace, HighlightBrightensTheUpperLeftUnlessTheLineIsZero)
{
    KDialWidget dial;
    plainDial(dial);
    dial.setDrawGradiantStyle(KDialWidget::None);
    dial.setFrameWidthPortion(0);
    // 200 / 6 is 33 in integers, so the probe is (67, 67), up and left of the pivot. Arc and frame
    // are off, so that brightness there comes from the highlight.
    const QPoint shine(100 - 200 / 6, 100 - 200 / 6);
    EXPECT_EQ(face(dial).pixelColor(shine), QColor(Qt::black)) << "a line of width 0: no highlight";
    setLineWidth(dial, 7);
    EXPECT_GT(face(dial).pixelColor(shine).lightness(), 40);
}

TEST(DialFace, ThemeGivesTheSegmentColours)
{
    KDialWidget dial;
    QSet<QRgb> colours;
    for (int k = 1; k <= 8; ++k) {
        const QColor colour = dial.property(qPrintable(QStringLiteral("ColorSegment%1").arg(k))).value<QColor>();
        EXPECT_TRUE(colour.isValid()) << k;
        colours.insert(colour.rgb());
    }
    EXPECT_GT(colours.size(), 4) << "the theme colours differ along the range";
}

TEST(DialFace, ANeedlePainterDrawsInTheNeedleFrame)
{
    KDialWidget dial;
    dial.resize(200, 200);
    dial.setCurrentValue(135);  // 60 degrees
    auto *needle = new RecordingNeedle;
    EXPECT_TRUE(dial.setNeedle(needle));
    QImage image(dial.size(), QImage::Format_ARGB32);
    dial.render(&image);
    EXPECT_EQ(needle->length, 100);
    // (0, -50) is a point on a needle that points straight up. The dial must have moved the origin
    // to the pivot and turned it by 60 degrees, which brings the point to about (143, 75).
    const QPointF up = needle->transform.map(QPointF(0, -50));
    EXPECT_NEAR(up.x(), 100 + 50 * std::sin(qDegreesToRadians(60.0)), 0.5);
    EXPECT_NEAR(up.y(), 100 - 50 * std::cos(qDegreesToRadians(60.0)), 0.5);

    dial.removeNeedle();
    // Blackening the image wipes what was drawn before, so the red must come from this paint. The
    // probe, about (117, 90), lies 20 pixels along the needle.
    image.fill(Qt::black);
    dial.render(&image);
    const QColor onNeedle = image.pixelColor(
        QPoint(100 + int(20 * std::sin(qDegreesToRadians(60.0))), 100 - int(20 * std::cos(qDegreesToRadians(60.0)))));
    EXPECT_GT(onNeedle.red(), 150) << "the default red needle again";
    EXPECT_LT(onNeedle.green(), 100);
}

TEST(DialFace, TangentLabelsStandAlongTheCircle)
{
    KDialWidget dial;
    plainDial(dial);
    dial.setDrawGradiantStyle(KDialWidget::None);
    dial.setFrameWidthPortion(0);
    dial.setShowTagText(true);
    dial.setForegroundColor(Qt::white);
    // With values and arc both running from 0 to 90, each value is its own angle.
    dial.setValueRange(0, 90);
    dial.setRange(0, 90);
    dial.setStep(90, 0);  // labels 0 at 12 o'clock and 90 at 3 o'clock
    // The extent of the label at 3 o'clock.
    const auto rightLabel = [&] {
        const QImage image = face(dial);
        // Grows round each bright pixel: united with a null QRect the first gives the box itself.
        // Without a label the box stays empty, which the assertions below catch before width and
        // height are compared.
        QRect box;
        for (int x = 130; x < 200; ++x) {
            for (int y = 60; y < 140; ++y) {
                if (image.pixelColor(x, y).lightness() > 128)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const QRect upright = rightLabel();
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.width(), upright.height()) << "horizontal: \"90\" reads across";
    dial.setTagLayout(KDialWidget::Tangent);
    const QRect turned = rightLabel();
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(turned.height(), turned.width()) << "tangent: \"90\" turned a quarter";
}

TEST(DialFace, TextLabelWithAnImageEntryDrawsTheTintedImage)
{
    const QByteArray png = GraphicsTesting::cornerMarkPng();
    KCompiledData compiler(KCompiledData::CompileStorage);
    armKDialWidgetData record;
    record.labelStyle = KDialWidget::Text;
    // Both ids must be asked for before streamExport(), as the pool is written as it stands then.
    // The font of -1 makes text[0] name a picture instead of a string.
    record.text.text[0] = compiler.getObjId(png);
    record.text.font[0] = -1;  // an image entry
    record.text.color[0] = compiler.getObjId(QColor(Qt::green));
    record.text.pointX[0] = 20;
    record.text.pointY[0] = 30;
    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream poolIn(pool);
    KCompiledData::getInstance()->streamImport(poolIn);

    KDialWidget dial;
    KDataStream in(compiledDial(record));
    dial.initWidget(in);
    dial.resize(200, 200);
    const QImage image = renderedOver(dial);
    EXPECT_EQ(image.pixelColor(21, 31), QColor(Qt::green)) << "the picture at its recorded place";
    EXPECT_NE(image.pixelColor(27, 37), QColor(Qt::green)) << "only where the picture has ink";
}
