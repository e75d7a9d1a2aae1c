#include "checkschemamodel.h"

#include "tableschema.h"

CheckSchemaModel::CheckSchemaModel(TableSchema *schema, QObject *parent)
    : QAbstractTableModel(parent)
    , m_schema(schema)
{
}

int CheckSchemaModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_schema->count();
}

int CheckSchemaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CheckSchemaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::CheckStateRole && index.column() == CheckColumn)
        return m_schema->isShow(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole && index.column() == NameColumn)
        return m_schema->nameAtIndex(index.row());
    return QVariant();
}

bool CheckSchemaModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && index.column() == CheckColumn)
        m_schema->setShow(value.toInt() == Qt::Checked, index.row());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CheckSchemaModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.column() == CheckColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant CheckSchemaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == NameColumn)
        return tr("Column");
    return QVariant();
}
