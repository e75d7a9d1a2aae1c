#include "bordertype.h"
#include "customtype.h"
#include "style.h"

#include <QMetaEnum>
#include <QVariant>

#include <gtest/gtest.h>

TEST(CustomTypeTest, ComparesIdAndText)
{
    CustomType a;
    CustomType b;
    EXPECT_EQ(a.getId(), 0);
    EXPECT_FALSE(a.getText().isNull());
    EXPECT_TRUE(a.getText().isEmpty());
    EXPECT_EQ(a, b);

    a.setText(QStringLiteral("Pump"));
    b.setText(QStringLiteral("Pump"));
    b.setId(3);
    EXPECT_NE(a, b);
    a.setId(3);
    EXPECT_EQ(a, b);
}

TEST(BorderTypeTest, PublishesItsKindsInOrder)
{
    BorderType border;
    EXPECT_EQ(border.getBorderInfo(), BorderType::NoBorder);
    border.setBorderInfo(BorderType::Round);
    EXPECT_EQ(border.getBorderInfo(), 5);

    const QMetaObject &meta = BorderType::staticMetaObject;
    ASSERT_EQ(meta.enumeratorCount(), 1);
    const QMetaEnum info = meta.enumerator(0);
    EXPECT_STREQ(info.name(), "BorderInfo");
    EXPECT_FALSE(info.isFlag());
    const QStringList expected{"NoBorder", "RaisedBase", "Outlined_1", "Outlined_2", "Invisible", "Round"};
    ASSERT_EQ(info.keyCount(), expected.size());
    for (int i = 0; i < info.keyCount(); ++i) {
        EXPECT_EQ(QLatin1String(info.key(i)), expected.at(i));
        EXPECT_EQ(info.value(i), i);
    }
    EXPECT_EQ(BorderType::getEnumStringList(QStringLiteral("BorderInfo")), expected);
    EXPECT_TRUE(BorderType::getEnumStringList(QStringLiteral("borderinfo")).isEmpty());
}

TEST(BorderTypeTest, KeyTextsFallBackToOutlined)
{
    const struct { const char *text; BorderType::BorderInfo info; } cases[] = {
        {"NoBorder", BorderType::NoBorder},   {"RaisedBase", BorderType::RaisedBase},
        {"Outlined_2", BorderType::Outlined_2}, {"Round", BorderType::Round},
        {"", BorderType::Outlined_1},         {"round", BorderType::Outlined_1},
        {"Square", BorderType::Outlined_1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BorderType::toBorderInfo(QString::fromLatin1(c.text)), c.info) << c.text;
}

TEST(StyleTest, DefaultsAndGradientText)
{
    Style style;
    EXPECT_EQ(style.getBorderColor(), QColor(0, 0, 0, 255));
    EXPECT_EQ(style.getTextColor(), QColor(0, 0, 0, 255));
    EXPECT_EQ(style.getBackgroundColor(), QColor(255, 255, 255, 255));
    EXPECT_FALSE(style.isGradient());
    EXPECT_FALSE(style.isInherit());
    EXPECT_TRUE(style.getGradient().isEmpty());
    EXPECT_TRUE(style.getInherit().isNull());
    EXPECT_EQ(style, Style());

    style.setGradient(QStringLiteral("red,,blue"));
    EXPECT_EQ(style.getGradient(), QStringLiteral("red,,blue"));
    EXPECT_FALSE(style.isGradient());
}

TEST(StyleTest, InheritNameSetsTheBackground)
{
    Style style;
    style.setInherit(QStringLiteral("#ff0000"));
    EXPECT_EQ(style.getInherit(), QStringLiteral("#ff0000"));
    EXPECT_EQ(style.getBackgroundColor(), QColor(Qt::red));
    style.setInherit(QStringLiteral("nocolour"));
    EXPECT_FALSE(style.getBackgroundColor().isValid());
    EXPECT_FALSE(style.isInherit());
}

TEST(StyleTest, EqualityFollowsTheFlags)
{
    auto make = [](bool inherit, bool gradient, const QString &name, QColor background) {
        Style s;
        s.setIsInherit(inherit);
        s.setIsGradient(gradient);
        s.setInherit(name);
        s.setGradient(name);
        s.setBackgroundColor(background);
        return s;
    };
    const QString a = QStringLiteral("#00ff00");
    const QString b = QStringLiteral("#0000ff");
    const struct { Style left; Style right; bool equal; const char *why; } cases[] = {
        {make(true, false, a, Qt::red), make(true, false, a, Qt::blue), true, "inherit: background ignored"},
        {make(true, false, a, Qt::red), make(true, false, b, Qt::red), false, "inherit: names differ"},
        {make(true, false, a, Qt::red), make(false, false, a, Qt::red), false, "inherit against plain"},
        {make(false, true, a, Qt::red), make(false, true, a, Qt::blue), true, "gradient: background ignored"},
        {make(false, true, a, Qt::red), make(false, true, b, Qt::red), false, "gradient: lists differ"},
        {make(false, true, a, Qt::red), make(false, false, a, Qt::red), false, "gradient against plain"},
        {make(false, false, a, Qt::red), make(false, false, b, Qt::red), true, "plain: names ignored"},
        {make(false, false, a, Qt::red), make(false, false, a, Qt::blue), false, "plain: background differs"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.why;
        EXPECT_EQ(c.left != c.right, !c.equal) << c.why;
    }

    Style textDiffers = make(true, false, a, Qt::red);
    textDiffers.setTextColor(Qt::yellow);
    EXPECT_NE(textDiffers, make(true, false, a, Qt::red));
}

TEST(ValueTypesTest, TravelInAVariant)
{
    Style style;
    style.setTextColor(Qt::green);
    const QVariant value = QVariant::fromValue(style);
    EXPECT_STREQ(value.typeName(), "Style");
    EXPECT_EQ(value.value<Style>(), style);
    EXPECT_STREQ(QVariant::fromValue(CustomType()).typeName(), "CustomType");
    EXPECT_STREQ(QVariant::fromValue(BorderType()).typeName(), "BorderType");
}
