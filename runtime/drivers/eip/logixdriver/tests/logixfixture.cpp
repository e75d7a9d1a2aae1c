/*
 * Builds a small SQLite project database for the tests and closes it again before the constructor
 * returns. The connection lives in an inner scope, so its handle and query are gone when it is
 * removed by name. Callers check isValid() before they use the file, since a failed step clears
 * m_valid instead of throwing.
 */
#include "logixfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

LogixProjectFixture::LogixProjectFixture(const Rows &rows, bool withTable)
{
    if (!m_app->isValid() || m_app->mkpath(QStringLiteral("compile/database")).isEmpty())
        return;
    const QString connection = QStringLiteral("logix-fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath());
        m_valid = db.open();
        QSqlQuery query(db);
        if (m_valid && !withTable)
            m_valid = query.exec(QStringLiteral("CREATE TABLE LINK (LINKID INTEGER)"));
        if (m_valid && withTable) {
            m_valid = query.exec(QStringLiteral("CREATE TABLE custom_tag_table (connector_id INTEGER, address TEXT)"))
                      && query.prepare(QStringLiteral("INSERT INTO custom_tag_table VALUES (?, ?)"));
            for (const auto &row : rows) {
                // The two positional values are bound afresh for each row, link id first; after a
                // failed insert the remaining rows are no longer executed.
                query.addBindValue(row.first);
                query.addBindValue(row.second);
                m_valid = m_valid && query.exec();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QString LogixProjectFixture::databasePath() const
{
    return m_app->filePath(QStringLiteral("compile/database/database"));
}
