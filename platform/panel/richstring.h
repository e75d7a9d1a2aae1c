#ifndef RICHSTRING_H
#define RICHSTRING_H

#include <QString>

// Texts that carry a format part ahead of their plain text: the header
// "%!~", a version character (its code minus 41), the format part up to
// the next "~", then the raw text, which ends with "~".
class RichString
{
public:
    static const QString m_header;

    static bool isRichString(QString &text);
    // -1 for a text that is not a rich string.
    static int richStringVersion(QString &text);
    // The raw part, closing "~" included; the text itself when it is not a
    // rich string.
    static QString rawString(QString text);
    // The format part; empty when the text is not a rich string.
    static QString format(QString text);
};

#endif // RICHSTRING_H
