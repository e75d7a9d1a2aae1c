#ifndef RECIPETEXT_H
#define RECIPETEXT_H

#include "i18nstringlite.h"

#include <QByteArray>

// A group, field or recipe name in every language as the editing tables
// store it: the versioned project stream of one I18nStringLite.
namespace RecipeText {

// Bytes that cannot be read give an empty text.
I18nStringLite read(const QByteArray &bytes);
QByteArray write(const I18nStringLite &text);

} // namespace RecipeText

#endif // RECIPETEXT_H
