/*
 * Lists enumeration keys from a meta-object and finds a key's position in that list, which equals
 * its value only when the values count up from 0.
 */
#include "metaenumkeys.h"

#include <QMetaEnum>

QStringList metaEnumKeys(const QMetaObject &meta, const QString &enumName)
{
    QStringList keys;
    // enumeratorCount() includes inherited enumerations; starting at the offset leaves them out.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = meta.enumerator(i);
        if (QLatin1String(enumerator.name()) != enumName)
            continue;
        for (int k = 0; k < enumerator.keyCount(); ++k) {
            const QString key = QLatin1String(enumerator.key(k));
            if (!key.isEmpty())
                keys.append(key);
        }
    }
    return keys;
}

int metaEnumPosition(const QMetaObject &meta, const QString &enumName, const QString &key, int fallback)
{
    const int position = metaEnumKeys(meta, enumName).indexOf(key);
    return position < 0 ? fallback : position;
}
