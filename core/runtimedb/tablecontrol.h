#ifndef TABLECONTROL_H
#define TABLECONTROL_H

#include "tableschema.h"

#include <QWidget>

#include <memory>

class CheckableSqlTableModel;
class TableDelegate;
struct TableControlUi;

// Shows one table of a SQL connection in an editable, sortable grid, with
// a column chooser and eight buttons that move the current cell like the
// cursor keys. Edited cells go to the database when the current row changes.
class TableControl : public QWidget
{
    Q_OBJECT

public:
    TableControl(const TableSchema &schema, QSqlDatabase &db, QWidget *parent = nullptr);
    ~TableControl() override;

    void initModelByTable(const QString &table);
    void showNavigatingButtons(bool show);

public slots:
    void updateColumns();
    void setColumns();
    void functionKeyProcess();

private:
    void setupUi();
    void connectChilds();

    std::unique_ptr<TableControlUi> m_ui;
    std::unique_ptr<CheckableSqlTableModel> m_model;
    std::unique_ptr<TableDelegate> m_delegate;
};

#endif // TABLECONTROL_H
