#ifndef RECIPEVALUEENTRY_H
#define RECIPEVALUEENTRY_H

#include <QString>
#include <QVariant>

// A recipe value as the recipe dialogs show and take it.
namespace RecipeValueEntry {

// The stored bytes as a value of the tag bound to the field, as text.
QString displayText(int boundTag, const QVariant &stored);

// Opens the keypad for a field of a recipe. It writes through the field's
// recipe tag without telling the screens (the dialog's Cancel may take the
// value back), within the limits of the bound tag: an entry outside them
// is refused.
void requestKeypad(int recipeTag, int recipe, int boundTag);

} // namespace RecipeValueEntry

#endif // RECIPEVALUEENTRY_H
