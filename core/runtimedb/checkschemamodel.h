#ifndef CHECKSCHEMAMODEL_H
#define CHECKSCHEMAMODEL_H

#include <QAbstractTableModel>

class TableSchema;

// The column chooser's list: a check box per column of a schema (column 0)
// beside its name (column 1). Ticks write straight into the schema.
class CheckSchemaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CheckSchemaModel(TableSchema *schema, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static constexpr int CheckColumn = 0;
    static constexpr int NameColumn = 1;

    TableSchema *m_schema;
};

#endif // CHECKSCHEMAMODEL_H
