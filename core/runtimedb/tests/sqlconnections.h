#ifndef SQLCONNECTIONS_H
#define SQLCONNECTIONS_H

#include <QSqlDatabase>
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

#endif // SQLCONNECTIONS_H
