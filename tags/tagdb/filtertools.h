#ifndef FILTERTOOLS_H
#define FILTERTOOLS_H

#include <QString>

// Patterns for the search boxes that offer similar names while a name is typed.
class FilterTools
{
public:
    // A QRegExp pattern matching every text that holds the characters of
    // `text` in order, with anything between them ("ab" gives ".*a.*b.*").
    // Regular-expression characters of `text` match literally. Empty for
    // an empty text.
    static QString makefuzzypattern(const QString &text);
};

#endif // FILTERTOOLS_H
