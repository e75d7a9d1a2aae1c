#include "jsontext.h"

namespace JsonText {

QByteArray string(const QString &text)
{
    QByteArray json;
    json.reserve(text.size() + 2);
    json += '"';
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        switch (unit) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (unit < 0x20 || unit > 0x7e)
                json += QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0')).toLatin1();
            else
                json += char(unit);
        }
    }
    json += '"';
    return json;
}

} // namespace JsonText
