#include "recipeversioncontroller.h"

#include "recipestream.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>

namespace {

QMutex s_mapsMutex;
// Database (connection and file) -> its name map. One map per database:
// the editor opens one project after another in the same process.
QHash<QString, QMap<QString, int>> s_rcpGrpOldDataVersion2Maps;

QString databaseKey(const QSqlDatabase &db)
{
    return db.connectionName() + QLatin1Char('\n') + db.databaseName();
}

} // namespace

QMap<QString, int> RecipeVersionController::getRecipeOldDataVersion2(QSqlDatabase &db)
{
    const QString key = databaseKey(db);
    QMutexLocker locker(&s_mapsMutex);
    const auto cached = s_rcpGrpOldDataVersion2Maps.constFind(key);
    if (cached != s_rcpGrpOldDataVersion2Maps.constEnd())
        return cached.value();

    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select data from rcp_ver where version=2")) || !query.next())
        return QMap<QString, int>();
    QMap<QString, int> names;
    RecipeStream::Reader in(query.value(0).toByteArray());
    in >> names;
    s_rcpGrpOldDataVersion2Maps.insert(key, names);
    return names;
}
