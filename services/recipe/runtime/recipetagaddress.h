#ifndef RECIPETAGADDRESS_H
#define RECIPETAGADDRESS_H

#include "kglobalnames.h"

#include <QString>

// The two name forms of recipe tags: "R>g_f" names field f of the current
// recipe of the group at position g, "R>g_fIr" field f of the recipe at
// row r counted from the group's row offset (Recipe_Tag_Pattern and
// Recipe_Row_Tag_Pattern of the global names). Numbers are taken from the
// first match anywhere in the text; what follows the match is ignored.
namespace RecipeTagAddress {

// In a written address: store the value but leave the screens as they are.
inline const QString NoUpdateObserverMark = QStringLiteral("#noUpdateObserver");

// The row form: an "I" after the leading "R>".
bool isRowForm(const QString &address);

// The flag is false, and the numbers untouched, when the text does not match.
void recipeAddr2Indexs(const QString &address, int &groupPosition, int &field, bool &matched);
void recipeRowOffsetAddr2Indexs(const QString &address, int &groupPosition, int &row, int &field, bool &matched);

// The group position of either form: the text before the first "_" once
// every "R>" is gone; -1 when that is no number.
int groupPositionOf(const QString &address);

} // namespace RecipeTagAddress

#endif // RECIPETAGADDRESS_H
