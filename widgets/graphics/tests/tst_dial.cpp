// The dial: value and angle, its geometry, its record, the needle's motion.

#include "kcompileddata.h"
#include "kdatastream.h"
#include "kdialwidget.h"
#include "waituntil.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
    const Case cases[] = {{0, 240}, {90, 360}, {180, 120}, {45, 300}, {135, 60}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(dial.valueToAngle(c.value), c.angle) << c.value;
        EXPECT_EQ(dial.angleToValue(c.angle), c.value) << c.angle;
    }
    EXPECT_EQ(dial.angleToValue(0), 90);
    EXPECT_TRUE(dial.isValidAngle(250));
    EXPECT_TRUE(dial.isValidAngle(100));
    EXPECT_FALSE(dial.isValidAngle(180));
    EXPECT_FALSE(dial.setNewAngle(180));
    EXPECT_TRUE(dial.setNewValue(500));
    EXPECT_EQ(dial.queuedTargets(), 1);

    dial.setValueEnd(0);  // an empty range never divides by zero
    EXPECT_DOUBLE_EQ(dial.valueToAngle(0), 240);
    EXPECT_EQ(dial.angleToValue(300), 0);
}

TEST(Dial, PointerAngleAndBoundingSquare)
{
    KDialWidget dial;
    dial.resize(200, 100);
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
    dial.setDecimalShift(1);
    EXPECT_EQ(dial.labelText(), "9.0");
    dial.setLabelStyle(KDialWidget::Percent);
    EXPECT_EQ(dial.labelText(), "50%");
    dial.setLabelStyle(KDialWidget::Angle);
    EXPECT_EQ(dial.labelText(), "360");
    dial.setLabelStyle(KDialWidget::Percent);
    dial.setValueEnd(0);
    EXPECT_EQ(dial.labelText(), "");
}

TEST(Dial, RestoresFromItsRecordAndDecodesItsFaceOnce)
{
    QImage face(30, 20, QImage::Format_ARGB32);
    face.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    KCompiledData compiler(KCompiledData::CompileStorage);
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
    ASSERT_EQ(bytes.size(), 688);
    EXPECT_EQ(bytes.mid(560, 16).toHex(), "00000000008066400000000000e07040");

    KDialWidget dial;
    KDataStream in(compiledDial(record));
    dial.initWidget(in);
    EXPECT_EQ(dial.getShape(), KDialWidget::HalfCircle);
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 360);
    EXPECT_EQ(dial.getCurrentValue(), 0);
    EXPECT_TRUE(dial.property("AllowRunTimeDragAndClick").toBool());
    EXPECT_EQ(dial.staticImageIndex, faceIndex);
    EXPECT_EQ(dial.getPixmap().size(), QSize(30, 20));
    EXPECT_EQ(dial.staticImageIndex, -1);
}

TEST(Dial, NeedleTravelsToItsTargetsAndOvershootsAfterAFastMove)
{
    KDialWidget dial;
    // 50 ms ticks of 12 degrees (the 240-degree arc in one second).
    dial.setNeedleTurnRate(50);
    dial.setCurrentValue(0);
    ASSERT_TRUE(dial.setNewValue(90));
    dial.moveNeedle();
    EXPECT_TRUE(dial.isNeedleMoving());
    ASSERT_TRUE(waitUntil([&] { return dial.needleAngle() > 240 && dial.needleAngle() < 360; }, 2000));
    // It arrives, swings 3 past and back, and settles at the target.
    ASSERT_TRUE(waitUntil([&] { return dial.needleAngle() == 3.0; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !dial.isNeedleMoving() && dial.queuedTargets() == 0; }, 5000));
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
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dial, &move);
    EXPECT_DOUBLE_EQ(dial.needleAngle(), 360);

    dial.setProperty("AllowRunTimeDragAndClick", true);
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(90, 50));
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
    dial.setShape(KDialWidget::HalfCircle);
    EXPECT_EQ(dial.size(), QSize(350, 200));
    dial.setShape(42);
    EXPECT_EQ(dial.getShape(), KDialWidget::HalfCircle);
}

TEST(Dial, TheShapeLimitsTheArc)
{
    KDialWidget dial;
    dial.setShape(KDialWidget::HalfCircle);
    dial.setRangeMin(100);
    EXPECT_DOUBLE_EQ(dial.startAngle(), 270);
    dial.setRangeMin(-30);
    EXPECT_DOUBLE_EQ(dial.startAngle(), 270) << "its end, 150, lies in the gap";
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
    EXPECT_EQ(dial.getSegmentProperty(), "0|22|22|45|45|67|67|90|90|112|112|135|135|157|157|180");
    dial.setValueEnd(100);
    EXPECT_EQ(dial.getSegmentProperty(), "0|12|12|25|25|37|37|50|50|62|62|75|75|87|87|100");
    dial.setSegmentProperty("1|2|3|x");
    EXPECT_TRUE(dial.getSegmentProperty().startsWith("1|2|3|0|25|"));
}

TEST(Dial, ScaleTicksAndTheirEnd)
{
    using Tick = KDialWidget::ScaleTick;
    auto kinds = [](const QVector<Tick> &ticks) {
        QStringList out;
        for (const Tick &t : ticks)
            out << QStringLiteral("%1%2").arg(t.value).arg("MSEeX"[t.kind]);
        return out.join(QLatin1Char(' '));
    };
    KDialWidget dial;
    EXPECT_EQ(kinds(dial.scaleTicks()),
              "0M 10S 20S 30M 40S 50S 60M 70S 80S 90M 100S 110S 120M 130S 140S 150M 160S 170S 180E");
    dial.setValueEnd(100);
    EXPECT_EQ(kinds(dial.scaleTicks()), "0M 10S 20S 30M 40S 50S 60M 70S 80S 90M 100e");
    dial.setStep(7, 0);
    EXPECT_EQ(kinds(dial.scaleTicks()).split(' ').last(), "100X");
    dial.setValueEnd(0);
    EXPECT_TRUE(dial.scaleTicks().isEmpty());

    KDialWidget wide;
    wide.setValueEnd(-2000000000);
    wide.setStep(360, 0);
    EXPECT_EQ(wide.scaleTicks().size(), 2000000000 / 360 + 2);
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
        dial.setProperty(c.property, c.refused);
        EXPECT_EQ(dial.property(c.property).toInt(), c.accepted) << c.property << " keeps its value";
    }
    EXPECT_TRUE(dial.setProperty("MainStep", 20.0)) << "a number from a description";
}
