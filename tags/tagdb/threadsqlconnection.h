#ifndef THREADSQLCONNECTION_H
#define THREADSQLCONNECTION_H

#include <QSqlDatabase>
#include <QString>

// A Qt SQL connection may only be used by the thread that made it. Worker
// threads therefore get their own connection on the database of a shared
// named connection: made by cloning it on the thread's first use, named
// after it with a thread suffix, and removed when the thread ends.
namespace ThreadSqlConnection {

// The open connection of the calling thread on the database of `sharedName`;
// invalid when no connection of that name exists.
QSqlDatabase forCurrentThread(const QString &sharedName);

// The name that connection has (or will have) in the calling thread.
QString nameForCurrentThread(const QString &sharedName);

} // namespace ThreadSqlConnection

#endif // THREADSQLCONNECTION_H
