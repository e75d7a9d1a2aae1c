#ifndef METAENUMKEYS_H
#define METAENUMKEYS_H

#include <QMetaObject>
#include <QStringList>

// The non-empty keys of every enumeration named `enumName` that `meta`
// declares, in declaration and key order. Value types that store their
// enumerations as key texts share it.
QStringList metaEnumKeys(const QMetaObject &meta, const QString &enumName);

// The position of `key` in that key list, or `fallback` when it is not there.
int metaEnumPosition(const QMetaObject &meta, const QString &enumName, const QString &key, int fallback);

#endif // METAENUMKEYS_H
