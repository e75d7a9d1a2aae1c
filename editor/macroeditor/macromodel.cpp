/*
 * Turns an indented text into a tree of MacroTreeItem rows and serves it to Qt's views. An index
 * carries its row's item as internal pointer, and itemOf turns it back into that item, with the
 * invalid index standing for the hidden root. The lookups and edits go through itemOf, so an item
 * must stay alive as long as an index to it is in use. Edits pass the optional rename check first
 * and are then announced to the views.
 */
#include "macromodel.h"
#include "macrotreeitem.h"

#include <QStack>

MacroModel::MacroModel(const QString &data, QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootItem(std::make_unique<MacroTreeItem>(QVector<QVariant>{tr("Tittle")}))
{
    setupModelData(data);
}

// Defined here, where MacroTreeItem is a complete type, because the unique_ptr needs that to
// delete the root and with it the whole tree.
MacroModel::~MacroModel() = default;

void MacroModel::setupModelData(const QString &data)
{
    // The two stacks move together: the top of parents receives the next row, and the top of
    // indentations is the indent of that parent's children. For lines indented 0, 2, 2, 0, the
    // second and third become children of the first, and the fourth pops back to the root.
    QStack<MacroTreeItem *> parents;
    QStack<int> indentations;
    parents.push(m_rootItem.get());
    indentations.push(0);
    for (const QString &line : data.split(QLatin1Char('\n'))) {
        int indentation = 0;
        while (indentation < line.size() && line.at(indentation) == QLatin1Char(' '))
            ++indentation;
        const QString text = line.mid(indentation).trimmed();
        if (text.isEmpty())
            continue;
        const QStringList columns = text.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (indentation > indentations.top()) {
            MacroTreeItem *top = parents.top();
            // The last row added at this level becomes the parent. An indented first line finds no
            // such row and stays directly under the root.
            if (top->childCount() > 0) {
                parents.push(top->child(top->childCount() - 1));
                indentations.push(indentation);
            }
        } else {
            // The bottom entry is 0 and an indentation is never negative, so the root is never
            // popped. An indent between two levels falls back to the outer one: after 0 and 4, a
            // line at 2 is a child of the root.
            while (indentation < indentations.top()) {
                parents.pop();
                indentations.pop();
            }
        }
        QVector<QVariant> itemData;
        for (const QString &column : columns)
            itemData << column;
        auto *item = new MacroTreeItem(itemData);
        // A line without these columns makes a plain row without description.
        item->setCustom(columns.value(1) == QLatin1String("true"));
        // Replaces the item's default description, with an empty one if there is no third column.
        item->setDescription(columns.value(2));
        parents.top()->appendChild(item);
    }
}

MacroTreeItem *MacroModel::itemOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<MacroTreeItem *>(index.internalPointer()) : m_rootItem.get();
}

bool MacroModel::isCustom(const QModelIndex &index) const
{
    // The validity test matters because itemOf would give the root here, and the root, like any
    // new item, counts as custom.
    return index.isValid() && itemOf(index)->isCustom();
}

QString MacroModel::description(const QModelIndex &index) const
{
    return index.isValid() ? itemOf(index)->description() : QString();
}

QModelIndex MacroModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    MacroTreeItem *child = itemOf(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex MacroModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    MacroTreeItem *parentItem = itemOf(index)->parent();
    // Top-level rows report an invalid parent, since the root has no index of its own.
    if (!parentItem || parentItem == m_rootItem.get())
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int MacroModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as is usual for Qt tree models.
    if (parent.column() > 0)
        return 0;
    return itemOf(parent)->childCount();
}

int MacroModel::columnCount(const QModelIndex &parent) const
{
    return itemOf(parent)->columnCount();
}

QVariant MacroModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return itemOf(index)->data(index.column());
}

bool MacroModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    MacroTreeItem *item = itemOf(index);
    const QString oldName = item->data(0).toString();
    // The check runs before anything is changed, so a refusal needs no undoing. It is skipped for
    // a row without a name, such as one just inserted, and when the name stays the same.
    if (index.column() == 0 && !oldName.isEmpty() && value.toString() != oldName && m_renameCheck
        && !m_renameCheck(oldName, value.toString()))
        return false;
    const bool set = item->setData(index.column(), value);
    item->setCustom(true);
    if (set)
        emit dataChanged(index, index);
    return set;
}

QVariant MacroModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_rootItem->data(section);
    return QVariant();
}

bool MacroModel::insertRows(int position, int rows, const QModelIndex &parent)
{
    MacroTreeItem *parentItem = itemOf(parent);
    // Announcing rows that then do not come would leave the views behind.
    if (rows < 1 || position < 0 || position > parentItem->childCount())
        return false;
    // The range is inclusive: 3 rows at position 2 are announced as 2 to 4. The tree may change
    // only between the begin and end calls.
    beginInsertRows(parent, position, position + rows - 1);
    const bool inserted = parentItem->insertChildren(position, rows, m_rootItem->columnCount());
    endInsertRows();
    return inserted;
}

bool MacroModel::removeRows(int position, int rows, const QModelIndex &parent)
{
    MacroTreeItem *parentItem = itemOf(parent);
    if (rows < 1 || position < 0 || position + rows > parentItem->childCount())
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    const bool removed = parentItem->removeChildren(position, rows);
    endRemoveRows();
    return removed;
}

Qt::ItemFlags MacroModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return itemOf(index)->isCustom() ? flags | Qt::ItemIsEditable : flags;
}
