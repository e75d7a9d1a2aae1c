/*
 * Splits a rich text by position: "%!~*bold~Hi~" has version 1 ("*" is code 42), the format part
 * "bold" and the raw text "Hi~".
 */
#include "richstring.h"

const QString RichString::m_header = QStringLiteral("%!~");

namespace {

constexpr int VersionPosition = 3;
constexpr int FormatPosition = 4;

} // namespace

bool RichString::isRichString(QString &text)
{
    return text.startsWith(m_header) && text.endsWith(QLatin1Char('~'));
}

int RichString::richStringVersion(QString &text)
{
    if (!isRichString(text))
        return -1;
    // The bare header "%!~" already counts as a rich string, with only three characters, so
    // position 3 may not exist; the code is then 0 and the version -41.
    const int code = text.size() > VersionPosition ? text.at(VersionPosition).toLatin1() : 0;
    return qint8(code - 41);
}

QString RichString::rawString(QString text)
{
    if (!isRichString(text))
        return text;
    const int separator = text.indexOf(QLatin1Char('~'), FormatPosition);
    return separator < 0 ? text.mid(FormatPosition) : text.mid(separator + 1);
}

QString RichString::format(QString text)
{
    if (!isRichString(text))
        return QString();
    const int separator = text.indexOf(QLatin1Char('~'), FormatPosition);
    return separator < 0 ? text.mid(FormatPosition) : text.mid(FormatPosition, separator - FormatPosition);
}
