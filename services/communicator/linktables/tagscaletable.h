#ifndef TAGSCALETABLE_H
#define TAGSCALETABLE_H

#include <QByteArray>
#include <QMap>
#include <QString>

class KDataStream;

// Integer scaling of one tag: value * factor + offset, at the width of dataType.
class TagScaleIntItem
{
public:
    qint32 factor = 1;
    qint32 offset = 0;
    qint32 dataType = 0;
};

// Compiled integer scaling parameters by key. The links only carry the
// table; whoever holds it may scale with it.
class TagScaleTable
{
public:
    void copy(const TagScaleTable &other) { m_items = other.m_items; }

    // The identity (factor 1, offset 0) is never stored.
    void addIntItem(const QString &key, int dataType, int factor, int offset);
    bool needScale(const QString &key) const;
    // The data scaled by the key's item, for integer types of 1, 2 and 4
    // bytes; data that no item of such a type covers comes back unchanged.
    QByteArray scale(const QString &key, const QByteArray &data) const;

    const QMap<QString, TagScaleIntItem> &items() const { return m_items; }

private:
    friend KDataStream &operator>>(KDataStream &stream, TagScaleTable &table);

    QMap<QString, TagScaleIntItem> m_items;
};

KDataStream &operator<<(KDataStream &stream, const TagScaleIntItem &item);
KDataStream &operator>>(KDataStream &stream, TagScaleIntItem &item);
// Entries in ascending key order.
KDataStream &operator<<(KDataStream &stream, const TagScaleTable &table);
// A stream that fails during the read leaves the table empty.
KDataStream &operator>>(KDataStream &stream, TagScaleTable &table);

#endif // TAGSCALETABLE_H
