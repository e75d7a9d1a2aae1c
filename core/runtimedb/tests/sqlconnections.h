#ifndef SQLCONNECTIONS_H
#define SQLCONNECTIONS_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Removes every named SQL connection when it goes, so that a test leaves
// no connection open on a folder that is about to disappear. Declare it
// before anything that holds a connection.
class SqlConnections
{
public:
    SqlConnections() = default;
    SqlConnections(const SqlConnections &) = delete;
    SqlConnections &operator=(const SqlConnections &) = delete;
    ~SqlConnections()
    {
        for (const QString &name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
    }
};

// SQLite connection `name` on the file at `path`, opened when it can be:
// the caller checks isOpen().
inline QSqlDatabase openSqlite(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    return db;
}

#endif // SQLCONNECTIONS_H
