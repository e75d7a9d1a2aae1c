// How the keyboard reads a request's input information.

#include "kinputinfo.h"

#include <gtest/gtest.h>

namespace {

using KInputInfo::Info;

// Lets a test write a request inline from plain literals; the keys are read as Latin-1.
Info info(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    Info result;
    for (const auto &entry : entries)
        result.insert(QLatin1String(entry.first), entry.second);
    return result;
}

// Pins the answers for an empty request. Changing a default here changes what a request that
// leaves the key out gets.
TEST(KInputInfo, MissingKeysMeanWhatTheKeyboardAssumes)
{
    const Info none;
    EXPECT_EQ(KInputInfo::tagId(none), 0);
    // A missing recipe id is -1 in both directions, which keeps it apart from id 0.
    EXPECT_EQ(KInputInfo::recipeIdForRead(none), -1);
    EXPECT_EQ(KInputInfo::recipeIdForWrite(none), -1);
    // The default length depends on the direction: 1 for a read, 0 for a write.
    EXPECT_EQ(KInputInfo::recipeInputLengthForRead(none), 1);
    EXPECT_EQ(KInputInfo::recipeInputLengthForWrite(none), 0);
    // A missing index falls back to 5, while a missing colour name gives an invalid QColor, which
    // isValid() tells from a real one.
    EXPECT_EQ(KInputInfo::keyboardColorIndex(none), 5);
    EXPECT_FALSE(KInputInfo::keyboardColor(none).isValid());
    EXPECT_EQ(KInputInfo::baseSystem(none), KInputInfo::BaseSystem::Decimal);
    EXPECT_FALSE(KInputInfo::hasScaling(none));
    EXPECT_FALSE(KInputInfo::isPasswordText(none));
    EXPECT_FALSE(KInputInfo::skipsObserverUpdate(none));
    EXPECT_FALSE(KInputInfo::wantsDigitStringKeypad(none));
}

// The two directions agree on the number 7 but part on text: "seven" is -1, no recipe, for a read
// and 0 for a write.
TEST(KInputInfo, ARecipeIdThatIsNoNumberReadsAndWritesDifferently)
{
    const Info text = info({{"rcpID", QStringLiteral("seven")}});
    EXPECT_EQ(KInputInfo::recipeIdForRead(text), -1);
    EXPECT_EQ(KInputInfo::recipeIdForWrite(text), 0);
    const Info number = info({{"rcpID", 7}});
    EXPECT_EQ(KInputInfo::recipeIdForRead(number), 7);
    EXPECT_EQ(KInputInfo::recipeIdForWrite(number), 7);
}

TEST(KInputInfo, OnlyTheExactWordsCount)
{
    // "Dec" expects the same result as an unknown word, so this table cannot tell the two apart.
    const struct
    {
        const char *base;
        KInputInfo::BaseSystem expected;
    } bases[] = {{"Hex", KInputInfo::BaseSystem::Hex},     {"hex", KInputInfo::BaseSystem::Decimal},
                 {"Oct", KInputInfo::BaseSystem::Oct},     {"Bcd", KInputInfo::BaseSystem::Bcd},
                 {"BCD", KInputInfo::BaseSystem::Decimal}, {"Dec", KInputInfo::BaseSystem::Decimal}};
    // The word is streamed because all the cases share one line, which alone would not say which
    // one failed.
    for (const auto &c : bases)
        EXPECT_EQ(KInputInfo::baseSystem(info({{"BaseSystem", QLatin1String(c.base)}})), c.expected) << c.base;

    EXPECT_TRUE(KInputInfo::isPasswordText(info({{"TextMode", QStringLiteral("Password")}})));
    EXPECT_FALSE(KInputInfo::isPasswordText(info({{"TextMode", QStringLiteral("password")}})));
    EXPECT_TRUE(KInputInfo::wantsDigitStringKeypad(info({{"keyboardName", QStringLiteral("Numeric")}})));
    EXPECT_FALSE(KInputInfo::skipsObserverUpdate(info({{"rcpFunc", QStringLiteral("rcpValueTableUpdate")}})))
        << "the mark needs a recipe";
    // The same rcpFunc as above now counts, because rcpID is there.
    EXPECT_TRUE(KInputInfo::skipsObserverUpdate(
        info({{"rcpID", 2}, {"rcpFunc", QStringLiteral("rcpValueTableUpdate")}})));
}

// numType counts by being present: its value 0 is enough to turn scaling on.
TEST(KInputInfo, ScalingNeedsScaleOffsetAndNumberType)
{
    EXPECT_FALSE(KInputInfo::hasScaling(info({{"TagScale", 2.0}, {"TagOffset", 1}})));
    EXPECT_TRUE(KInputInfo::hasScaling(info({{"TagScale", 2.0}, {"TagOffset", 1}, {"numType", 0}})));
}

TEST(KInputInfo, KeyboardColourByNameOrIndex)
{
    // A name may be "#rrggbb" or a named colour; steelblue is 70, 130, 180.
    EXPECT_EQ(KInputInfo::keyboardColor(info({{"keyboardColorName", QStringLiteral("#336699")}})), QColor(0x336699));
    EXPECT_EQ(KInputInfo::keyboardColor(info({{"keyboardColorName", QStringLiteral("steelblue")}})),
              QColor(70, 130, 180));
    EXPECT_EQ(KInputInfo::keyboardColorIndex(info({{"keyboardColorIndex", 3}})), 3);
    // Text that is no number falls back to 5 like a missing index, not to the 0 that a plain
    // toInt() gives.
    EXPECT_EQ(KInputInfo::keyboardColorIndex(info({{"keyboardColorIndex", QStringLiteral("blue")}})), 5);
}

} // namespace
