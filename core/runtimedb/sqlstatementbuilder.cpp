/*
 * Assembles statement text from a table name and column lists, with a placeholder wherever a value
 * belongs. The three text functions do not check names themselves, so callers must pass the table
 * and each column through isValidIdentifier first.
 */
#include "sqlstatementbuilder.h"

#include <QRegularExpression>

namespace {

QString placeholder(const QString &column)
{
    return QLatin1Char(':') + column;
}

// Makes one comparison per column: "id" and "name" give "id = :id" and "name = :name". The caller
// joins them with commas for SET or with AND for WHERE.
QStringList conditions(const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts.append(column + QStringLiteral(" = ") + placeholder(column));
    return parts;
}

} // namespace

bool SqlStatementBuilder::isValidIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Both lists are made from the same columns in the same order, which keeps each placeholder
// opposite its column.
QString SqlStatementBuilder::insertText(const QString &table, const QStringList &columns)
{
    QStringList placeholders;
    for (const QString &column : columns)
        placeholders.append(placeholder(column));
    return QStringLiteral("INSERT INTO %1 (").arg(table) + columns.join(QStringLiteral(", "))
           + QStringLiteral(" ) VALUES ( ") + placeholders.join(QStringLiteral(", ")) + QStringLiteral(" );");
}

// Value column "state" and key column "id" give, spacing aside, "UPDATE t SET state = :state WHERE
// id = :id". Without key columns nothing follows WHERE, so the database rejects the statement
// rather than changing every row.
QString SqlStatementBuilder::updateText(const QString &table, const QStringList &valueColumns,
                                        const QStringList &keyColumns)
{
    return QStringLiteral("UPDATE %1 ").arg(table) + QStringLiteral("  SET  ")
           + conditions(valueColumns).join(QStringLiteral(", ")) + QStringLiteral("  WHERE  ")
           + conditions(keyColumns).join(QStringLiteral(" AND "));
}

// As with updateText, an empty key list leaves a bare WHERE, a syntax error, so it cannot empty
// the table.
QString SqlStatementBuilder::deleteText(const QString &table, const QStringList &keyColumns)
{
    return QStringLiteral("DELETE FROM %1 ").arg(table) + QStringLiteral("  WHERE  ")
           + conditions(keyColumns).join(QStringLiteral(" AND "));
}
