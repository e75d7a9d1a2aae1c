#ifndef COMMUNICATORUPDATETABLE_H
#define COMMUNICATORUPDATETABLE_H

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

class ConnectObserverInterface;

// Which observers want the values of which command keys. A key stays once
// entered, also with no observer left, until the table is cleared. The
// table holds plain pointers and never calls an observer while it holds
// its lock.
class CommunicatorUpdateTable
{
public:
    using ObserverSet = QSet<ConnectObserverInterface *>;

    CommunicatorUpdateTable() = default;
    Q_DISABLE_COPY(CommunicatorUpdateTable)

    // Under the keys of the observer's own commands.
    void attach(ConnectObserverInterface *observer);
    void attach(ConnectObserverInterface *observer, const QStringList &keys);
    // From the keys of the observer's own commands.
    void detach(ConnectObserverInterface *observer);
    void detach(const ObserverSet &observers);
    // From every key; asks the observer nothing.
    void detachMultiConnectInterface(ConnectObserverInterface *observer);
    void detachMultiConnectInterface(const ObserverSet &observers);

    ObserverSet observersAt(const QString &key) const;
    // Changes with every attach, detach and clear: a caller that keeps
    // what observersAt answered knows when to ask again.
    quint64 revision() const { return m_revision.load(std::memory_order_acquire); }
    bool contains(const QString &key) const;
    bool isAttached(const QString &key, ConnectObserverInterface *observer) const;
    void clear();
    void dump() const;

    // The string keys of the observer's commands, in command order.
    static QStringList commandKeys(ConnectObserverInterface *observer);

private:
    void changedLocked() { m_revision.fetch_add(1, std::memory_order_release); }

    QHash<QString, ObserverSet> m_table;
    mutable QMutex m_mutex;
    std::atomic<quint64> m_revision{0};
};

#endif // COMMUNICATORUPDATETABLE_H
