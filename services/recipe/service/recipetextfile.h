#ifndef RECIPETEXTFILE_H
#define RECIPETEXTFILE_H

#include <QString>

// What a recipe text file must be before its rows are read: UTF-16LE with
// a byte-order mark, a whole number of characters, of a size a panel can
// hold and without a line too long to be a row of recipe values.
namespace RecipeTextFile {

constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
constexpr int MaxLineCharacters = 64 * 1024;

// Empty when the file may be read; else why not, for the operator.
QString problemWith(const QString &path);

} // namespace RecipeTextFile

#endif // RECIPETEXTFILE_H
