/*
 * Checks theme brushes and the pens built on them: which setter decides the kind of a brush, when
 * copies stay shared, and which bytes a value takes on a stream. Expected bytes are put together
 * from literal kind bytes and Qt's own form of the Qt parts, so a change to the stored format
 * fails here. Round trips write with streamBody and read with readBack. ImageCollection is reached
 * through static calls, so its state outlives a brush and the test that switches it has to reset
 * it.
 */
#include "imagecollection.h"
#include "kbrush.h"
#include "kgradient.h"
#include "kpen.h"
#include "streamtesting.h"

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// Builds a new pixmap on each call. The pixels are equal but the pixmaps are not the same object,
// so the tests compare results through toImage().
QPixmap texturePixmap()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgb(9, 8, 7));
    return QPixmap::fromImage(image);
}

TEST(KBrushTest, EmptyBrushAndNoBrushRules)
{
    EXPECT_EQ(KBrush().type(), KBrush::NoBrushType);
    EXPECT_TRUE(KBrush().isNoBrush());
    EXPECT_EQ(KBrush().textureIndex(), -1);

    // Setting a null colour still moves the kind from none to colour. isNoBrush() therefore cannot
    // go by the kind alone: a colour brush with a null colour also paints nothing.
    KBrush nullColour;
    nullColour.setKColor(KColor());
    EXPECT_EQ(nullColour.type(), KBrush::ColorType);
    EXPECT_TRUE(nullColour.isNoBrush());

    KBrush colour;
    colour.setKColor(KColor(2));
    EXPECT_FALSE(colour.isNoBrush());
    EXPECT_EQ(colour.textureIndex(), -1);
}

TEST(KBrushTest, TextureSettersIgnoreInvalidInput)
{
    // The three bad values go to one brush in a row, so a single setter that let its value through
    // would show in the kind checked afterwards.
    KBrush brush;
    brush.setTextureIndex(-1);
    brush.setTexture(QPixmap());
    brush.setTextureImage(QImage());
    EXPECT_EQ(brush.type(), KBrush::NoBrushType);

    brush.setTextureIndex(4);
    EXPECT_EQ(brush.type(), KBrush::TextureIndexType);
    EXPECT_EQ(brush.textureIndex(), 4);
    EXPECT_FALSE(brush.isNoBrush());

    // The texture takes over from index 4. textureIndex() then answers -1, as it does for the
    // other kinds tested here, rather than the index set before.
    brush.setTexture(texturePixmap());
    EXPECT_EQ(brush.type(), KBrush::TextureType);
    EXPECT_EQ(brush.textureIndex(), -1);
}

TEST(KBrushTest, QtBrushStyleSetsTheKindForNoSolidAndTextureOnly)
{
    struct Case {
        QBrush brush;
        int expected;
    };
    const Case cases[] = {
        {QBrush(Qt::red), KBrush::ColorType},
        {QBrush(Qt::red, Qt::DiagCrossPattern), KBrush::TextureIndexType},
        {QBrush(Qt::red, Qt::Dense3Pattern), KBrush::TextureIndexType},
        {QBrush(texturePixmap()), KBrush::TextureType},
        {QBrush(), KBrush::NoBrushType},
    };
    for (const Case &c : cases) {
        KBrush brush;
        // Gives the brush the texture index kind before the case is applied. A pattern brush such
        // as DiagCrossPattern must leave that kind alone, while solid, texture and empty brushes
        // must replace it; starting from an empty brush would not tell "left alone" from "set to
        // none".
        brush.setQBrush(QBrush(Qt::blue, Qt::CrossPattern));
        brush.setTextureIndex(1);
        brush.setQBrush(c.brush);
        EXPECT_EQ(brush.type(), c.expected) << c.brush.style();
        EXPECT_EQ(brush.brush(), c.brush);
    }
}

TEST(KBrushTest, GradientsAreOwnedCopiesSoEqualityIsByIdentity)
{
    KLinearGradient gradient;
    gradient.setColorAt(0, KColor(1));
    KBrush first;
    KBrush second;
    first.setKGradient(&gradient);
    second.setKGradient(&gradient);
    ASSERT_NE(first.gradient(), nullptr);
    // The brush holds its own copy, equal in content but at another address, so the caller's
    // gradient may live on the stack. Two brushes given the same gradient hold two copies and thus
    // compare unequal.
    EXPECT_NE(first.gradient(), &gradient);
    EXPECT_EQ(*first.gradient(), gradient);
    EXPECT_NE(first, second);

    // A shared copy is equal; a setter that changes nothing keeps it shared.
    KBrush copy = first;
    EXPECT_EQ(copy, first);
    copy.setKGradient(copy.gradient());
    EXPECT_EQ(copy.gradient(), first.gradient());

    // Changing the copy detaches it, with a gradient of its own.
    copy.setKColor(KColor(3));
    EXPECT_NE(copy.gradient(), first.gradient());
    EXPECT_EQ(first.type(), KBrush::GradientType);
}

TEST(KBrushTest, SettingAnEqualValueDoesNotDetach)
{
    KLinearGradient gradient;
    KBrush brush;
    brush.setKGradient(&gradient);
    brush.setKColor(KColor(2));
    KBrush copy = brush;
    copy.setKColor(KColor(2));
    copy.setQBrush(brush.brush());
    // The gradient's address is the probe for sharing: a detached brush would own a gradient at a
    // different address, so equal pointers show that neither setter copied the data.
    EXPECT_EQ(copy.gradient(), brush.gradient());
}

TEST(KBrushTest, StreamFormsByKind)
{
    KBrush indexed;
    indexed.setTextureIndex(4);
    // Kind 05 is followed by the index in four bytes, high byte first. No Qt brush is stored for
    // this kind, which is why the read brush has a default one.
    EXPECT_EQ(streamBody(indexed), hex("0500000004"));
    const KBrush readIndexed = readBack<KBrush>(hex("0500000004"));
    EXPECT_EQ(readIndexed.type(), KBrush::TextureIndexType);
    EXPECT_EQ(readIndexed.textureIndex(), 4);
    EXPECT_EQ(readIndexed.brush(), QBrush());

    EXPECT_EQ(streamBody(KBrush()), hex("00"));

    KBrush coloured;
    coloured.setQBrush(QBrush(Qt::green));
    coloured.setKColor(KColor(6));
    // Both parts are stored, the Qt brush before the theme colour. The colour's own form closes
    // the record: kind 01, then index 6 in four bytes. Setting the colour after the Qt brush does
    // not disturb the green already there.
    EXPECT_EQ(streamBody(coloured), hex("01") + hex("00") + qtForm(QBrush(Qt::green)) + hex("0100000006"));
    EXPECT_EQ(readBack<KBrush>(streamBody(coloured)).color(), KColor(6));
    EXPECT_EQ(readBack<KBrush>(streamBody(coloured)).brush(), QBrush(Qt::green));
}

TEST(KBrushTest, TexturesRoundTripInlineAndPooled)
{
    KBrush textured;
    textured.setTexture(texturePixmap());
    KBrush imaged;
    imaged.setTextureImage(texturePixmap().toImage());

    // The first pass blocks the collection and the second lets it work, so both ways of storing a
    // picture are covered. Writing and reading happen under the same setting. The drop() before
    // each pass keeps the passes apart, and the loop ends with the collection unblocked for later
    // tests.
    for (bool pooled : {false, true}) {
        ImageCollection::drop();
        ImageCollection::blockCollection(!pooled);
        const KBrush readTexture = readBack<KBrush>(streamBody(textured));
        EXPECT_EQ(readTexture.type(), KBrush::TextureType) << pooled;
        EXPECT_EQ(readTexture.texture().toImage(), texturePixmap().toImage()) << pooled;
        const KBrush readImage = readBack<KBrush>(streamBody(imaged));
        EXPECT_EQ(readImage.type(), KBrush::TextureImageType) << pooled;
        EXPECT_EQ(readImage.textureImage(), imaged.textureImage()) << pooled;
    }
    ImageCollection::drop();
}

TEST(KBrushTest, GradientBrushesRoundTripWithTheirKind)
{
    KLinearGradient linear(0.1f, 0.2f, 0.9f, 1.0f);
    KRadialGradient radial(0.5f, 0.5f, 0.7f);
    KConicalGradient conical(0.5f, 0.25f, 90.0f);
    // The list type is spelled out because pointers to three different classes would not deduce to
    // one element type.
    for (KGradient *gradient : std::initializer_list<KGradient *>{&linear, &radial, &conical}) {
        gradient->setColorAt(0, KColor(1));
        gradient->setColorAt(1, KColor(QColor(Qt::white)));
        KBrush brush;
        brush.setKGradient(gradient);
        const QByteArray bytes = streamBody(brush);
        // The first byte is 2 for all three gradients: it gives the kind of brush, not the kind of
        // gradient, which is checked after reading through type().
        EXPECT_EQ(bytes.at(0), 2);
        const KBrush read = readBack<KBrush>(bytes);
        ASSERT_NE(read.gradient(), nullptr);
        EXPECT_EQ(read.gradient()->type(), gradient->type());
        EXPECT_EQ(*read.gradient(), *gradient);
        EXPECT_EQ(read.gradient()->getDescriptionStringType1(), gradient->getDescriptionStringType1());
    }
}

TEST(KBrushTest, GradientBrushWithoutGradientReadsBackWithoutOne)
{
    // A hand-made record of gradient kind with the value 7 after the Qt brush. It must give a null
    // gradient and leave the stream Ok, so callers have to test gradient() for null even when
    // type() says GradientType.
    QByteArray bytes = hex("02") + hex("00") + qtForm(QBrush()) + hex("00000007") + hex("01");
    QDataStream::Status status = QDataStream::Ok;
    const KBrush read = readBack<KBrush>(bytes, &status);
    EXPECT_EQ(read.type(), KBrush::GradientType);
    EXPECT_EQ(read.gradient(), nullptr);
    EXPECT_EQ(status, QDataStream::Ok);

    KBrush empty;
    // A null pointer is accepted too. Its record ends in the four-byte value 3 and reads back
    // without a gradient.
    empty.setKGradient(nullptr);
    const QByteArray written = streamBody(empty);
    EXPECT_TRUE(written.endsWith(hex("00000003")));
    EXPECT_EQ(readBack<KBrush>(written).gradient(), nullptr);
}

TEST(KPenTest, PenIsItsQtPartThenItsBrush)
{
    KBrush brush;
    brush.setKColor(KColor(2).darker(120));
    KPen pen;
    // Qt 4.8 forms carry no "default width" flag: give the pen its width.
    const QPen qtPart(QBrush(Qt::black), 2, Qt::DashLine);
    pen.setQPen(qtPart);
    pen.setKBrush(brush);

    // On a KDataStream the Qt pen is written with its brush cleared, and the brush follows on its
    // own. The expected bytes are therefore three pieces: bare pen, Qt brush, theme brush.
    QPen withoutBrush = qtPart;
    withoutBrush.setBrush(QBrush());
    EXPECT_EQ(streamBody(pen), qtForm(withoutBrush, qtPart.brush()) + streamBody(brush));

    const KPen read = readBack<KPen>(streamBody(pen));
    EXPECT_EQ(read.pen().style(), Qt::DashLine);
    EXPECT_EQ(read.brush(), brush);
    EXPECT_EQ(read, pen);

    // The copy shares its data with pen until setQPen() detaches it, so pen must still show the
    // dash line afterwards.
    KPen other = pen;
    other.setQPen(QPen(Qt::DotLine));
    EXPECT_NE(other, pen);
    EXPECT_EQ(pen.pen().style(), Qt::DashLine);
}

// A pen record with a Qt gradient in its pen part and a theme gradient in
// its brush: damage the stop count of the Qt gradient (2 becomes 0x7f000002),
// then every byte in turn. The record fails and reads as the default pen;
// nothing crashes (the test runs under ASan too).
TEST(KPenTest, DamagedRecordReadsAsTheDefaultPen)
{
    QLinearGradient qtGradient(0, 0, 1, 1);
    qtGradient.setColorAt(0, Qt::red);
    qtGradient.setColorAt(1, Qt::blue);
    KLinearGradient gradient(0.1f, 0.2f, 0.9f, 1.0f);
    gradient.setColorAt(0, KColor(1));
    gradient.setColorAt(1, KColor(QColor(Qt::white)));
    KBrush brush;
    brush.setKGradient(&gradient);
    KPen pen;
    pen.setQPen(QPen(QBrush(qtGradient), 2, Qt::DashDotLine));
    pen.setKBrush(brush);
    const QByteArray body = streamBody(pen);
    // The undamaged record must read back in full first. If it failed by itself, it would give the
    // default pen and the damage checks below would pass without testing anything.
    const KPen back = readBack<KPen>(body);
    ASSERT_EQ(back.pen(), pen.pen());
    ASSERT_NE(back.brush().gradient(), nullptr);
    ASSERT_EQ(*back.brush().gradient(), gradient);

    // The pen part without its brush, then the Qt brush: style, colour, four ints.
    const QByteArray stopCount = hex("00000002");
    // The search starts a default pen's length into the record, so that equal bytes near its front
    // are not taken for the stop count. indexOf() gives -1 if nothing matches, which the next
    // check catches.
    const int stopCountAt = body.indexOf(stopCount, qtForm(QPen()).size());
    ASSERT_GT(stopCountAt, 0);
    QByteArray hugeCount = body;
    hugeCount.replace(stopCountAt, stopCount.size(), hex("7f000002"));
    QDataStream::Status status = QDataStream::Ok;
    EXPECT_EQ(readBack<KPen>(hugeCount, &status), KPen());
    EXPECT_EQ(status, QDataStream::ReadCorruptData);

    for (int position = 0; position < body.size(); ++position) {
        // Flipping the lowest bit changes the byte even where it already equals one of the fixed
        // values. Some damage, such as another colour channel value, still makes a readable
        // record, so the default pen is demanded only when the status reports a failure.
        for (char value : {char(0x00), char(0xff), char(0x7f), char(body.at(position) ^ 0x01)}) {
            QByteArray damaged = body;
            damaged[position] = value;
            const KPen read = readBack<KPen>(damaged, &status);
            if (status != QDataStream::Ok) {
                EXPECT_EQ(read, KPen()) << position;
            }
        }
    }
}

} // namespace
