/*
 * Maps command keys to the observers that want their values, under one mutex. Attaching and
 * detaching through an observer's own commands first collects its keys with no lock held, then
 * edits the table under the lock and raises the revision. Readers get a copy of a key's set, so
 * they can walk it while other threads change the table.
 */
#include "communicatorupdatetable.h"

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QDebug>
#include <QMutexLocker>
#include <QObject>

QStringList CommunicatorUpdateTable::commandKeys(ConnectObserverInterface *observer)
{
    // Null commands are skipped, so the list can be shorter than the observer's count.
    QStringList keys;
    // The count is asked again after each command, as observers expect.
    for (int index = 0; index < observer->numberOfCommunicateCommand(); ++index) {
        if (const CommunicatorCommand *command = observer->commandAt(index))
            keys.append(command->stringKey());
    }
    return keys;
}

void CommunicatorUpdateTable::attach(ConnectObserverInterface *observer)
{
    attach(observer, commandKeys(observer));
}

void CommunicatorUpdateTable::attach(ConnectObserverInterface *observer, const QStringList &keys)
{
    QMutexLocker locker(&m_mutex);
    // operator[] creates the set of a new key, and attaching the same observer twice under one key
    // leaves a single entry.
    for (const QString &key : keys)
        m_table[key].insert(observer);
    // Raised while the lock is still held, so the revision has already moved when another thread
    // can first see the new set.
    changedLocked();
}

void CommunicatorUpdateTable::detach(ConnectObserverInterface *observer)
{
    // Asked before locking, because this calls into the observer.
    const QStringList keys = commandKeys(observer);
    QMutexLocker locker(&m_mutex);
    for (const QString &key : keys) {
        // find() rather than operator[], so that detaching from an unknown key does not enter that
        // key.
        const auto entry = m_table.find(key);
        if (entry != m_table.end())
            entry->remove(observer);
    }
    changedLocked();
}

void CommunicatorUpdateTable::detach(const ObserverSet &observers)
{
    for (ConnectObserverInterface *observer : observers)
        detach(observer);
}

void CommunicatorUpdateTable::detachMultiConnectInterface(ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_mutex);
    // Visits the whole table, so it also works when the observer's commands no longer name the
    // keys it was attached under.
    for (auto entry = m_table.begin(); entry != m_table.end(); ++entry)
        entry->remove(observer);
    changedLocked();
}

void CommunicatorUpdateTable::detachMultiConnectInterface(const ObserverSet &observers)
{
    for (ConnectObserverInterface *observer : observers)
        detachMultiConnectInterface(observer);
}

CommunicatorUpdateTable::ObserverSet CommunicatorUpdateTable::observersAt(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    // An unknown key and a key whose observers have all left both give an empty set; contains()
    // tells them apart.
    return m_table.value(key);
}

bool CommunicatorUpdateTable::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_table.contains(key);
}

bool CommunicatorUpdateTable::isAttached(const QString &key, ConnectObserverInterface *observer) const
{
    QMutexLocker locker(&m_mutex);
    const auto entry = m_table.constFind(key);
    return entry != m_table.constEnd() && entry->contains(observer);
}

void CommunicatorUpdateTable::clear()
{
    QMutexLocker locker(&m_mutex);
    m_table.clear();
    changedLocked();
}

void CommunicatorUpdateTable::dump() const
{
    // The copy lets the loop below call the observers with the lock released.
    QHash<QString, ObserverSet> table;
    {
        QMutexLocker locker(&m_mutex);
        table = m_table;
    }
    qDebug() << "-- CommunicatorUpdateTable - dump ";
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
        if (entry->isEmpty())
            continue;
        qDebug() << "--" << entry.key() << "had " << entry->size() << "observers";
        for (ConnectObserverInterface *observer : *entry) {
            const CommunicatorCommand *command = observer->command();
            const QString address = command ? command->address : QString();
            // The interface is no QObject, so the object name needs a cross cast, which gives null
            // for an observer that does not derive from QObject.
            if (const QObject *object = dynamic_cast<QObject *>(observer))
                qDebug() << "---- " << object->objectName() << " - " << address;
            else
                qDebug() << "---- observer who address =" << address << "dynamic_cast error!";
        }
    }
}
