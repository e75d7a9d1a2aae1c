#ifndef MACROMODEL_H
#define MACROMODEL_H

#include <QAbstractItemModel>

#include <functional>
#include <memory>

class MacroTreeItem;

// The tree of the macro dialog, built from an indented text: one row per
// non-empty line, its columns separated by tabs (name, "true" for a custom
// macro, description), a line indented deeper than the one before it a
// child of that line's row. The header is the root's one column.
class MacroModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Asked before a named row gets another name; false refuses the new
    // name and the row stays as it is.
    using RenameCheck = std::function<bool(const QString &oldName, const QString &newName)>;

    explicit MacroModel(const QString &data, QObject *parent = nullptr);
    ~MacroModel() override;

    void setRenameCheck(RenameCheck check) { m_renameCheck = std::move(check); }

    bool isCustom(const QModelIndex &index) const;
    QString description(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Edit role only; the row becomes a custom one.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // New rows have the root's column count and are custom.
    bool insertRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    // Custom rows are editable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void setupModelData(const QString &data);
    MacroTreeItem *itemOf(const QModelIndex &index) const;

    std::unique_ptr<MacroTreeItem> m_rootItem;
    RenameCheck m_renameCheck;
};

#endif // MACROMODEL_H
