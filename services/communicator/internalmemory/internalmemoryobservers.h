#ifndef INTERNALMEMORYOBSERVERS_H
#define INTERNALMEMORYOBSERVERS_H

#include "communicatorcommand.h"
#include "internalmemoryaddress.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ConnectObserverInterface;
class QObject;

// One registration of one command of one observer. Equal items have the
// same observer and the same command key.
struct ObserverItem
{
    ConnectObserverInterface *observer = nullptr;
    quint16 hotZone = 0xFFFF;
    CommunicatorCommand command;
    // The command's string key, made once: items are compared and queued
    // by it on every write.
    QString key;

    bool operator==(const ObserverItem &other) const;
    bool operator==(const ConnectObserverInterface *other) const { return observer == other; }

    static ObserverItem makeItem(ConnectObserverInterface *observer, quint16 hotZone,
                                 const CommunicatorCommand &command);
};

// The registrations of one word, in the order they came.
class InternalUpdateTableItem
{
public:
    void addObserverItem(const ObserverItem &item);
    void removeObserverItem(const ConnectObserverInterface *observer);
    bool containObserver(const ConnectObserverInterface *observer) const;
    void removeDuplicateObservers();
    const QList<ObserverItem> &items() const { return m_items; }

private:
    QList<ObserverItem> m_items;
};

// First-in first-out notifications, each a registration and the mask of
// the bits that changed in its word. A registration waits at most once:
// a further notification adds its mask to the waiting one, since the
// value is read when it is delivered anyway. So the queue never holds
// more entries than there are registrations, however fast words change.
// Safe from any thread.
class UpdateProcess
{
public:
    struct Entry
    {
        ObserverItem item;
        quint16 mask;
    };

    void push(const ObserverItem &item, quint16 mask);
    // False when the queue is empty.
    bool pop(Entry &entry);
    void clear();
    void removeObserver(const ConnectObserverInterface *observer);
    bool isEmpty() const;
    int size() const;

private:
    // Equal registrations have equal keys.
    using Key = QPair<const ConnectObserverInterface *, QString>;

    mutable QMutex m_mutex;
    QList<Key> m_order;
    QHash<Key, Entry> m_entries;
};

// Who watches which words of internal memory: a screen table (observers
// of the screen shown) and a global table for each area, and the queue of
// pending notifications. The tables are guarded by the caller (internal
// memory's link mutex); the queue and the bulk-refresh state guard
// themselves. Observers are called by deliver() with no lock held.
class InternalMemoryObservers
{
public:
    using Area = InternalMemoryAddress::Area;
    enum Scope { Screen = 0, Global = 1 };
    using Table = QMap<int, InternalUpdateTableItem>;
    // Reads a command's current bytes; false when it cannot.
    using Reader = std::function<bool(const CommunicatorCommand &, QByteArray &)>;

    // The command's words as registration counts them; empty without a
    // word number.
    static QList<int> wordsOf(const CommunicatorCommand &command);
    // Address, data type and length from "address_type_length"; the
    // default command for any other form.
    static CommunicatorCommand getCommandFromStringKey(const QString &key);

    void attachCommand(Area area, const CommunicatorCommand &command, ConnectObserverInterface *observer,
                       Scope scope);
    // Every internal-memory command of the observer.
    void attachObserver(ConnectObserverInterface *observer, Scope scope);
    void attachKeys(ConnectObserverInterface *observer, const QStringList &keys);
    // Also drops the observer's pending notifications.
    void detachObserver(ConnectObserverInterface *observer, Scope scope);
    // Every registration and pending notification of the observer, found
    // without asking it for its commands (it may be half destroyed).
    void forgetObserver(const ConnectObserverInterface *observer);
    void clearScreenTables();
    void clearQueue() { m_queue.clear(); }
    int pendingCount() const { return m_queue.size(); }
    void removeDuplicateGlobalObservers();

    const Table &table(Area area, Scope scope) const { return m_tables[area][scope]; }

    // Queues every registration of the word; true when any was queued.
    bool notify(Area area, Scope scope, int word, quint16 mask);
    // Global table first, then screen table.
    bool notify(Area area, int word, quint16 mask);
    // The changed words of one write, `masks` from `firstWord` on: each
    // registration is queued once with the masks of its words together, so
    // that a delivery running meanwhile cannot take a registration between
    // two of the write's words and see it queued again.
    bool notifyWrite(Area area, int firstWord, const QVector<quint16> &masks);
    // Queues every registration of a table with the full mask.
    void queueTable(Area area, Scope scope);

    // Bulk refresh: a block command registered at several words is
    // delivered once between start and stop.
    void startContinueUpdate();
    void stopContinueUpdate();
    bool isCommandAlreadyUpdated(const CommunicatorCommand &command) const;
    void setBlockCommandUpdated(const CommunicatorCommand &command);

    // Hands everything queued to its observers with fresh values.
    void deliver(QObject *sender, const Reader &read);

private:
    void updateRegisterObservers(QObject *sender, const ObserverItem &item, const Reader &read);
    void updateBitObservers(QObject *sender, const ObserverItem &item, const Reader &read);

    Table m_tables[InternalMemoryAddress::AreaCount][2];
    UpdateProcess m_queue;
    mutable QMutex m_continueMutex;
    bool m_continueUpdate = false;
    QSet<QString> m_updatedKeys;
};

#endif // INTERNALMEMORYOBSERVERS_H
