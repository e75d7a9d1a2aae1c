/*
 * Walks the flat value list recipe by recipe and builds one line from each, looking back for the
 * values left out.
 */
#include "recipecode.h"

QString RecipeCode::lines(int fieldCount, const QStringList &fieldNames, const QList<QString> &values)
{
    if (fieldCount <= 0)
        return QString();
    // Whole division: values left over after the last full recipe are ignored.
    const int recipes = values.size() / fieldCount;
    auto valueAt = [&](int recipe, int field) { return values.at(recipe * fieldCount + field); };

    QString code;
    int emptyRecipesInRow = 0;
    for (int recipe = 0; recipe < recipes; ++recipe) {
        QString line;
        int emptyFields = 0;
        for (int field = 0; field < fieldCount; ++field) {
            QString value = valueAt(recipe, field);
            if (value.isEmpty()) {
                ++emptyFields;
                // The search goes back over empty recipes too, and finds nothing when no earlier
                // recipe filled the field.
                for (int earlier = recipe - 1; earlier >= 0 && value.isEmpty(); --earlier)
                    value = valueAt(earlier, field);
            }
            if (!value.isEmpty())
                line += fieldNames.value(field) + value;
        }
        // Counts the recipe's own blanks, since the line may already hold values taken from
        // earlier recipes.
        if (emptyFields == fieldCount) {
            if (++emptyRecipesInRow == 2)
                break;
            continue;
        }
        emptyRecipesInRow = 0;
        code += line + QLatin1Char('\n');
    }
    return code;
}
