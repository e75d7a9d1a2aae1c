// The settings table, its stream, and the value buffer.
#include "dataloggertrigger.h"

#include "dataloggertriggerlinkobserver.h"
#include "kdatastream.h"

#include <QMutexLocker>

DataLoggerTrigger::DataLoggerTrigger(QObject *parent)
    : QObject(parent)
{
}

DataLoggerTrigger::DataLoggerTrigger(const DataLoggerTrigger &other)
    : QObject(nullptr)
{
    // Only settings, commands and service come over; the buffer, the timer thread and the link
    // observers start out empty in the copy.
    copy(other);
}

DataLoggerTrigger &DataLoggerTrigger::operator=(const DataLoggerTrigger &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

DataLoggerTrigger::~DataLoggerTrigger()
{
    // The ticks run in the timer thread and call straight into this object, so they must have
    // ended before anything below is taken apart.
    stopTimerThread();
    // These handlers capture this object and run directly in the thread that emits the status, so
    // they are cut before the tables they use go away.
    for (const QMetaObject::Connection &connection : qAsConst(m_statusConnections))
        disconnect(connection);
    // Each observer forwards to this trigger through a plain pointer, so none may outlive it.
    qDeleteAll(m_linkObservers);
    // Another trigger may have registered itself since; its registration must stay.
    if (DataLoggerValueBuffer::instance() == this)
        DataLoggerValueBuffer::setInstance(nullptr);
}

void DataLoggerTrigger::copy(const DataLoggerTrigger &other)
{
    m_triggers = other.m_triggers;
    m_tagCommands = other.m_tagCommands;
    m_logCommands = other.m_logCommands;
    m_service = other.m_service;
}

DataLoggerTriggerItem &DataLoggerTrigger::entry(int g)
{
    auto it = m_triggers.find(g);
    if (it == m_triggers.end())
        it = m_triggers.insert(g, DataLoggerTriggerItem());
    return it.value();
}

const DataLoggerTriggerItem &DataLoggerTrigger::item(int g) const
{
    // Static because a reference to it is returned, which must stay valid after the call.
    static const DataLoggerTriggerItem defaults;
    const auto it = m_triggers.constFind(g);
    return it == m_triggers.constEnd() ? defaults : it.value();
}

bool DataLoggerTrigger::isActive(int g) const
{
    // The flag starts out false. Set-up turns it on for a group without an active bit; a group
    // with one stays off until that bit is reported on.
    const auto it = m_triggers.constFind(g);
    return it != m_triggers.constEnd() && it.value().active.load();
}

QList<int> DataLoggerTrigger::getAllTagIDs() const
{
    QList<int> tags;
    // A tag counts only if its setting is on and its id was set: on with 12, on with the default
    // -1 and off with 7 give just 12.
    const auto add = [&tags](bool used, int tag) {
        if (used && tag > 0)
            tags.append(tag);
    };
    for (const DataLoggerTriggerItem &item : m_triggers) {
        add(item.triggerByTag, item.triggerTagID);
        add(item.enableClearTag, item.clearTagID);
        add(item.enableBackupTag, item.backupTagID);
        add(item.useActiveBit, item.activeTag);
        add(item.useIntervalTag, item.intervalTag);
    }
    return tags;
}

KDataStream &operator<<(KDataStream &stream, const DataLoggerTrigger &trigger)
{
    return stream << trigger.m_triggers;
}

KDataStream &operator>>(KDataStream &stream, DataLoggerTrigger &trigger)
{
    return stream >> trigger.m_triggers;
}

// Value buffer -----------------------------------------------------------------

void DataLoggerTrigger::writeToBuffer(int link, const QString &key, const QByteArray &value)
{
    // A deep copy: the link's array may be reused for its next value.
    const QByteArray copy(value.constData(), value.size());
    // Locked only once the copy exists, so readers in other threads wait for no more than the
    // insert, which replaces the older value of the same link and key.
    QMutexLocker locker(&m_bufferMutex);
    m_valueBuffer.insert(linkStringKey(link, key), copy);
}

void DataLoggerTrigger::writeToBuffer(int link, const QString &key, bool value)
{
    // One byte, 1 or 0. isSameBitData builds the same form, and the two must stay alike or each
    // repeated bit would pass for a change.
    writeToBuffer(link, key, QByteArray(1, value ? '\1' : '\0'));
}

bool DataLoggerTrigger::doseBufferHaveData(int link, const QString &key)
{
    QMutexLocker locker(&m_bufferMutex);
    return m_valueBuffer.contains(linkStringKey(link, key));
}

QByteArray DataLoggerTrigger::readFromBuffer(int link, const QString &key)
{
    QMutexLocker locker(&m_bufferMutex);
    // A missing key gives an empty array; doseBufferHaveData tells that apart from a stored empty
    // value.
    return m_valueBuffer.value(linkStringKey(link, key));
}

bool DataLoggerTrigger::isSameData(int link, const QString &key, const QByteArray &value)
{
    const auto it = m_valueBuffer.constFind(linkStringKey(link, key));
    // A value not in the buffer counts as different, so the first one gets through, as does the
    // first after forgetStation removed the old one.
    return it != m_valueBuffer.constEnd() && it.value() == value;
}

bool DataLoggerTrigger::isSameBitData(int link, const QString &key, bool value)
{
    return isSameData(link, key, QByteArray(1, value ? '\1' : '\0'));
}
