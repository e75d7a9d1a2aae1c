#ifndef RECIPEVERSIONCONTROLLER_H
#define RECIPEVERSIONCONTROLLER_H

#include <QMap>
#include <QSqlDatabase>
#include <QString>

// The group name map that the conversion of older recipe databases leaves
// in the version-2 row of rcp_ver: former group name -> group id. Older
// recipe actions and selectors name their group by that text.
class RecipeVersionController
{
public:
    // The name map of `db`, read once per database and then kept; empty
    // (and read again next time) while the database has no version-2 row.
    // Any thread.
    static QMap<QString, int> getRecipeOldDataVersion2(QSqlDatabase &db);
};

#endif // RECIPEVERSIONCONTROLLER_H
