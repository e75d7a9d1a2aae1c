/*
 * Checks the theme colour value: null, a fixed colour, a table index, or an index made lighter or
 * darker by a factor. One table ties the kind of a colour to its text, its style-sheet form and
 * its stream bytes, so these have to change together. Other tests cover how shading combines, when
 * a setter changes the kind, and that changing one colour leaves its copies alone.
 */
#include "kcolor.h"
#include "streamtesting.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

TEST(KColorTest, DefaultColourIsNull)
{
    const KColor color;
    EXPECT_EQ(color.getSpec(), KColor::NullType);
    EXPECT_TRUE(color.isNull());
    EXPECT_FALSE(color.isValid());
    EXPECT_EQ(streamBody(color), hex("04"));
    EXPECT_EQ(color.toString(), "[null]");
    EXPECT_EQ(color.getDescriptionStringType1(), "");
}

TEST(KColorTest, TextAndStreamFormsByKind)
{
    struct Case {
        KColor color;
        KColor::Spec spec;
        const char *text;
        const char *styleSheet;
        QByteArray bytes;
    };
    // The bytes are the kind, then the index in four bytes and, for a shade, the factor in four
    // more: 150 is 0x96 and 200 is 0xc8.
    const Case cases[] = {
        {KColor(QColor(255, 0, 0)), KColor::ComponentType, "#ff0000", "rgb(255,0,0)",
         hex("00") + qtForm(QColor(255, 0, 0))},
        {KColor(5), KColor::IndexType, "Index:5", "#kcolor_index(5)", hex("0100000005")},
        {KColor(5).lighter(150), KColor::LighterType, "Index:5 lighter:150", "#kcolor_index(5).lighter(150)",
         hex("020000000500000096")},
        {KColor(12).darker(200), KColor::DarkerType, "Index:12 darker:200", "#kcolor_index(12).darker(200)",
         hex("030000000c000000c8")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.color.getSpec(), c.spec);
        EXPECT_TRUE(c.color.isValid());
        EXPECT_EQ(c.color.toString(), c.text);
        EXPECT_EQ(c.color.getDescriptionStringType1(), c.styleSheet);
        EXPECT_EQ(streamBody(c.color).toHex(), c.bytes.toHex());
        EXPECT_EQ(readBack<KColor>(c.bytes), c.color);
    }
    // The fixed colour's bytes: the kind, then Qt's colour (RGB spec, 16-bit channels).
    EXPECT_EQ(streamBody(KColor(QColor(255, 0, 0))).toHex(), "0001ffffffff000000000000");
}

TEST(KColorTest, LighterAndDarkerAddFactors)
{
    // Factors add up with a sign, darker counting as negative. 150 + 20 gives 170; 150 - 200 gives
    // -50, held as darker with factor 50; lighter(80) from there gives 30 and turns the kind back
    // to lighter.
    const KColor lighter = KColor(5).lighter(150);
    EXPECT_EQ(lighter.getIndex(), 5);
    EXPECT_EQ(lighter.getFactor(), 150);
    EXPECT_EQ(lighter.lighter(20).getFactor(), 170);

    const KColor darker = lighter.darker(200);
    EXPECT_EQ(darker.getSpec(), KColor::DarkerType);
    EXPECT_EQ(darker.getFactor(), 50);
    EXPECT_EQ(darker.darker(10).getFactor(), 60);
    EXPECT_EQ(darker.lighter(80).getSpec(), KColor::LighterType);
    EXPECT_EQ(darker.lighter(80).getFactor(), 30);
    EXPECT_EQ(lighter.getFactor(), 150); // the receiver is unchanged

    const QColor base(100, 50, 20);
    // A fixed colour has no index to resolve later, so QColor shades it at once. A null colour
    // stays null.
    EXPECT_EQ(KColor(base).lighter(150).getColor(), base.lighter(150));
    EXPECT_EQ(KColor(base).darker(150).getColor(), base.darker(150));
    EXPECT_TRUE(KColor().lighter(150).isNull());
    EXPECT_TRUE(KColor().darker(150).isNull());
}

TEST(KColorTest, SettersChangeTheKindOnlyWhenTheValueChanges)
{
    // Each setter compares with its own stored value and not with the current kind, so an equal
    // value leaves the colour in the other kind.
    KColor fixed(QColor(Qt::red));
    fixed.setColor(0); // the stored index is already 0
    EXPECT_EQ(fixed.getSpec(), KColor::ComponentType);
    fixed.setColor(3);
    EXPECT_EQ(fixed.getSpec(), KColor::IndexType);

    KColor indexed(4);
    indexed.setColor(QColor(Qt::black)); // already the stored colour
    EXPECT_EQ(indexed.getSpec(), KColor::IndexType);
    indexed.setColor(QColor(Qt::blue));
    EXPECT_EQ(indexed.getSpec(), KColor::ComponentType);

    KColor shared(7);
    const KColor copy = shared;
    shared.setFactor(20);
    EXPECT_EQ(copy.getFactor(), 0);
    EXPECT_NE(copy, shared);
}

TEST(KColorTest, NamedQtColourIsAFixedColour)
{
    // Qt::red is an enum value and could also convert to an int; it must not end up as a table
    // index.
    EXPECT_EQ(KColor(Qt::red).getSpec(), KColor::ComponentType);
    EXPECT_EQ(KColor(Qt::red).getColor(), QColor(Qt::red));
}

TEST(KColorTest, KindNames)
{
    EXPECT_EQ(KColor::getSpecList(),
              (QStringList{"ComponentType", "IndexType", "LighterType", "DarkerType", "NullType"}));
    // Numbers follow the order of the list above, counted from 0. Numbers outside it and names
    // that do not match exactly, including case and scope, give NullType.
    EXPECT_EQ(KColor::toSpec(2), KColor::LighterType);
    EXPECT_EQ(KColor::toSpec(7), KColor::NullType);
    EXPECT_EQ(KColor::toSpec(-1), KColor::NullType);
    EXPECT_EQ(KColor::toSpec(QStringLiteral("DarkerType")), KColor::DarkerType);
    EXPECT_EQ(KColor::toSpec(QStringLiteral("darkertype")), KColor::NullType);
    EXPECT_EQ(KColor::toSpec(QStringLiteral("KColor::DarkerType")), KColor::NullType);
    EXPECT_TRUE(KColor::getInstance("IndexType").isNull());
}

TEST(KColorTest, UnknownKindReadsAloneAndLeavesTheRestOfTheStream)
{
    // Four bytes of version head, then kind 09 and a bool 01. An unknown kind takes no further
    // bytes, so the 01 is left for the bool. The colour starts as an index to show that the read
    // replaces its kind.
    QByteArray bytes = hex("0000005f0901");
    KDataStream stream(bytes);
    KColor color(3);
    bool next = false;
    stream >> color >> next;
    EXPECT_EQ(int(color.getSpec()), 9);
    EXPECT_FALSE(color.isValid());
    EXPECT_TRUE(next);
}

TEST(KColorTest, TravelsInAVariantUnderItsName)
{
    // The lookup by text works only if the type is registered under exactly this name.
    EXPECT_EQ(QMetaType::type("KColor"), qMetaTypeId<KColor>());
    const QVariant variant = QVariant::fromValue(KColor(8));
    EXPECT_EQ(variant.value<KColor>(), KColor(8));
}

} // namespace
