/*
 * Reads the settings of a keyboard request from its map, each reader deciding what a missing or
 * unusable entry means. Contents are fetched through value(), where a missing key gives an invalid
 * variant that converts to 0 or an empty text. Readers that need another default test for the key
 * or for a successful conversion first.
 */
#include "kinputinfo.h"

namespace KInputInfo {

namespace {

QVariant value(const Info &info, const char *key)
{
    return info.value(QLatin1String(key));
}

// The number under `key`, or `fallback` when it is absent or no number.
int numberOr(const Info &info, const char *key, int fallback)
{
    bool ok = false;
    const int number = value(info, key).toInt(&ok);
    // Testing the conversion and not the result keeps a genuine 0: with a fallback of 5, "0" gives
    // 0 and "abc" gives 5.
    return ok ? number : fallback;
}

} // namespace

int tagId(const Info &info)
{
    return value(info, TagId).toInt();
}

int recipeIdForRead(const Info &info)
{
    return numberOr(info, RecipeId, -1);
}

int recipeIdForWrite(const Info &info)
{
    return info.contains(QLatin1String(RecipeId)) ? value(info, RecipeId).toInt() : -1;
}

bool skipsObserverUpdate(const Info &info)
{
    // Only the presence of the recipe id matters here, not its value.
    return info.contains(QLatin1String(RecipeId))
           && value(info, RecipeFunction).toString() == QLatin1String("rcpValueTableUpdate");
}

int recipeInputLengthForRead(const Info &info)
{
    // The 1 stands in for a missing key only; an entry that is no number gives 0.
    return info.contains(QLatin1String(RecipeInputLength)) ? value(info, RecipeInputLength).toInt() : 1;
}

int recipeInputLengthForWrite(const Info &info)
{
    return value(info, RecipeInputLength).toInt();
}

bool hasScaling(const Info &info)
{
    return info.contains(QLatin1String(TagScale)) && info.contains(QLatin1String(TagOffset))
           && info.contains(QLatin1String(NumType));
}

BaseSystem baseSystem(const Info &info)
{
    return baseSystemNamed(value(info, BaseSystemKey).toString());
}

BaseSystem baseSystemNamed(const QString &name)
{
    if (name == QLatin1String("Hex"))
        return BaseSystem::Hex;
    if (name == QLatin1String("Oct"))
        return BaseSystem::Oct;
    if (name == QLatin1String("Bcd"))
        return BaseSystem::Bcd;
    return BaseSystem::Decimal;
}

bool wantsDigitStringKeypad(const Info &info)
{
    return value(info, KeyboardName).toString() == QLatin1String("Numeric");
}

QColor keyboardColor(const Info &info)
{
    // Callers can test the result with isValid(); a name that Qt does not know gives an invalid
    // colour as well.
    if (!info.contains(QLatin1String(KeyboardColorName)))
        return QColor();
    QColor color;
    color.setNamedColor(value(info, KeyboardColorName).toString());
    return color;
}

int keyboardColorIndex(const Info &info)
{
    return numberOr(info, KeyboardColorIndex, 5);
}

bool isPasswordText(const Info &info)
{
    return value(info, TextMode).toString() == QLatin1String("Password");
}

} // namespace KInputInfo
