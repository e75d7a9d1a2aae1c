/*
 * Gathers one link's address texts and its CPU slot row from the project database in a single
 * call. load() opens a named SQLite connection, hands it to runAddressQuery for both queries and
 * drops the connection before it returns plain data. cpuSlot() then works on the stored text
 * alone, so it needs no database.
 */
#include "logixprojectrows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool runAddressQuery(QSqlDatabase &db, const QString &text, int linkId, QStringList &addresses)
{
    QSqlQuery query(db);
    if (!query.prepare(text))
        return false;
    query.addBindValue(linkId);
    if (!query.exec())
        return false;
    while (query.next())
        addresses.append(query.value(0).toString());
    return true;
}

} // namespace

LogixProjectRows LogixProjectRows::load(const QString &databasePath, const QString &connectionName, int linkId)
{
    LogixProjectRows rows;
    {
        // The inner scope destroys db before removeDatabase below; Qt requires that no handle or
        // query of a connection is left when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            rows.status = CannotOpen;
        } else {
            QStringList slotRows;
            const bool ran =
                runAddressQuery(db, QStringLiteral("SELECT address FROM custom_tag_table WHERE connector_id = ?"),
                                linkId, rows.addresses)
                && runAddressQuery(db,
                                   QStringLiteral("SELECT address FROM custom_tag_table WHERE connector_id = ? "
                                                  "AND address LIKE '_CPUSLOT:%'"),
                                   linkId, slotRows);
            // The second query is skipped when the first fails, and either failure gives
            // QueryFailed. A link without rows still counts as Loaded.
            rows.status = ran ? Loaded : QueryFailed;
            rows.slotRow = slotRows.value(0);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return rows;
}

unsigned char LogixProjectRows::cpuSlot() const
{
    bool ok = false;
    // Takes the text between the first and second colon: "_CPUSLOT:2" gives 2. The mask keeps the
    // low byte, so 258 would also give 2. An empty slotRow does not parse and gives 0.
    const uint slot = slotRow.section(QLatin1Char(':'), 1, 1).toUInt(&ok);
    return ok ? static_cast<unsigned char>(slot & 0xFF) : 0;
}
