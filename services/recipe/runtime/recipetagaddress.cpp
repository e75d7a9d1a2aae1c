/*
 * Turns the text of a recipe tag address into numbers by matching it against the patterns from the
 * global names. The two index methods share one capture helper and hand out its results only after
 * a complete match. The group position is cut from the text without a pattern, so it works for
 * both forms.
 */
#include "recipetagaddress.h"

#include <QRegExp>

namespace {

const QString Prefix = QStringLiteral("R>");

// Numbers too large for an int do not match.
bool captureNumbers(const QString &pattern, const QString &address, int count, int *numbers)
{
    QRegExp expression(pattern);
    if (expression.indexIn(address) < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // Numbers captured before a failing one stay in the array, so callers must not use it
        // after false.
        numbers[i] = expression.cap(i + 1).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool RecipeTagAddress::isRowForm(const QString &address)
{
    const QString rest = address.startsWith(Prefix) ? address.mid(Prefix.size()) : address;
    return rest.contains(Recipe_Row_Tag_Sysbol);
}

void RecipeTagAddress::recipeAddr2Indexs(const QString &address, int &groupPosition, int &field, bool &matched)
{
    int numbers[2];
    matched = captureNumbers(Recipe_Tag_Pattern, address, 2, numbers);
    if (!matched)
        return;
    groupPosition = numbers[0];
    field = numbers[1];
}

void RecipeTagAddress::recipeRowOffsetAddr2Indexs(const QString &address, int &groupPosition, int &row, int &field,
                                                  bool &matched)
{
    int numbers[3];
    matched = captureNumbers(Recipe_Row_Tag_Pattern, address, 3, numbers);
    if (!matched)
        return;
    groupPosition = numbers[0];
    row = numbers[2];
    // The address names the field before the row: "R>2_3I4" gives group position 2, field 3 and
    // row 4.
    field = numbers[1];
}

int RecipeTagAddress::groupPositionOf(const QString &address)
{
    QString rest = address;
    rest.remove(Prefix);
    bool ok = false;
    const int position = rest.section(QLatin1Char('_'), 0, 0).toInt(&ok);
    return ok ? position : -1;
}
