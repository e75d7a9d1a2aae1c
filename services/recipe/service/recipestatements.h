#ifndef RECIPESTATEMENTS_H
#define RECIPESTATEMENTS_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// How the recipe service runs its statements.
namespace RecipeStatements {

// Executes and finishes one statement.
inline bool exec(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    const bool ok = query.exec(statement);
    query.finish();
    return ok;
}

// Executes a prepared UPDATE: true only when it changed a row, so that an
// update of a row that does not exist is reported as failed.
inline bool execUpdate(QSqlQuery &query)
{
    const bool ok = query.exec() && query.numRowsAffected() > 0;
    query.finish();
    return ok;
}

} // namespace RecipeStatements

#endif // RECIPESTATEMENTS_H
