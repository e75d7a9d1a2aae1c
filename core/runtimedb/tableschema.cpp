/*
 * Keeps an ordered list of column descriptions, filled from a list of names or from a describing
 * table, and answers by position. A position outside the list gets a neutral answer instead of an
 * assertion, so callers may pass any column number.
 */
#include "tableschema.h"

#include "sqlstatementbuilder.h"

#include <QSqlQuery>

DisplayDataType getDisplayDataType(const QString &key)
{
    static const QHash<QString, DisplayDataType> types = {
        {QStringLiteral("bool"), DisplayBool},
        {QStringLiteral("text"), DisplayText},
        {QStringLiteral("number"), DisplayNumber},
        {QStringLiteral("datetime"), DisplayDateTime},
        {QStringLiteral("date"), DisplayDate},
        {QStringLiteral("time"), DisplayTime},
    };
    return types.value(key, DisplayUnknown);
}

TableSchema::TableSchema(const QStringList &names, bool show, DisplayDataType type)
{
    for (const QString &name : names)
        Add(name, show, type);
}

TableSchema::TableSchema(const QString &table, QSqlDatabase &db)
{
    // A table name cannot be bound as a value and is written into the query, hence the check. Both
    // early returns leave the list empty and report nothing.
    if (!SqlStatementBuilder::isValidIdentifier(table))
        return;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select name,show,type from %1").arg(table)))
        return;
    // A row ("ack", 0, "bool") becomes a hidden bool column. A null in show reads as 0 and also
    // hides the column.
    while (query.next())
        Add(query.value(0).toString(), query.value(1).toInt() != 0, getDisplayDataType(query.value(2).toString()));
}

void TableSchema::Add(const QString &name, bool show, DisplayDataType type)
{
    TableSchemaItem item;
    item.show = show;
    item.displayType = type;
    item.name = name;
    m_items.append(item);
}

// Replaces the whole list, unlike Add, and makes each column plain text.
void TableSchema::setDefaultSchema(const QStringList &names, bool show)
{
    m_items.clear();
    for (const QString &name : names)
        Add(name, show, DisplayText);
}

int TableSchema::count() const
{
    return m_items.count();
}

bool TableSchema::isValidIndex(int i) const
{
    return i >= 0 && i < m_items.count();
}

// A position outside the list counts as not shown here; TableControl::updateColumns avoids that
// answer by asking only for listed columns.
bool TableSchema::isShow(int i) const
{
    return isValidIndex(i) && m_items.at(i).show;
}

void TableSchema::setShow(bool show, int i)
{
    if (isValidIndex(i))
        m_items[i].show = show;
}

DisplayDataType TableSchema::displayTypeAtIndex(int i) const
{
    return isValidIndex(i) ? m_items.at(i).displayType : DisplayUnknown;
}

QString TableSchema::nameAtIndex(int i) const
{
    return isValidIndex(i) ? m_items.at(i).name : QString();
}
