#ifndef MACROTREEITEM_H
#define MACROTREEITEM_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// One row of the macro tree: its columns (column 0 the name shown), the
// rows below it, and whether it stands for a custom macro. New rows are
// custom until told otherwise.
class MacroTreeItem
{
    Q_DECLARE_TR_FUNCTIONS(MacroTreeItem)

public:
    explicit MacroTreeItem(const QVector<QVariant> &data, MacroTreeItem *parent = nullptr);
    ~MacroTreeItem();

    MacroTreeItem(const MacroTreeItem &) = delete;
    MacroTreeItem &operator=(const MacroTreeItem &) = delete;

    // Null when out of range.
    MacroTreeItem *child(int row) const;
    int childCount() const { return m_childItems.size(); }
    int columnCount() const { return m_itemData.size(); }
    // Invalid when out of range.
    QVariant data(int column) const { return m_itemData.value(column); }
    // False when out of range.
    bool setData(int column, const QVariant &value);
    MacroTreeItem *parent() const { return m_parentItem; }
    // Its index among its parent's children; 0 for the root.
    int row() const;
    // Takes ownership; the parent becomes this item.
    void appendChild(MacroTreeItem *child);
    // `count` rows of `columns` empty columns at `position`, 0 to childCount().
    bool insertChildren(int position, int count, int columns);
    // Deletes them; false when the range does not lie within the children.
    bool removeChildren(int position, int count);

    bool isCustom() const { return m_custom; }
    void setCustom(bool custom) { m_custom = custom; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

private:
    QList<MacroTreeItem *> m_childItems;
    QVector<QVariant> m_itemData;
    MacroTreeItem *m_parentItem;
    bool m_custom = true;
    QString m_description;
};

#endif // MACROTREEITEM_H
