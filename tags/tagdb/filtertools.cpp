#include "filtertools.h"

#include <QRegExp>

QString FilterTools::makefuzzypattern(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString escaped = QRegExp::escape(text);
    QString pattern = QStringLiteral(".*");
    for (const QChar c : escaped) {
        pattern += c;
        // An escaping backslash stays joined to the character it escapes.
        if (c != QLatin1Char('\\'))
            pattern += QStringLiteral(".*");
    }
    return pattern;
}
