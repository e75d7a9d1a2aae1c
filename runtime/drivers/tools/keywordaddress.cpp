/*
 * Turns address text into a keyword position and index, and overwrites buffer bytes in place.
 */
#include "keywordaddress.h"

KeywordAddress findKeywordAddress(const QString &text, std::initializer_list<const char *> keywords)
{
    KeywordAddress address;
    int position = 0;
    for (const char *keyword : keywords) {
        const QLatin1String name(keyword);
        if (text.contains(name)) {
            address.keyword = position;
            // remove() edits in place, hence the copy; with keywords IN and OUT, "OUT 12" gives
            // keyword 1, index 12.
            address.index = QString(text).remove(name).trimmed().toInt();
            return address;
        }
        ++position;
    }
    return address;
}

bool replaceInBuffer(QByteArray &buffer, int offset, const QByteArray &bytes)
{
    // Subtracting keeps a huge offset from overflowing; oversized `bytes` make the limit negative,
    // refusing every offset.
    if (offset < 0 || offset > buffer.size() - bytes.size())
        return false;
    buffer.replace(offset, bytes.size(), bytes);
    return true;
}
