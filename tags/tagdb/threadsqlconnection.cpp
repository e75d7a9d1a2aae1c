/*
 * Gives a thread its own clone of a shared connection. The clone's name comes from a map kept in
 * thread-local storage; the first request registers the connection under it, and later ones look
 * it up. When the thread ends, the map's destructor unregisters the names in it.
 */
#include "threadsqlconnection.h"

#include <QAtomicInteger>
#include <QHash>
#include <QSqlError>
#include <QThreadStorage>
#include <QtDebug>

namespace {

// The connections one thread made; they go away with the thread.
class ThreadConnections
{
public:
    ~ThreadConnections()
    {
        for (const QString &name : qAsConst(m_names))
            QSqlDatabase::removeDatabase(name);
    }

    QString nameFor(const QString &sharedName)
    {
        auto it = m_names.find(sharedName);
        // The first thread to ask for "tags" gets "tags_thread1", the next one "tags_thread2";
        // later calls in the same thread find the entry.
        if (it == m_names.end())
            it = m_names.insert(sharedName, QStringLiteral("%1_thread%2").arg(sharedName).arg(m_serial));
        return it.value();
    }

private:
    // Thread ids are reused once a thread ends; a serial never is.
    static int nextSerial()
    {
        static QAtomicInteger<int> serial;
        return serial.fetchAndAddRelaxed(1) + 1;
    }

    const int m_serial = nextSerial();
    QHash<QString, QString> m_names;
};

ThreadConnections &currentThreadConnections()
{
    static QThreadStorage<ThreadConnections *> storage;
    if (!storage.hasLocalData())
        storage.setLocalData(new ThreadConnections);
    return *storage.localData();
}

} // namespace

QString ThreadSqlConnection::nameForCurrentThread(const QString &sharedName)
{
    return currentThreadConnections().nameFor(sharedName);
}

QSqlDatabase ThreadSqlConnection::forCurrentThread(const QString &sharedName)
{
    const QString name = nameForCurrentThread(sharedName);
    // Passing false keeps database() from opening the connection, and a clone starts closed, so
    // both are opened, and a failure reported, below.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::cloneDatabase(sharedName, name);
    if (db.isValid() && !db.isOpen() && !db.open())
        qWarning().noquote() << "Cannot open" << name << ":" << db.lastError().text();
    return db;
}
