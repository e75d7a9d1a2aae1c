#ifndef TABLEDELEGATE_H
#define TABLEDELEGATE_H

#include "tableschema.h"

#include <QStyledItemDelegate>

// Editors of a table viewer by column type: a "false"/"true" combo box
// for bool columns, a date-time edit for date-time columns, the default
// editors for the rest.
class TableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TableDelegate(const TableSchema &schema, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    TableSchema m_schema;
};

#endif // TABLEDELEGATE_H
