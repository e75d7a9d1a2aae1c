#ifndef RECIPECODE_H
#define RECIPECODE_H

#include <QList>
#include <QString>
#include <QStringList>

// Turns the recipes of a group into lines of code: each recipe gives one
// line of its fields' names each followed by its value. A field a recipe
// leaves empty takes its nearest earlier recipe's value; a recipe with
// every field empty gives no line, and a second such recipe in a row ends
// the code.
namespace RecipeCode {

// `values` holds fieldCount values for each recipe, recipe after recipe; a
// field past the end of `fieldNames` is written without a name.
QString lines(int fieldCount, const QStringList &fieldNames, const QList<QString> &values);

} // namespace RecipeCode

#endif // RECIPECODE_H
