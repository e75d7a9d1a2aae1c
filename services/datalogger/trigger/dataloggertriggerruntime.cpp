// Set-up, the links' notifications, and what they make the groups do.
#include "dataloggertrigger.h"

#include "communicator.h"

#include "communicatorinterface.h"
#include "dataloggerservice.h"
#include "dataloggertriggerlinkobserver.h"
#include "tagsystem.h"

#include <QTime>

#include <algorithm>

namespace {

CommunicatorCommand tagCommand(int tag)
{
    bool ok = false;
    const TagSystem *tags = TagSystem::instance();
    return tags ? tags->getCommunicatorCommandByIndex(tag, ok) : CommunicatorCommand::defaultCommand();
}

int tagLink(int tag)
{
    const TagSystem *tags = TagSystem::instance();
    return tags ? tags->getCommunicatorID(tag) : -1;
}

// The tags of one entry's settings, in their fixed order, with whether each is in use.
QList<QPair<bool, int>> settingTags(const DataLoggerTriggerItem &item)
{
    return {{item.triggerByTag, item.triggerTagID},
            {item.enableClearTag, item.clearTagID},
            {item.enableBackupTag, item.backupTagID},
            {item.useActiveBit, item.activeTag},
            {item.useIntervalTag, item.intervalTag}};
}

} // namespace

void DataLoggerTrigger::initRumtime(DataLoggerService *service, const QMap<int, CommunicatorInterface *> &links)
{
    prepareRuntime(service, links);
    startTiming();
}

void DataLoggerTrigger::prepareRuntime(DataLoggerService *service, const QMap<int, CommunicatorInterface *> &links)
{
    m_service = service;
    m_timerThread.setTickPeriod(100);
    QList<CommunicatorCommand> tagCommands;
    bool anyGroup = false;
    for (auto it = m_triggers.begin(); it != m_triggers.end(); ++it) {
        if (!service->isGroupExist(it.key()))
            continue;
        buildGroupTables(it.key(), tagCommands);
        anyGroup = true;
    }
    m_tagCommands = tagCommands;
    for (const CommunicatorCommand &command : qAsConst(m_logCommands))
        m_logCommandKeys.insert(command.stringKey());
    for (int g = 0; g < service->groupCount(); ++g) {
        if (!service->isBackupByTime(g))
            continue;
        // One moment per minute of the day, as the project gives the time.
        const QTime time = service->backupTime(g);
        const QTime minute(time.hour(), time.minute());
        auto daily = std::find_if(m_dailyBackups.begin(), m_dailyBackups.end(),
                                  [&minute](const DailyBackup &backup) { return backup.moment.time() == minute; });
        if (daily == m_dailyBackups.end())
            daily = m_dailyBackups.insert(m_dailyBackups.end(), DailyBackup{DailyMoment(minute), {}});
        daily->groups.insert(g);
    }
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        if (auto *object = dynamic_cast<QObject *>(it.value()))
            m_linkNumbers.insert(object, it.key());
    }
    if (anyGroup)
        attachToLinks(links);
    DataLoggerValueBuffer::setInstance(this);
    connect(&m_timerThread, &DataloggerTriggerTimerThread::timeTrigger, this, &DataLoggerTrigger::timerTrigger,
            Qt::DirectConnection);
}

void DataLoggerTrigger::buildGroupTables(int g, QList<CommunicatorCommand> &tagCommands)
{
    DataLoggerTriggerItem &item = m_triggers[g];
    m_service->setTimerReactiveLimit(g, item.useHighPrecisionInterval ? HighPrecisionRecordSpacingMs
                                                                      : LeastRecordSpacingMs);
    if (item.triggerByTag)
        registerTag(item.triggerTagID, m_triggerTagGroups, g, &tagCommands);
    if (item.useHighPrecisionInterval) {
        addToInterval(g, item.highPrecisionInterval);
        m_timerThread.setTickPeriod(10);
    } else if (item.useInterval) {
        addToInterval(g, item.triggerInterval);
    }
    if (item.enableClearTag)
        registerTag(item.clearTagID, m_clearTagGroups, g, &tagCommands);
    if (item.enableBackupTag)
        registerTag(item.backupTagID, m_backupTagGroups, g, &tagCommands);
    if (item.useActiveBit)
        registerTag(item.activeTag, m_activeBitGroups, g, &tagCommands);
    else
        item.active = true;
    if (item.useIntervalTag)
        registerTag(item.intervalTag, m_intervalTagGroups, g, &tagCommands);
    // The logged values are polled as log commands; only their keys count here.
    if (item.triggerWhenChanged) {
        for (int tag : m_service->getGroupElementTags(g))
            registerTag(tag, m_changeTagGroups, g);
    }
    m_logCommands += m_service->getGroupLogCommands(g);
    m_logCommandLinks += m_service->getLogCommandLinkIDs(g);
}

void DataLoggerTrigger::registerTag(int tag, GroupsByKey &table, int g, QList<CommunicatorCommand> *tagCommands)
{
    const CommunicatorCommand command = tagCommand(tag);
    table[command.stringKey()].insert(g);
    if (tagCommands && !tagCommands->contains(command))
        tagCommands->append(command);
}

// Each link gets an observer of its own commands, once every table is
// built, since an observer's commands must not change while it is
// attached. The settings of groups the service does not have still name
// commands, but without any group the links are left alone. The link
// delivers to it from now on; polling its commands is the host's, with
// each session's commands (observersAtLink).
void DataLoggerTrigger::attachToLinks(const QMap<int, CommunicatorInterface *> &links)
{
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        const QList<CommunicatorCommand> commands = commandsAtLink(it.key());
        if (commands.isEmpty() || !it.value())
            continue;
        const int link = it.key();
        m_links.insert(link, it.value());
        for (const CommunicatorCommand &command : commands)
            m_linkCommands[link].insert(command.stringKey(), command);
        // In the poll thread, as the station falls silent: before any
        // value of it is delivered again.
        if (auto *device = dynamic_cast<Communicator *>(it.value()))
            m_statusConnections << connect(
                device, &Communicator::statusChanged, this,
                [this, link](int, int station, bool sound) {
                    if (!sound)
                        forgetStation(link, station);
                },
                Qt::DirectConnection);
        auto *observer = new DataLoggerTriggerLinkObserver(this, commands);
        it.value()->attachObserverToGlobal(observer);
        m_linkObservers.insert(link, observer);
    }
}

bool DataLoggerTrigger::isMeasured(int link, const QString &key) const
{
    CommunicatorInterface *device = m_links.value(link);
    const auto commands = m_linkCommands.constFind(link);
    if (!device || commands == m_linkCommands.constEnd())
        return true;
    const auto command = commands->constFind(key);
    return command == commands->constEnd() || device->writeStationSound(command.value());
}

void DataLoggerTrigger::forgetStation(int link, int station)
{
    auto *device = dynamic_cast<Communicator *>(m_links.value(link));
    if (!device)
        return;
    const QHash<QString, CommunicatorCommand> commands = m_linkCommands.value(link);
    QMutexLocker locker(&m_bufferMutex);
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        bool enabled = false;
        if (device->writeStation(it.value(), enabled) == station)
            m_valueBuffer.remove(linkStringKey(link, it.key()));
    }
}

QList<ConnectObserverInterface *> DataLoggerTrigger::observersAtLink(int link) const
{
    if (DataLoggerTriggerLinkObserver *observer = m_linkObservers.value(link))
        return {observer};
    return {};
}

QList<CommunicatorCommand> DataLoggerTrigger::commandsAtLink(int link) const
{
    QList<CommunicatorCommand> commands;
    for (const DataLoggerTriggerItem &item : m_triggers) {
        for (const QPair<bool, int> &tag : settingTags(item)) {
            if (tag.first && tagLink(tag.second) == link)
                commands.append(tagCommand(tag.second));
        }
    }
    for (int i = 0; i < m_logCommandLinks.size(); ++i) {
        if (m_logCommandLinks.at(i) != link)
            continue;
        const CommunicatorCommand command = m_logCommands.value(i, CommunicatorCommand::defaultCommand());
        if (command.address != CommunicatorCommand::defaultCommand().address)
            commands.append(command);
    }
    return commands;
}

// The link's number as the project gives it, for a device link and for
// the panel's internal memory alike, so that the buffer's keys are those
// the groups read with.
int DataLoggerTrigger::getLinkID(QObject *source) const
{
    return m_linkNumbers.value(source, -1);
}

CommunicatorCommand *DataLoggerTrigger::command()
{
    if (!m_tagCommands.isEmpty())
        return &m_tagCommands.first();
    if (!m_logCommands.isEmpty())
        return &m_logCommands.first();
    m_tagCommands.append(CommunicatorCommand::defaultCommand());
    return &m_tagCommands.first();
}

CommunicatorCommand *DataLoggerTrigger::commandAt(int index)
{
    if (index >= 0 && index < m_tagCommands.size())
        return &m_tagCommands[index];
    index -= m_tagCommands.size();
    return index >= 0 && index < m_logCommands.size() ? &m_logCommands[index] : nullptr;
}

// Notifications ------------------------------------------------------------------

QList<int> DataLoggerTrigger::activeGroups(const QSet<int> &groups) const
{
    QList<int> active;
    for (int g : groups) {
        if (isActive(g))
            active.append(g);
    }
    return active;
}

void DataLoggerTrigger::recordFromBuffer(const QString &key)
{
    for (int g : activeGroups(m_changeTagGroups.value(key)))
        m_service->trigger(g, false);
}

void DataLoggerTrigger::update(QObject *source, const QString &key, const QByteArray &value)
{
    const int link = getLinkID(source);
    if (!isMeasured(link, key) || isSameData(link, key, value))
        return;
    writeToBuffer(link, key, value);
    recordFromBuffer(key);
    const auto intervalGroups = m_intervalTagGroups.constFind(key);
    if (intervalGroups == m_intervalTagGroups.constEnd())
        return;
    const int seconds = TagSystem::QByteArrayToInt(value);
    if (seconds == 0)
        return;
    for (int g : intervalGroups.value())
        changeGroupInterval(g, seconds);
}

void DataLoggerTrigger::bitupdate(QObject *source, const QString &key, bool value)
{
    if (!m_service)
        return;
    const int link = getLinkID(source);
    if (!isMeasured(link, key) || isSameBitData(link, key, value))
        return;
    // A bit's first value after start is its state, not a change to on: a
    // clear bit the device holds on must not wipe the log at every start.
    const bool first = !doseBufferHaveData(link, key);
    writeToBuffer(link, key, value);
    // Before the rest: a bit that is both a group's active bit and its
    // trigger enables the group and records in the same notification.
    for (int g : m_activeBitGroups.value(key)) {
        const auto it = m_triggers.constFind(g);
        if (it != m_triggers.constEnd())
            it.value().active = value;
    }
    recordFromBuffer(key);
    if (!value || first)
        return;
    for (int g : activeGroups(m_triggerTagGroups.value(key)))
        m_service->trigger(g, true);
    for (int g : m_backupTagGroups.value(key))
        m_service->manualBackup(g);
    for (int g : m_clearTagGroups.value(key))
        m_service->clearLog(g);
}
