#ifndef TAGCACHETABLE_H
#define TAGCACHETABLE_H

#include <QHash>
#include <QList>
#include <QString>

// One row of the tag table as the runtime needs it. The cache keeps no scan
// time: every cached tag is read cyclically.
struct TagCacheDataItem
{
    int connectorId = 0;
    int access = 0;
    QString address;
    int dataType = 0;
    int scale = 0;
    QString name;
};

// The in-memory copy of the tag table, by tag id. Filled once at start-up,
// read afterwards; lookups of an id it lacks answer an empty item.
class TagCacheTable
{
public:
    void clear() { m_items.clear(); }
    void insert(int id, const TagCacheDataItem &item) { m_items.insert(id, item); }
    bool contains(int id) const { return m_items.contains(id); }
    TagCacheDataItem value(int id) const { return m_items.value(id); }
    QList<int> ids() const { return m_items.keys(); }

private:
    QHash<int, TagCacheDataItem> m_items;
};

#endif // TAGCACHETABLE_H
