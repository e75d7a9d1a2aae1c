#include "internalmemoryobservers.h"
#include "connectobserverinterface.h"

#include <QMutexLocker>
#include <QObject>

#include <algorithm>
#include <iterator>

bool ObserverItem::operator==(const ObserverItem &other) const
{
    return observer == other.observer && key == other.key;
}

ObserverItem ObserverItem::makeItem(ConnectObserverInterface *observer, quint16 hotZone,
                                    const CommunicatorCommand &command)
{
    return ObserverItem{observer, hotZone, command, command.stringKey()};
}

void InternalUpdateTableItem::addObserverItem(const ObserverItem &item)
{
    if (!m_items.contains(item))
        m_items.append(item);
}

void InternalUpdateTableItem::removeObserverItem(const ConnectObserverInterface *observer)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [observer](const ObserverItem &item) { return item == observer; }),
                  m_items.end());
}

bool InternalUpdateTableItem::containObserver(const ConnectObserverInterface *observer) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [observer](const ObserverItem &item) { return item == observer; });
}

void InternalUpdateTableItem::removeDuplicateObservers()
{
    QList<ObserverItem> distinct;
    for (const ObserverItem &item : qAsConst(m_items)) {
        if (!distinct.contains(item))
            distinct.append(item);
    }
    m_items = distinct;
}

void UpdateProcess::push(const ObserverItem &item, quint16 mask)
{
    const Key key(item.observer, item.key);
    QMutexLocker locker(&m_mutex);
    const auto waiting = m_entries.find(key);
    if (waiting != m_entries.end()) {
        waiting->mask |= mask;
        return;
    }
    m_entries.insert(key, {item, mask});
    m_order.append(key);
}

bool UpdateProcess::pop(Entry &entry)
{
    QMutexLocker locker(&m_mutex);
    if (m_order.isEmpty())
        return false;
    entry = m_entries.take(m_order.takeFirst());
    return true;
}

void UpdateProcess::clear()
{
    QMutexLocker locker(&m_mutex);
    m_order.clear();
    m_entries.clear();
}

void UpdateProcess::removeObserver(const ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_mutex);
    const auto ofObserver = [observer](const Key &key) { return key.first == observer; };
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), ofObserver), m_order.end());
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = ofObserver(it.key()) ? m_entries.erase(it) : std::next(it);
}

bool UpdateProcess::isEmpty() const
{
    QMutexLocker locker(&m_mutex);
    return m_order.isEmpty();
}

int UpdateProcess::size() const
{
    QMutexLocker locker(&m_mutex);
    return m_order.size();
}

QList<int> InternalMemoryObservers::wordsOf(const CommunicatorCommand &command)
{
    QList<int> words;
    const int first = InternalMemoryAddress::offset(command);
    if (first < 0)
        return words;
    const int count = (command.getDataSize() + 1) / 2;
    for (int i = 0; i < count; ++i)
        words.append(first + i);
    return words;
}

CommunicatorCommand InternalMemoryObservers::getCommandFromStringKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('_'));
    if (parts.size() != 3)
        return CommunicatorCommand::defaultCommand();
    CommunicatorCommand command;
    command.address = parts.at(0);
    command.dataType = CommunicatorCommand::DataType(parts.at(1).toInt());
    command.length = parts.at(2).toInt();
    command.scanTime = 1;
    return command;
}

void InternalMemoryObservers::attachCommand(Area area, const CommunicatorCommand &command,
                                            ConnectObserverInterface *observer, Scope scope)
{
    const ObserverItem item =
        ObserverItem::makeItem(observer, InternalMemoryAddress::makeBitHotZone(command), command);
    Table &table = m_tables[area][scope];
    for (int word : wordsOf(command))
        table[word].addObserverItem(item);
}

void InternalMemoryObservers::attachObserver(ConnectObserverInterface *observer, Scope scope)
{
    for (int i = 0; i < observer->numberOfCommunicateCommand(); ++i) {
        const CommunicatorCommand *command = observer->commandAt(i);
        if (!command)
            continue;
        const Area area = InternalMemoryAddress::area(*command);
        if (area != InternalMemoryAddress::NoArea)
            attachCommand(area, *command, observer, scope);
    }
}

void InternalMemoryObservers::attachKeys(ConnectObserverInterface *observer, const QStringList &keys)
{
    for (const QString &key : keys) {
        const CommunicatorCommand command = getCommandFromStringKey(key);
        const Area area = InternalMemoryAddress::area(command);
        attachCommand(area == InternalMemoryAddress::NoArea ? InternalMemoryAddress::Volatile : area, command,
                      observer, Screen);
    }
}

void InternalMemoryObservers::detachObserver(ConnectObserverInterface *observer, Scope scope)
{
    for (int i = 0; i < observer->numberOfCommunicateCommand(); ++i) {
        const CommunicatorCommand *command = observer->commandAt(i);
        if (!command)
            continue;
        const Area area = InternalMemoryAddress::area(*command);
        Table &table = m_tables[area == InternalMemoryAddress::NoArea ? InternalMemoryAddress::Volatile : area][scope];
        for (int word : wordsOf(*command)) {
            const auto entry = table.find(word);
            if (entry != table.end())
                entry->removeObserverItem(observer);
        }
    }
    // A detached observer may be destroyed before the next delivery.
    m_queue.removeObserver(observer);
}

void InternalMemoryObservers::forgetObserver(const ConnectObserverInterface *observer)
{
    for (Table *tables : m_tables) {
        for (Table *table : {&tables[Screen], &tables[Global]}) {
            for (auto it = table->begin(); it != table->end(); ++it)
                it->removeObserverItem(observer);
        }
    }
    m_queue.removeObserver(observer);
}

void InternalMemoryObservers::clearScreenTables()
{
    for (Table *tables : m_tables)
        tables[Screen].clear();
}

void InternalMemoryObservers::removeDuplicateGlobalObservers()
{
    Table &table = m_tables[InternalMemoryAddress::Volatile][Global];
    for (auto it = table.begin(); it != table.end(); ++it)
        it->removeDuplicateObservers();
}

bool InternalMemoryObservers::notify(Area area, Scope scope, int word, quint16 mask)
{
    const Table &table = m_tables[area][scope];
    const auto entry = table.constFind(word);
    if (entry == table.cend() || entry->items().isEmpty())
        return false;
    for (const ObserverItem &item : entry->items())
        m_queue.push(item, mask);
    return true;
}

bool InternalMemoryObservers::notify(Area area, int word, quint16 mask)
{
    const bool global = notify(area, Global, word, mask);
    const bool screen = notify(area, Screen, word, mask);
    return global || screen;
}

bool InternalMemoryObservers::notifyWrite(Area area, int firstWord, const QVector<quint16> &masks)
{
    QList<UpdateProcess::Entry> entries;
    QHash<QPair<const ConnectObserverInterface *, QString>, int> indexOf;
    for (const Scope scope : {Global, Screen}) {
        const Table &table = m_tables[area][scope];
        for (int i = 0; i < masks.size(); ++i) {
            const auto word = table.constFind(firstWord + i);
            if (masks.at(i) == 0 || word == table.cend())
                continue;
            for (const ObserverItem &item : word->items()) {
                const auto key = qMakePair(static_cast<const ConnectObserverInterface *>(item.observer), item.key);
                const auto known = indexOf.constFind(key);
                if (known != indexOf.cend()) {
                    entries[*known].mask |= masks.at(i);
                } else {
                    indexOf.insert(key, entries.size());
                    entries.append({item, masks.at(i)});
                }
            }
        }
    }
    for (const UpdateProcess::Entry &entry : qAsConst(entries))
        m_queue.push(entry.item, entry.mask);
    return !entries.isEmpty();
}

void InternalMemoryObservers::queueTable(Area area, Scope scope)
{
    const Table &table = m_tables[area][scope];
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        notify(area, scope, it.key(), 0xFFFF);
}

void InternalMemoryObservers::startContinueUpdate()
{
    QMutexLocker locker(&m_continueMutex);
    m_updatedKeys.clear();
    m_continueUpdate = true;
}

void InternalMemoryObservers::stopContinueUpdate()
{
    QMutexLocker locker(&m_continueMutex);
    m_continueUpdate = false;
    m_updatedKeys.clear();
}

bool InternalMemoryObservers::isCommandAlreadyUpdated(const CommunicatorCommand &command) const
{
    QMutexLocker locker(&m_continueMutex);
    return m_continueUpdate && m_updatedKeys.contains(command.stringKey());
}

void InternalMemoryObservers::setBlockCommandUpdated(const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_continueMutex);
    if (m_continueUpdate && command.length >= 2)
        m_updatedKeys.insert(command.stringKey());
}

void InternalMemoryObservers::deliver(QObject *sender, const Reader &read)
{
    UpdateProcess::Entry entry;
    while (m_queue.pop(entry)) {
        if (!InternalMemoryAddress::isBitType(entry.item.command))
            updateRegisterObservers(sender, entry.item, read);
        else if (entry.mask & entry.item.hotZone)
            updateBitObservers(sender, entry.item, read);
    }
}

void InternalMemoryObservers::updateRegisterObservers(QObject *sender, const ObserverItem &item, const Reader &read)
{
    if (!item.observer || isCommandAlreadyUpdated(item.command))
        return;
    QByteArray value;
    if (!read(item.command, value))
        return;
    item.observer->update(sender, item.key, value);
    setBlockCommandUpdated(item.command);
}

void InternalMemoryObservers::updateBitObservers(QObject *sender, const ObserverItem &item, const Reader &read)
{
    if (!item.observer)
        return;
    QByteArray value;
    if (!read(item.command, value) || value.isEmpty())
        return;
    item.observer->bitupdate(sender, item.key, value.at(0) != 0);
}
