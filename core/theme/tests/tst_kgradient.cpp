/*
 * Checks the four gradient classes by what they give out: Qt gradients fitted to a rectangle, stop
 * lists, clones, binary records and style sheet texts. Each test builds its own objects, so none
 * depends on another having run. For the records, streamBody() gives the bytes a gradient writes
 * and readBack() makes a gradient from bytes, optionally reporting the stream status. Expected
 * bytes are spelled out, so a changed field order fails even when writing and reading still agree.
 */
#include "kgradient.h"
#include "streamtesting.h"

#include <memory>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

TEST(KGradientTest, FittingToARectangle)
{
    // The corners are inclusive, so the far end is 10 + 100 = 110 and 20 + 50 = 70, while
    // QRect::bottomRight() stays (109, 69). The static_casts below check nothing: each target must
    // match the class that made the gradient.
    const QRect rect(QPoint(10, 20), QPoint(109, 69)); // 100 x 50
    std::unique_ptr<QGradient> linear(KLinearGradient().gradient(rect));
    const auto *fitted = static_cast<QLinearGradient *>(linear.get());
    EXPECT_EQ(fitted->start(), QPointF(10, 20));
    EXPECT_EQ(fitted->finalStop(), QPointF(110, 70));

    KRadialGradient radialSource(QPointF(0.5, 0.5), 0.5f);
    radialSource.setSpread(QGradient::RepeatSpread);
    std::unique_ptr<QGradient> radial(radialSource.gradient(QRect(0, 0, 100, 50)));
    const auto *fittedRadial = static_cast<QRadialGradient *>(radial.get());
    // The centre scales with each side, 0.5 * 100 and 0.5 * 50, but the radius is one number for
    // both: 50 comes from the width, where the height would give 25.
    EXPECT_EQ(fittedRadial->radius(), 50);
    EXPECT_EQ(fittedRadial->center(), QPointF(50, 25));
    EXPECT_EQ(fittedRadial->spread(), QGradient::RepeatSpread);
    EXPECT_TRUE(fittedRadial->stops().size() <= 2); // stops are left to the theme

    std::unique_ptr<QGradient> conical(KConicalGradient(0, 1, 45).gradient(QRect(0, 0, 10, 10)));
    EXPECT_EQ(static_cast<QConicalGradient *>(conical.get())->center(), QPointF(0, 10));
    EXPECT_EQ(static_cast<QConicalGradient *>(conical.get())->angle(), 45);

    std::unique_ptr<QGradient> none(KGradient().gradient(rect));
    EXPECT_EQ(none->type(), QGradient::NoGradient);
}

TEST(KGradientTest, TransformOfACoordinate)
{
    struct Case {
        float x;
        float expected;
    };
    // Coordinates outside 0 to 1 are held to the bounds, -0.1 giving 0 and 1.5 giving 10, while
    // exactly 1.0 gives 11, one past the upper bound.
    for (const Case &c : {Case{1.5f, 10}, Case{-0.1f, 0}, Case{0.5f, 5}, Case{1.0f, 11}, Case{0.0f, 0}})
        EXPECT_EQ(KGradient::transform(0, 10, c.x), c.expected) << c.x;
}

TEST(KGradientTest, ColorAtReplacesAnEqualPositionAndAppendsOthers)
{
    KGradient gradient;
    gradient.setColorAt(0.5f, KColor(1));
    gradient.setColorAt(0.5f, KColor(2));
    EXPECT_EQ(gradient.stops(), (KGradientStops{qMakePair(0.5f, KColor(2))}));

    // Stops stay in call order, 1 before 0, where QGradient::setColorAt() would sort them.
    KGradient unsorted;
    unsorted.setColorAt(1, KColor(3));
    unsorted.setColorAt(0, KColor(4));
    EXPECT_EQ(unsorted.stops(), (KGradientStops{qMakePair(1.0f, KColor(3)), qMakePair(0.0f, KColor(4))}));
}

TEST(KGradientTest, CloneIsEqualAndChangesSeparately)
{
    KRadialGradient radial(0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
    radial.setColorAt(0, KColor(1));
    std::unique_ptr<KGradient> clone(radial.cloneInstance());
    // Shows that copying through the base class kept the derived one; as an ASSERT it also guards
    // the static_cast below.
    ASSERT_NE(dynamic_cast<KRadialGradient *>(clone.get()), nullptr);
    EXPECT_EQ(*clone, radial);
    EXPECT_EQ(static_cast<KRadialGradient *>(clone.get())->focalPoint(), QPointF(0.5f, 0.6f));

    clone->setSpread(QGradient::ReflectSpread);
    EXPECT_NE(*clone, radial);
    EXPECT_EQ(radial.spread(), QGradient::PadSpread);

    std::unique_ptr<KGradient> plain(KGradient().cloneInstance());
    EXPECT_EQ(plain->type(), QGradient::NoGradient);
}

TEST(KGradientTest, LinearRecordForm)
{
    KLinearGradient linear;
    linear.setColorAt(0.5f, KColor(3));
    linear.setCoordinateMode(QGradient::ObjectBoundingMode);
    // The type and spread come before the stops here. A position is a float in memory but a double
    // in the record, so 0.5 takes eight bytes.
    EXPECT_EQ(streamBody(linear).toHex(), (qtForm(QPointF(0, 0), QPointF(1, 1)) + hex("0000"
                                                                                     "00000001"
                                                                                     "3fe0000000000000"
                                                                                     "0100000003"
                                                                                     "02"))
                                            .toHex());
    const KLinearGradient read = readBack<KLinearGradient>(streamBody(linear));
    EXPECT_EQ(read, linear);
    EXPECT_EQ(read.finalStop(), QPointF(1, 1));
}

TEST(KGradientTest, RadialRecordHasSpreadAfterStops)
{
    KRadialGradient radial(QPointF(0.5, 0.5), 0.5f);
    radial.setSpread(QGradient::RepeatSpread);
    const QByteArray geometry = qtForm(QPointF(0.5, 0.5), QPointF(0.5, 0.5), 0.5);
    // The radial reader needs an order of its own: read in the linear order, the bytes 00000000 02
    // would become spread 0 and a stop count of 2.
    EXPECT_EQ(streamBody(radial).toHex(), (geometry + hex("01"
                                                         "00000000"
                                                         "02"
                                                         "00"))
                                            .toHex());
    const KRadialGradient read = readBack<KRadialGradient>(streamBody(radial));
    EXPECT_EQ(read.spread(), QGradient::RepeatSpread);
    EXPECT_EQ(read.radius(), 0.5f);
}

TEST(KGradientTest, ConicalAndBaseRecordForms)
{
    KConicalGradient conical(0.25f, 0.75f, 30);
    EXPECT_EQ(streamBody(conical).toHex(), (qtForm(QPointF(0.25, 0.75), 30.0) + hex("02000000000000")).toHex());

    KGradient base;
    base.setColorAt(1, KColor());
    EXPECT_EQ(streamBody(base).toHex(), hex("0300000000013ff00000000000000400").toHex());
    EXPECT_EQ(readBack<KGradient>(streamBody(base)), base);
}

TEST(KGradientTest, CorruptStopCountStopsAtTheEnd)
{
    QDataStream::Status status = QDataStream::Ok;
    // The count claims 2147483647 stops, but bytes for only one follow. Reading must end where the
    // data does, keeping that stop and reporting the failure.
    const KGradient read = readBack<KGradient>(hex("0300"
                                                   "7fffffff"
                                                   "3ff000000000000004"),
                                               &status);
    EXPECT_EQ(read.stops().size(), 1);
    EXPECT_NE(status, QDataStream::Ok);
}

// Kinds no enum value has fail the record instead of reaching painting.
TEST(KGradientTest, KindsOutOfRangeFailTheRecord)
{
    // Each record breaks one field and keeps the others valid. The byte ff reads as -1, which a
    // check of the upper bound alone would let through.
    const struct
    {
        const char *name;
        QByteArray record;
    } cases[] = {
        {"type", hex("07" "00" "00000000" "00")},
        {"negative type", hex("ff" "00" "00000000" "00")},
        {"spread", hex("00" "03" "00000000" "00")},
        {"coordinate mode", hex("00" "00" "00000000" "04")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDataStream::Status status = QDataStream::Ok;
        const KGradient read = readBack<KGradient>(c.record, &status);
        EXPECT_EQ(status, QDataStream::ReadCorruptData);
        EXPECT_EQ(read, KGradient());
    }
    QDataStream::Status status = QDataStream::Ok;
    readBack<KGradient>(hex("02" "02" "00000000" "03"), &status);
    EXPECT_EQ(status, QDataStream::Ok);
}

TEST(KGradientTest, StyleSheetTexts)
{
    KLinearGradient linear(0, 0, 1, 0.5f);
    linear.setColorAt(0, KColor(2));
    linear.setColorAt(1, KColor(QColor(1, 2, 3)));
    // An indexed colour stays symbolic in the text, while a fixed one is written out as rgb().
    EXPECT_EQ(linear.getDescriptionStringType1(),
              "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0.5,stop:0 #kcolor_index(2),stop:1 rgb(1,2,3))");

    KRadialGradient radial(0.5f, 0.5f, 0.25f);
    radial.setSpread(QGradient::ReflectSpread);
    radial.setColorAt(0.5f, KColor(1).lighter(110));
    EXPECT_EQ(radial.getDescriptionStringType1(),
              "qradialgradient(spread: reflect cx:0.5, cy:0.5, radius:0.25, fx:0.5, fy:0.5 "
              ",stop:0.5 #kcolor_index(1).lighter(110))");

    KConicalGradient conical(0.5f, 0.5f, 90);
    // The spread is set, yet the conical text carries none.
    conical.setSpread(QGradient::RepeatSpread);
    EXPECT_EQ(conical.getDescriptionStringType1(), "qconicalgradient(cx:0.5, cy:0.5, angle:90)");
}

} // namespace
