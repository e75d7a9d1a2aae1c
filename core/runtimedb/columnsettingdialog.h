#ifndef COLUMNSETTINGDIALOG_H
#define COLUMNSETTINGDIALOG_H

#include <QDialog>

class CheckSchemaModel;
class QModelIndex;
class TableSchema;

// The column chooser of a table viewer. Each tick changes the schema at
// once, so the choice stands however the dialog is closed.
class ColumnSettingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ColumnSettingDialog(TableSchema *schema, QWidget *parent = nullptr);

public slots:
    void accept() override;
    void itemChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    CheckSchemaModel *m_model;
};

#endif // COLUMNSETTINGDIALOG_H
