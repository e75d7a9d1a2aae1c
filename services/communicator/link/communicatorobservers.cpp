// The observers of a link: who is attached for the screen, globally or
// under given keys, and the delivery of new values to them.
#include "communicator.h"

#include "communicatorcommand.h"
#include "communicatorthread.h"
#include "connectobserverinterface.h"
#include "interface.h"
#include "systemtagaccess.h"

#include <QMutexLocker>

namespace {

bool hasCommands(ConnectObserverInterface *observer)
{
    return observer->numberOfCommunicateCommand() > 0;
}

// System tag observers are served by the system tags, not by a link.
bool watchesSystemTag(ConnectObserverInterface *observer)
{
    if (!hasCommands(observer))
        return false;
    const CommunicatorCommand *first = observer->commandAt(0);
    return first && SystemTagAccess::isSystemTag(first->address);
}

} // namespace

// A screen's command that lies in a block lane is read with the lane: the
// lane goes to the pool in its place, once for all the tags it holds.
template<typename Visit>
void Communicator::forEachPolledCommand(ConnectObserverInterface *observer, Visit visit)
{
    for (int index = 0; index < observer->numberOfCommunicateCommand(); ++index) {
        const CommunicatorCommand *command = observer->commandAt(index);
        if (!command)
            continue;
        CommunicatorCommand lane;
        BlockHotZone zone;
        visit(m_blockController.hasBlockCommand(*command, lane, zone) ? lane : *command);
    }
}

void Communicator::attachObserverAndCommand(ConnectObserverInterface *observer)
{
    if (!observer || !hasCommands(observer) || watchesSystemTag(observer))
        return;
    forEachPolledCommand(observer, [this](const CommunicatorCommand &command) { m_thread->addCommand(command, false); });
    m_updateTable.attach(observer);
    {
        QMutexLocker sets(&m_observerSetLock);
        m_screenObservers.insert(observer);
    }
    watchObserver(observer);
}

void Communicator::attachObserver(ConnectObserverInterface *observer)
{
    if (!observer)
        return;
    m_updateTable.attach(observer);
    {
        QMutexLocker sets(&m_observerSetLock);
        m_screenObservers.insert(observer);
    }
    watchObserver(observer);
}

void Communicator::attachToGlobal(ConnectObserverInterface *observer)
{
    if (!observer || !hasCommands(observer))
        return;
    m_thread->attach(observer, true);
    m_updateTable.attach(observer);
    watchObserver(observer);
}

void Communicator::attachObserverToGlobal(ConnectObserverInterface *observer)
{
    if (!observer)
        return;
    m_updateTable.attach(observer);
    watchObserver(observer);
}

void Communicator::attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *observer, QStringList keys)
{
    if (!observer)
        return;
    m_updateTable.attach(observer, keys);
    {
        QMutexLocker sets(&m_observerSetLock);
        m_multiConnectObservers.insert(observer);
    }
    watchObserver(observer);
}

void Communicator::detachObserverAndCommand(ConnectObserverInterface *observer)
{
    if (!observer || watchesSystemTag(observer))
        return;
    forEachPolledCommand(observer, [this](const CommunicatorCommand &command) { m_thread->removeCommand(command, false); });
    detachObserver(observer);
}

void Communicator::detachObserver(ConnectObserverInterface *observer)
{
    bool wasAttached = false;
    {
        QMutexLocker sets(&m_observerSetLock);
        wasAttached = m_screenObservers.remove(observer) || m_multiConnectObservers.remove(observer);
    }
    if (wasAttached)
        m_updateTable.detach(observer);
}

void Communicator::detachToGlobal(ConnectObserverInterface *observer)
{
    if (!observer)
        return;
    m_thread->detach(observer, true);
    if (!isScreenObserver(observer))
        m_updateTable.detach(observer);
}

bool Communicator::isScreenObserver(ConnectObserverInterface *observer) const
{
    QMutexLocker sets(&m_observerSetLock);
    return m_screenObservers.contains(observer);
}

void Communicator::stopReadThreadAndCleanUpdateTable()
{
    // The link ends: the request in flight gives up at once rather than
    // hold the steps after this one (a session's end waits for the I/O).
    m_channel->cancelWaits();
    QSet<ConnectObserverInterface *> screen;
    QSet<ConnectObserverInterface *> multiConnect;
    {
        QMutexLocker sets(&m_observerSetLock);
        screen.swap(m_screenObservers);
        multiConnect.swap(m_multiConnectObservers);
    }
    m_updateTable.detach(screen);
    m_updateTable.detachMultiConnectInterface(multiConnect);
    m_observersDropped = true;
}

void Communicator::updateData(const QString &key, const QByteArray &data)
{
    if (!data.isEmpty())
        deliverData(observersOf(key), key, data);
}

void Communicator::updateData(const QString &key, const QByteArray &data, int keyNumber)
{
    if (!data.isEmpty())
        deliverData(observersOfNumber(keyNumber, key), key, data);
}

void Communicator::updateBit(const QString &key, bool value)
{
    deliverBit(observersOf(key), key, value);
}

void Communicator::updateBit(const QString &key, bool value, int keyNumber)
{
    deliverBit(observersOfNumber(keyNumber, key), key, value);
}

Communicator::ObserverList Communicator::observersOf(const QString &key) const
{
    const CommunicatorUpdateTable::ObserverSet observers = m_updateTable.observersAt(key);
    return ObserverList(observers.cbegin(), observers.cend());
}

Communicator::ObserverList Communicator::observersOfNumber(int keyNumber, const QString &key)
{
    if (size_t(keyNumber) >= m_numberedObservers.size())
        m_numberedObservers.resize(size_t(keyNumber) + 1);
    NumberedObservers &known = m_numberedObservers[size_t(keyNumber)];
    // Taken before the set: a change in between only makes the next
    // delivery look the key up again.
    const quint64 revision = m_updateTable.revision();
    if (known.revision != revision) {
        known.observers = observersOf(key);
        known.revision = revision;
    }
    return known.observers;
}

void Communicator::deliverData(const ObserverList &observers, const QString &key, const QByteArray &data)
{
    const quint32 destroyedBefore = m_destroyedObservers.loadAcquire();
    for (ConnectObserverInterface *observer : observers) {
        // An earlier observer may have changed the screen, or deleted
        // observers of this very key: call only those still attached.
        const bool recheck = m_observersDropped || m_destroyedObservers.loadAcquire() != destroyedBefore;
        if (recheck && !m_updateTable.isAttached(key, observer))
            continue;
        observer->update(this, key, data);
    }
    m_observersDropped = false;
}

void Communicator::deliverBit(const ObserverList &observers, const QString &key, bool value)
{
    const quint32 destroyedBefore = m_destroyedObservers.loadAcquire();
    for (ConnectObserverInterface *observer : observers) {
        if (m_destroyedObservers.loadAcquire() != destroyedBefore && !m_updateTable.isAttached(key, observer))
            continue;
        observer->bitupdate(this, key, value);
    }
}

// The table keeps plain pointers: an observer that is a QObject leaves it
// by itself when it is destroyed, so that it is never called afterwards.
void Communicator::watchObserver(ConnectObserverInterface *observer)
{
    QObject *object = dynamic_cast<QObject *>(observer);
    if (!object)
        return;
    QMutexLocker locker(&m_watchLock);
    if (m_watchedObservers.contains(object))
        return;
    m_watchedObservers.insert(object, observer);
    // Direct: it must run before the memory goes, in whatever thread.
    connect(object, &QObject::destroyed, this, &Communicator::observerDestroyed, Qt::DirectConnection);
}

void Communicator::observerDestroyed(QObject *object)
{
    ConnectObserverInterface *observer = nullptr;
    {
        QMutexLocker locker(&m_watchLock);
        observer = m_watchedObservers.take(object);
    }
    if (!observer)
        return;
    // The observer's own parts are gone: nothing may be asked of it.
    m_updateTable.detachMultiConnectInterface(observer);
    {
        QMutexLocker sets(&m_observerSetLock);
        m_screenObservers.remove(observer);
        m_multiConnectObservers.remove(observer);
    }
    m_destroyedObservers.fetchAndAddRelease(1);
}
