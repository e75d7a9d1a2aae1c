#ifndef CHECKABLESQLTABLEMODEL_H
#define CHECKABLESQLTABLEMODEL_H

#include "tableschema.h"

#include <QHash>
#include <QSqlTableModel>

// The SQL model of a table viewer: shows bool columns as "true"/"false"
// and can carry a check box in its first column.
class CheckableSqlTableModel : public QSqlTableModel
{
    Q_OBJECT

public:
    CheckableSqlTableModel(const TableSchema &schema, QSqlDatabase &db, QObject *parent = nullptr);

    // The model's own copy; the column chooser edits it.
    TableSchema *schema();

    void setEnableCheck(bool enable);
    bool isEnableCheck() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isCheckCell(const QModelIndex &index) const;

    TableSchema m_schema;
    int m_checkColumn = -1;
    // The SQL model keeps nothing under the user role: check states by row.
    QHash<int, int> m_checkStates;
};

#endif // CHECKABLESQLTABLEMODEL_H
