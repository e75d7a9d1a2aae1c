#ifndef TABLESCHEMA_H
#define TABLESCHEMA_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// How the values of a table column are shown and edited.
enum DisplayDataType {
    DisplayBool = 0,
    DisplayText = 1,
    DisplayNumber = 2,
    DisplayDateTime = 3,
    DisplayDate = 4,
    DisplayTime = 5,
    DisplayUnknown = 99
};

// "bool", "text", "number", "datetime", "date", "time" (exact case);
// DisplayUnknown for anything else.
DisplayDataType getDisplayDataType(const QString &key);

struct TableSchemaItem
{
    bool show = true;
    DisplayDataType displayType = DisplayText;
    QString name;
};

// The column list of a table viewer: item n describes column n of the
// table. Columns are matched by position; the names only label them.
// Positions beyond the list behave as ordinary shown text columns.
class TableSchema
{
public:
    TableSchema() = default;
    TableSchema(const QStringList &names, bool show, DisplayDataType type);
    // Reads the rows (name, show, type) of a table that describes columns;
    // empty when the table cannot be read.
    TableSchema(const QString &table, QSqlDatabase &db);

    void Add(const QString &name, bool show, DisplayDataType type);
    void setDefaultSchema(const QStringList &names, bool show);

    int count() const;
    bool isValidIndex(int i) const;
    bool isShow(int i) const;
    void setShow(bool show, int i);
    DisplayDataType displayTypeAtIndex(int i) const;
    QString nameAtIndex(int i) const;

private:
    QVector<TableSchemaItem> m_items;
};

#endif // TABLESCHEMA_H
