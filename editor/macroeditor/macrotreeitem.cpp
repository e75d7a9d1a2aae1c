/*
 * Stores the rows of the macro tree, where a parent owns its children and a child points back to
 * its parent. Deleting an item therefore deletes everything below it.
 */
#include "macrotreeitem.h"

MacroTreeItem::MacroTreeItem(const QVector<QVariant> &data, MacroTreeItem *parent)
    : m_itemData(data)
    , m_parentItem(parent)
    , m_description(tr("User Defined"))
{
}

MacroTreeItem::~MacroTreeItem()
{
    qDeleteAll(m_childItems);
}

MacroTreeItem *MacroTreeItem::child(int row) const
{
    return m_childItems.value(row);
}

bool MacroTreeItem::setData(int column, const QVariant &value)
{
    if (column < 0 || column >= m_itemData.size())
        return false;
    m_itemData[column] = value;
    return true;
}

int MacroTreeItem::row() const
{
    // Searched for on each call instead of being stored, so inserting or removing siblings needs
    // no renumbering. The cast is there only because the list holds non-const pointers.
    return m_parentItem ? m_parentItem->m_childItems.indexOf(const_cast<MacroTreeItem *>(this)) : 0;
}

void MacroTreeItem::appendChild(MacroTreeItem *child)
{
    child->m_parentItem = this;
    m_childItems.append(child);
}

bool MacroTreeItem::insertChildren(int position, int count, int columns)
{
    if (position < 0 || position > m_childItems.size())
        return false;
    for (int i = 0; i < count; ++i)
        m_childItems.insert(position, new MacroTreeItem(QVector<QVariant>(columns), this));
    return true;
}

bool MacroTreeItem::removeChildren(int position, int count)
{
    if (position < 0 || count < 0 || position + count > m_childItems.size())
        return false;
    // The position stays the same since the list closes up after each removal: 2 rows at 1 removes
    // the former rows 1 and 2.
    for (int i = 0; i < count; ++i)
        delete m_childItems.takeAt(position);
    return true;
}
