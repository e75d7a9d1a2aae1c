/*
 * Shortens a Lua error to chunk name, line and reason. Quotes count only before the first colon,
 * so quoted words in the reason aren't taken for the name.
 */
#include "macroerrortext.h"

QByteArray macroErrorText(const QString &message)
{
    const int colon = message.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return QByteArray();
    const int open = message.left(colon).indexOf(QLatin1Char('"'));
    const int close = open < 1 ? -1 : message.left(colon).indexOf(QLatin1Char('"'), open + 1);
    if (close < 0 || close == open + 1)
        return QByteArray();
    return (message.mid(open + 1, close - open - 1) + message.mid(colon)).toLatin1();
}
