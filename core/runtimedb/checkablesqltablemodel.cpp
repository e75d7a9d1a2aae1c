#include "checkablesqltablemodel.h"

CheckableSqlTableModel::CheckableSqlTableModel(const TableSchema &schema, QSqlDatabase &db, QObject *parent)
    : QSqlTableModel(parent, db)
    , m_schema(schema)
{
}

TableSchema *CheckableSqlTableModel::schema()
{
    return &m_schema;
}

void CheckableSqlTableModel::setEnableCheck(bool enable)
{
    m_checkColumn = enable ? 0 : -1;
}

bool CheckableSqlTableModel::isEnableCheck() const
{
    return m_checkColumn >= 0;
}

bool CheckableSqlTableModel::isCheckCell(const QModelIndex &index) const
{
    return isEnableCheck() && index.column() == m_checkColumn;
}

Qt::ItemFlags CheckableSqlTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QSqlTableModel::flags(index);
    if (isCheckCell(index))
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant CheckableSqlTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::CheckStateRole && isCheckCell(index))
        return m_checkStates.value(index.row(), Qt::Unchecked) == Qt::Checked ? Qt::Checked : Qt::Unchecked;

    const QVariant value = QSqlTableModel::data(index, role);
    if (role == Qt::DisplayRole && m_schema.displayTypeAtIndex(index.column()) == DisplayBool)
        return value.toInt() != 0 ? QStringLiteral("true") : QStringLiteral("false");
    return value;
}

bool CheckableSqlTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && isCheckCell(index))
        m_checkStates.insert(index.row(), value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    emit dataChanged(index, index);
    return QSqlTableModel::setData(index, value, role);
}
