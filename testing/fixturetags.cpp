/*
 * Finds tag ids by scanning the description's tag array, and gives the section writers a shared
 * way to report failure.
 */
#include "fixturetags.h"

#include <QJsonObject>

namespace FixtureTags {

int idOf(const QJsonValue &named, const QJsonArray &tags)
{
    for (const QJsonValue &value : tags) {
        const QJsonObject tag = value.toObject();
        // The first match wins, and ids are compared only when named is a number.
        if (tag.value("name").toString() == named.toString() || (named.isDouble() && tag.value("id") == named))
            return tag.value("id").toInt();
    }
    return -1;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace FixtureTags
