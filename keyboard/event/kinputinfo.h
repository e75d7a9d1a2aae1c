#ifndef KINPUTINFO_H
#define KINPUTINFO_H

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>

// The input information of a keyboard request: the names of its keys and
// how the keyboard reads them. A missing key reads as an invalid value; the
// readers give what that means for each key.
namespace KInputInfo {

using Info = QMap<QString, QVariant>;

inline constexpr char TagId[] = "tagID";
inline constexpr char RecipeId[] = "rcpID";
inline constexpr char RecipeFunction[] = "rcpFunc";
inline constexpr char RecipeTextCase[] = "RecipeSpecialCaseForInputText";
inline constexpr char RecipeInputLength[] = "RecipeInputLength";
inline constexpr char TagScale[] = "TagScale";
inline constexpr char TagOffset[] = "TagOffset";
inline constexpr char NumType[] = "numType";
inline constexpr char MinValue[] = "minValue";
inline constexpr char MaxValue[] = "maxValue";
inline constexpr char BaseSystemKey[] = "BaseSystem";
inline constexpr char FloatPlaces[] = "FltPos";
inline constexpr char NotifyTag[] = "NotifyTag";
inline constexpr char KeyboardName[] = "keyboardName";
inline constexpr char KeyboardColorName[] = "keyboardColorName";
inline constexpr char KeyboardColorIndex[] = "keyboardColorIndex";
inline constexpr char UseStarChar[] = "useStarChar";
inline constexpr char TextMode[] = "TextMode";
inline constexpr char OriginalText[] = "originalText";
// Written by the keyboard: the text confirmed for a text request.
inline constexpr char InputText[] = "inpuText";

enum class BaseSystem { Decimal, Hex, Oct, Bcd };

// Number types of "numType".
enum NumberType { SignedInt = 0, UnsignedInt = 1, Float = 2, Double = 3, DigitString = 4 };

// The tag to show and write; tag 0 when absent.
int tagId(const Info &info);
// The recipe of a recipe tag's field: -1 when absent; a value that is not a
// number gives -1 when the value is read and 0 when it is written.
int recipeIdForRead(const Info &info);
int recipeIdForWrite(const Info &info);
// A recipe value table write that leaves the value observers alone.
bool skipsObserverUpdate(const Info &info);
// The byte length of a recipe text field: 1 for the character limit and
// the read when absent, 0 for the write.
int recipeInputLengthForRead(const Info &info);
int recipeInputLengthForWrite(const Info &info);
// Scale and offset apply only when "TagScale", "TagOffset" and "numType"
// are all given.
bool hasScaling(const Info &info);
// "Hex", "Oct" and "Bcd" exactly, else decimal.
BaseSystem baseSystem(const Info &info);
BaseSystem baseSystemNamed(const QString &name);
// "keyboardName" "Numeric": the digit-string keypad instead of the
// character keyboard.
bool wantsDigitStringKeypad(const Info &info);
// The keyboard's base colour by name; invalid when none is given.
QColor keyboardColor(const Info &info);
// The theme's colour index when no colour name is given: 5 when absent or
// not a number.
int keyboardColorIndex(const Info &info);
// A text request for a password ("TextMode" exactly "Password").
bool isPasswordText(const Info &info);

} // namespace KInputInfo

#endif // KINPUTINFO_H
