/*
 * Owns the live alarm items and reacts when they trigger or clear. An item's id is its position in
 * m_items, and the history lookup and the persist file rows both rely on that. Alarms are added
 * first, then initRuntime restores their stored state and sets up the history. From then on each
 * change publishes the active count and adds a history record, and a trigger also updates the
 * item's persist record.
 */
#include "alarmservice.h"

#include "alarmitem.h"
#include "systemtagaccess.h"
#include "systemtagids.h"
#include "tagsystem.h"

#include <QDebug>

AlarmService::AlarmService(QObject *parent)
    : QObject(parent)
{
    // The lookup runs against m_items at call time, so alarms added later are found too; an
    // unknown id yields nullptr.
    m_history.setAlarmLookup([this](int alarmId) -> const AlarmItem * { return alarmItemAt(alarmId); });
}

AlarmService::~AlarmService() = default;

void AlarmService::addAlarmItem(const AlarmItem &item)
{
    auto *live = new AlarmItem(item);
    live->setParent(this);
    // The size before the append is the index the item is about to get: the first alarm has id 0.
    // Reordering or removing items would break this match.
    live->setAlarmId(m_items.size());
    connect(live, &AlarmItem::alarmTrigger, this, &AlarmService::onAlarmTrigger);
    connect(live, &AlarmItem::alarmUnTrigger, this, &AlarmService::onAlarmUnTrigger);
    m_items.append(live);
}

AlarmItem *AlarmService::alarmItemAt(int row) const
{
    return m_items.value(row, nullptr);
}

// Needs the complete alarm list, because the persist file's item count and records are built from
// m_items here.
void AlarmService::initRuntime()
{
    for (AlarmItem *item : qAsConst(m_items))
        item->setCommunicatorCommand();
    restorePersistData();
    m_history.initRuntime();
    m_history.setRecordLimit(4000);
    m_history.setBackupLimit(m_historyBackupLimit);
    publishActiveCount();
}

// Each alarm takes the record written for it, wherever the record now sits
// in the file; then the file is written anew in the order of the list.
void AlarmService::restorePersistData()
{
    m_persistFile.setItemCount(m_items.size());
    if (!m_persistFile.isPersistFileExist()) {
        m_persistFile.createNewPersistFile();
    } else {
        qDebug() << "AlarmService::initRuntime init persistance item data";
        const QList<AlarmPersistFileItem> records = m_persistFile.readAllItems();
        // Indexes already given to an alarm, passed along to each later search.
        QList<int> taken;
        for (AlarmItem *item : qAsConst(m_items)) {
            const int found = AlarmServiceFileFunctions::findRecord(records, item->alarmId(),
                                                                    AlarmServiceFileFunctions::alarmKeyOf(*item), taken);
            // An alarm without a record keeps the state it was added with.
            if (found < 0)
                continue;
            taken.append(found);
            const AlarmPersistFileItem &record = records.at(found);
            item->setTriggerCount(record.count);
            item->setAck(record.ack != 0);
            if (record.ackTime > 0)
                item->setAckTime(record.ackTime);
        }
    }
    // Built after the restore, so the records carry the restored values. A record found at index 2
    // for alarm 0 moves to row 0, where updateAlarmItemPersistData will later write it.
    QList<AlarmPersistFileItem> records;
    for (int row = 0; row < m_items.size(); ++row)
        records.append(AlarmServiceFileFunctions::recordOf(row, *m_items.at(row)));
    if (!m_persistFile.writeAllItems(records))
        qDebug() << "AlarmService::initRuntime cannot write" << m_persistFile.getAlarmPersistFilePath();
}

bool AlarmService::updateAlarmItemPersistData(int row, AlarmItem *item)
{
    return m_persistFile.writeItem(row, AlarmServiceFileFunctions::recordOf(row, *item));
}

// Counts afresh on each call, so there is no running total to keep in step with the items.
int AlarmService::activeAlarmCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const AlarmItem *item) { return item->isTriggered(); }));
}

QString AlarmService::activatedText()
{
    return tr("Activated");
}

QString AlarmService::deactivatedText()
{
    return tr("Deactivated");
}

void AlarmService::onAlarmTrigger(AlarmItem *item)
{
    publishActiveCount();
    recordHistory(item, activatedText());
    // The alarm id serves as the row in the file.
    updateAlarmItemPersistData(item->alarmId(), item);
}

void AlarmService::onAlarmUnTrigger(AlarmItem *item)
{
    publishActiveCount();
    recordHistory(item, deactivatedText());
}

void AlarmService::recordHistory(AlarmItem *item, const QString &information)
{
    // Room is made before the new record goes in: once the limit of 4000 set in initRuntime is
    // reached, clearFirstHalf runs first.
    if (m_history.items().size() >= m_history.recordLimit())
        m_history.clearFirstHalf();
    if (m_history.needBackup())
        m_history.exportbackupLimitHistoryData(QString(), m_historySaveMedia);
    m_history.addItem(item, information);
}

void AlarmService::publishActiveCount()
{
    const int count = activeAlarmCount();
    // Emitted ahead of the instance checks, so listeners get the count even when the tag system is
    // absent.
    emit activeAlarmCountChange(count);
    SystemTagAccess *systemTags = SystemTagAccess::instance();
    TagSystem *tags = TagSystem::instance();
    if (!systemTags || !tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(CURRENT_ALARM_COUNT, ok);
    QByteArray bytes;
    tags->var2ByteArray(CURRENT_ALARM_COUNT, count, bytes);
    // The value is written only if the command lookup reported success.
    if (ok)
        systemTags->write(&command, bytes);
}
