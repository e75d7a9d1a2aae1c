/*
 * Keeps the project's data-logger groups and takes their samples from trigger to ring file.
 * trigger() has the group store a sample and counts it in the region's head; when the FRAM area is
 * full, a worker job copies it to the ring file and then frees it. m_headLock guards the counters
 * and m_moves, while m_backupLock guards the backup jobs and their start times. Where both are
 * needed, m_backupLock is taken first. Groups are loaded first, then initRuntimeData() restores
 * the counters that recording relies on.
 */
#include "dataloggerservice.h"

#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "clock.h"
#include "dataloggergroup.h"
#include "kdatastream.h"
#include "kmessagecenter.h"
#include "tagsystem.h"

#include <QDebug>

namespace {

// Two backups of one group start at least this far apart.
constexpr qint64 BackupDebounceMs = 999;

} // namespace

// A job of the worker thread for `group`. A job that throws (a record size
// from a damaged file too large to allocate, say) fails alone: the
// exception is logged and shown as the group's message, and the job
// reported failed, instead of reaching the thread that waits for it,
// which Qt would end.
template<typename Job>
QFuture<bool> DataLoggerService::runOnWorker(DataLoggerGroup *group, const QString &what, const char *jobName, Job job)
{
    // The group is captured as a plain pointer and must outlive the job, also for this failure
    // handler.
    return m_worker.run(jobName, job, [group, what](const QString &reason) {
        const QString text = QStringLiteral("%1 %2 failed: %3").arg(group->logName(), what, reason);
        emit group->showMessage(DataLoggerGroup::tr("Datalog"), text, true);
    });
}

DataLoggerService::DataLoggerService(QObject *parent)
    : AbstractDataLoggerService(parent)
{
    setSupportedKActionList();
}

DataLoggerService::~DataLoggerService()
{
    // The jobs use the groups, so they must end before the groups are deleted; m_worker itself is
    // destroyed after this body, which would be too late.
    waitForWork();
    qDeleteAll(m_groups);
}

// Registry ---------------------------------------------------------------------

void DataLoggerService::addLogGroug(const DataLoggerGroup &group)
{
    // The service owns this copy; the caller keeps its own group.
    m_groups.append(new DataLoggerGroup(group));
}

// Later groups move down one place: after deleting group 1 of three, the former group 2 answers to
// index 1. Indexes held elsewhere must be renewed.
bool DataLoggerService::deleteGroup(int group)
{
    if (!isIndexValid(group))
        return false;
    delete m_groups.takeAt(group);
    return true;
}

bool DataLoggerService::changeLogGroup(int group, const DataLoggerGroup &settings)
{
    if (!isIndexValid(group)) {
        qDebug() << "DataLoggerService::changeLogGroup group not exist" << group;
        return false;
    }
    *m_groups.at(group) = settings;
    return true;
}

int DataLoggerService::groupIDBy(const QString &name) const
{
    // With equal names, the first group in project order wins.
    for (int g = 0; g < m_groups.size(); ++g) {
        if (m_groups.at(g)->logName() == name)
            return g;
    }
    return -1;
}

DataLoggerGroup *DataLoggerService::getGroup(int group) const
{
    // QList::value() gives the null default for an index out of range, negative ones included, so
    // callers can test the result.
    return m_groups.value(group, nullptr);
}

void DataLoggerService::clear()
{
    // Running jobs still use the groups, so they are waited for before the deletion.
    waitForWork();
    qDeleteAll(m_groups);
    m_groups.clear();
}

QList<DataLoggerGroup *> DataLoggerService::groups() const
{
    return m_groups;
}

KDataStream &operator<<(KDataStream &stream, const DataLoggerService &service)
{
    stream << int(service.m_groups.size());
    for (const DataLoggerGroup *group : service.m_groups)
        stream << *group;
    return stream;
}

// Replaces the present groups. Groups read whole before an error stay in the list, so the caller
// has to look at the stream's status and clear them if it wants none.
KDataStream &operator>>(KDataStream &stream, DataLoggerService &service)
{
    service.clear();
    int count = 0;
    stream >> count;
    // The count is compared unsigned: -1 becomes 4294967295, and the loop then ends through the
    // stream's state or its end rather than the count.
    for (quint32 i = 0; i < quint32(count) && stream.status() == QDataStream::Ok; ++i) {
        auto *group = new DataLoggerGroup(nullptr);
        stream >> *group;
        if (stream.status() != QDataStream::Ok) {
            // The group being read when the stream went bad is incomplete and not yet in the list,
            // so it is deleted here.
            delete group;
            break;
        }
        service.m_groups.append(group);
        // Data ending after a whole group is no error here: a count of 3 followed by two groups
        // gives two groups and status Ok.
        if (stream.atEnd())
            break;
    }
    return stream;
}

// Per-group accessors ----------------------------------------------------------

QString DataLoggerService::groupName(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->logName() : QString();
}

void DataLoggerService::setGroupLogName(int group, const QString &name)
{
    if (isIndexValid(group))
        m_groups.at(group)->setLogName(name);
}

int DataLoggerService::groupMaxRecords(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->maxRecords() : 0;
}

void DataLoggerService::setGroupMaxRecords(int group, int records)
{
    if (isIndexValid(group))
        m_groups.at(group)->setMaxRecords(records);
}

int DataLoggerService::groupRecordsSize(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->recordsTotalSize() : 0;
}

int DataLoggerService::getElementCount(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->elementCount() : 0;
}

QList<QString> DataLoggerService::getLogElementNames(int group, int language)
{
    return isIndexValid(group) ? m_groups.at(group)->getElementNames(language) : QList<QString>();
}

QVector<int> DataLoggerService::getElementData(int group, const QByteArray &record)
{
    return isIndexValid(group) ? m_groups.at(group)->getElementData(record) : QVector<int>();
}

QByteArray DataLoggerService::getElementData(int group, const QByteArray &record, int element)
{
    return isIndexValid(group) ? m_groups.at(group)->getElementData(record, element) : QByteArray();
}

QVector<QVariant> DataLoggerService::getElementVariantData(int group, const QByteArray &record)
{
    return isIndexValid(group) ? m_groups.at(group)->getElementVariantData(record) : QVector<QVariant>();
}

QString DataLoggerService::floatingOutputString(int group, int value, int element)
{
    // An invalid group gives "0", not an empty string, so there is a number to show.
    return isIndexValid(group) ? m_groups.at(group)->floatingOutputString(value, element) : QStringLiteral("0");
}

QString DataLoggerService::floatingOutputString(int group, float value, int element)
{
    return isIndexValid(group) ? m_groups.at(group)->floatingOutputString(value, element) : QStringLiteral("0");
}

bool DataLoggerService::isElementAsciiType(int group, int element)
{
    if (!isIndexValid(group))
        return false;
    // A negative tag ID means there is no tag to ask about; then, as without a tag system, the
    // answer is false.
    const int tagId = m_groups.at(group)->getElementTagID(element);
    const TagSystem *tags = tagId >= 0 ? TagSystem::instance() : nullptr;
    return tags
        && TagSystem::getCommunicatorCommandDataType(tags->getDataTypeByID(tagId)) == CommunicatorCommand::BlockType;
}

int DataLoggerService::getElementTagID(int group, int element)
{
    return isIndexValid(group) ? m_groups.at(group)->getElementTagID(element) : -1;
}

QList<int> DataLoggerService::getGroupElementTags(int group)
{
    QList<int> tags;
    // The index is tested in the loop condition, so an invalid group ends the loop before
    // m_groups.at() is reached and the list stays empty.
    for (int i = 0; isIndexValid(group) && i < m_groups.at(group)->elementCount(); ++i)
        tags.append(m_groups.at(group)->getElementTagID(i));
    return tags;
}

QList<CommunicatorCommand> DataLoggerService::getGroupLogCommands(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->elementCommands() : QList<CommunicatorCommand>();
}

QList<int> DataLoggerService::getLogCommandLinkIDs(int group)
{
    QList<int> links;
    for (int i = 0; isIndexValid(group) && i < m_groups.at(group)->elementCommands().size(); ++i)
        links.append(m_groups.at(group)->getLogCommandLinkID(i));
    return links;
}

bool DataLoggerService::isHighPrecisionTimer(int group)
{
    return isIndexValid(group) && m_groups.at(group)->isHighPrecisionTimer();
}

bool DataLoggerService::isBackupByTime(int group)
{
    return isIndexValid(group) && m_groups.at(group)->isBackupByTime();
}

QTime DataLoggerService::backupTime(int group)
{
    return isIndexValid(group) ? m_groups.at(group)->getBackupInfo().backupTime : QTime();
}

void DataLoggerService::setTimerReactiveLimit(int group, int value)
{
    if (isIndexValid(group))
        m_groups.at(group)->setTimerReactiveLimit(value);
}

QList<I18nString> DataLoggerService::getAllElementsI18nNames()
{
    QList<I18nString> names;
    for (const DataLoggerGroup *group : qAsConst(m_groups))
        names += group->getElementI18nNames();
    return names;
}

QList<int> DataLoggerService::getAllElementTags()
{
    // A tag logged by two groups appears twice; the order is that of the groups and their
    // elements.
    QList<int> tags;
    for (int g = 0; g < m_groups.size(); ++g)
        tags += getGroupElementTags(g);
    return tags;
}

// Changes the first element name with this ID, in project order, and stops there. A language
// outside 0 to Slots - 1 leaves the text as it was, and an unknown ID changes nothing.
void DataLoggerService::setI18nString(int id, int language, QString &text)
{
    for (DataLoggerGroup *group : qAsConst(m_groups)) {
        const QList<I18nString> names = group->getElementI18nNames();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).getId() != id)
                continue;
            // The list holds copies, so the changed name has to be handed back to the group to
            // take effect.
            I18nString name = names.at(i);
            if (language >= 0 && language < I18nString::Slots)
                name.setString(language, text);
            group->setElementI18nName(i, name);
            return;
        }
    }
}

// Runtime ----------------------------------------------------------------------

void DataLoggerService::initRuntimeData(const QMap<int, CommunicatorInterface *> &links)
{
    qDebug() << "DataLoggerService::initRuntimeData FRAM_DATALOGGER_CAPACITY" << DataLoggerFramRegion::Capacity
             << DataLoggerFramRegion::CounterSlots;
    for (DataLoggerGroup *group : qAsConst(m_groups)) {
        // Joined first: loading the ring tells what it could not read.
        KHost::connectMessageSource(group);
        group->initRuntimeData(links);
    }
    KHost::connectMessageSource(&m_region);
    // Held to the end of the start-up, because the counters are restored here and moveFullArea()
    // below expects its caller to hold the lock. Those moves run in this thread, not on the
    // worker.
    QMutexLocker locker(&m_headLock);
    m_region.initRuntimeData(m_groups);
    for (DataLoggerGroup *group : qAsConst(m_groups))
        group->fitRingToMaxRecords();
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    // Without a service factory or system variables, the default value stays as it was.
    AbstractSystemVariable *variables = services ? services->abstractSystemVariable() : nullptr;
    if (variables)
        DataLoggerGroup::default_value = variables->systemVariableIntData(QStringLiteral("datalog_default_value"));
    // Areas found full at start (power lost before their move was counted)
    // are moved again.
    for (int g = 0; g < m_groups.size(); ++g)
        moveFullArea(g);
}

// Read under the head lock that every sample and move holds as it counts.
int DataLoggerService::numLogRecordsInFRAM(int group) const
{
    // The lock is not recursive: code that already holds it asks m_region directly, since calling
    // this method there would block forever.
    QMutexLocker locker(&m_headLock);
    return m_region.numLogRecordsInFRAM(group);
}

int DataLoggerService::numLogRecordsBeTriggered(int group) const
{
    QMutexLocker locker(&m_headLock);
    return m_region.numLogRecordsBeTriggered(group);
}

int DataLoggerService::maxLogCountInFRAM() const
{
    // Takes no lock, so trigger() and moveFullArea() can call it while they hold the head lock.
    return m_region.maxLogCountInFRAM();
}

// Takes one sample; false means that none was recorded. The head lock is held from the wait for a
// running move until the new record is counted, so two threads cannot be given the same slot.
bool DataLoggerService::trigger(int g, bool byTag)
{
    if (!isIndexValid(g))
        return false;
    DataLoggerGroup *group = m_groups.at(g);
    QByteArray record;
    bool areaFull = false;
    bool backupDue = false;
    {
        QMutexLocker locker(&m_headLock);
        waitForMove(g, locker);
        if (!moveFullArea(g)) {
            // The sample has no slot until the area is moved.
            group->leaveSampleOut(byTag);
            return false;
        }
        // The number of records in FRAM is also the slot of the next one: with 5 records in slots
        // 0 to 4, the sample goes to slot 5.
        const int n = m_region.numLogRecordsInFRAM(g);
        // A group set to stop is full when both places together reach its limit: with a limit of
        // 100, 90 records in the file and 10 in FRAM refuse the next sample. Other groups carry
        // on.
        if (n + group->ringHead().recordsInFile >= group->maxRecords() && group->isSendNotifyNStopWhenLogFull()) {
            qDebug() << "DataLoggerService::trigger isSendNotifyNStopWhenLogFull";
            group->runLogFullProcess();
            return false;
        }
        if (!(byTag ? group->triggerByTag(n, record) : group->trigger(n, record)))
            return false;
        // Counted after the group has stored the record, so a failed sample leaves the counters
        // untouched.
        m_region.countRecord(g, group->framSlots() > 0);
        // needBackup() gets the record's index since the last reset, counted from 0: the third
        // record makes the counter 3 and passes 2.
        backupDue = group->needBackup(m_region.numLogRecordsBeTriggered(g) - 1);
        if (backupDue)
            m_region.resetTotalLogRecordsCounter(g);
        // Stored with the reset: a run that ends on this record leaves no
        // backup due at the next start.
        m_region.updateFRAMLogHead();
        // Tested after counting, so the record that fills the last slot starts the move. With 50
        // slots that is the one stored at slot 49, and the next sample waits for the move.
        areaFull = group->framSlots() > 0 && m_region.numLogRecordsInFRAM(g) >= maxLogCountInFRAM();
        if (areaFull)
            startMove(g, maxLogCountInFRAM());
    }
    // Emitted with the head lock released: a directly connected slot may ask for record counts,
    // and backup() below takes the lock itself.
    emit triggered(g, record);
    if (backupDue)
        backup(g);
    return true;
}

void DataLoggerService::syncHeldRecords()
{
    for (DataLoggerGroup *group : qAsConst(m_groups))
        group->syncHeldRecords(false);
}

// Returns once the move is handed to the worker; the records stay counted in FRAM until the job
// has committed them.
void DataLoggerService::FRAM2File(int group, int count)
{
    QMutexLocker locker(&m_headLock);
    if (isIndexValid(group))
        startMove(group, count);
}

// The area stays counted until its records are in the ring file; only
// then is the counter reset and stored.
void DataLoggerService::startMove(int g, int count)
{
    DataLoggerGroup *group = m_groups.at(g);
    // The caller holds the head lock, which guards m_moves. stageMove() runs in the job without
    // that lock, so sampling of other groups and readers need not wait for it. If it fails, the
    // counter stays full and the next trigger tries again.
    m_moves[g] = runOnWorker(group, QStringLiteral("move"), "data-log move", [this, g, group, count] {
        if (!group->stageMove(count))
            return false;
        // The batch leaves FRAM and joins the ring at one moment for readers.
        QMutexLocker locker(&m_headLock);
        group->commitMove();
        m_region.resetFRAMLogRecordsCounter(g);
        m_region.updateFRAMLogHead();
        return true;
    });
}

// Returns, with the head locked, once no move of the group runs.
void DataLoggerService::waitForMove(int g, QMutexLocker &locker)
{
    // The loop looks again after each wait, because another thread may have removed the entry or
    // started a new move while the lock was open.
    while (m_moves.contains(g)) {
        QFuture<bool> move = m_moves.value(g);
        // The result is not read: after a failed move the area is still counted as full, which
        // moveFullArea() notices.
        if (move.isFinished()) {
            m_moves.remove(g);
            return;
        }
        // The job needs this lock to commit its batch, so waiting with it held would block both
        // threads.
        locker.unlock();
        move.waitForFinished();
        locker.relock();
    }
}

// A full area whose move failed is moved again before the group records
// more; false while it cannot be moved.
bool DataLoggerService::moveFullArea(int g)
{
    // The caller holds the head lock and has let a running move end. After a successful move the
    // counter is below `full` and nothing is done; otherwise the records are moved in the calling
    // thread.
    DataLoggerGroup *group = m_groups.at(g);
    const int full = maxLogCountInFRAM();
    if (group->framSlots() == 0 || m_region.numLogRecordsInFRAM(g) < full)
        return true;
    if (!group->moveFramAgain(full))
        return false;
    // Reached after a successful move only, so records that could not be moved stay counted and
    // keep their slots.
    m_region.resetFRAMLogRecordsCounter(g);
    m_region.updateFRAMLogHead();
    return true;
}

void DataLoggerService::backup(int group)
{
    startBackup(group, false);
}

void DataLoggerService::manualBackup(int group)
{
    startBackup(group, true);
}

void DataLoggerService::startBackup(int g, bool manual)
{
    // A monotonic clock keeps the distance right when the system time is changed.
    const qint64 now = Clock::instance()->monotonicMs();
    QMutexLocker backupLocker(&m_backupLock);
    // Manual and automatic backups share this limit: after a start at 5000 ms, a request at 5998
    // is dropped and one at 5999 is taken.
    if (m_lastBackupStart.contains(g) && now - m_lastBackupStart.value(g) < BackupDebounceMs)
        return;
    if (!manual)
        qDebug() << "DataLoggerService::backup" << g;
    m_lastBackupStart.insert(g, now);
    if (!isIndexValid(g))
        return;
    int framCount = 0;
    {
        QMutexLocker locker(&m_headLock);
        // The number is fixed when the backup is asked for, not when the worker gets to it.
        framCount = m_region.numLogRecordsInFRAM(g);
    }
    DataLoggerGroup *group = m_groups.at(g);
    // The future is kept so that waitForWork() can wait for the backup.
    m_backups.append(runOnWorker(group, QStringLiteral("backup"), "data-log backup",
                               [group, framCount, manual] { return group->runBackup(framCount, manual); }));
}

void DataLoggerService::clearLog(int g)
{
    if (!isIndexValid(g))
        return;
    {
        QMutexLocker locker(&m_headLock);
        // A move still running would commit its batch after the clearing and bring old records
        // back, so it has to end first.
        waitForMove(g, locker);
        // The counter that decides when a backup is due starts again too, not just the stored
        // records.
        m_region.resetTotalLogRecordsCounter(g);
        m_region.resetFRAMLogRecordsCounter(g);
        m_groups.at(g)->clearLogCountInFile();
        m_region.updateFRAMLogHead();
    }
    // Sent after the lock is released, so a directly connected slot can query the emptied log.
    emit cleared(g);
}

QString DataLoggerService::recordsCannotBeKept(const QString &thread, const QString &cause)
{
    return QStringLiteral("the data logger cannot keep its records: cannot start its %1 thread: %2").arg(thread, cause);
}

bool DataLoggerService::startWorker(QString *cause)
{
    QString failure;
    // On a refused start the operator gets the message in any case; `cause` is optional and may be
    // null.
    if (m_worker.start(&failure))
        return true;
    KHost::postMessage(this, tr("Data logger"), recordsCannotBeKept(QStringLiteral("worker"), failure));
    if (cause)
        *cause = failure;
    return false;
}

void DataLoggerService::waitForWork()
{
    {
        QMutexLocker locker(&m_headLock);
        // waitForMove() opens the lock while it waits, so the jobs can commit.
        for (int g = 0; g < m_groups.size(); ++g)
            waitForMove(g, locker);
    }
    QList<QFuture<bool>> backups;
    {
        QMutexLocker locker(&m_backupLock);
        // The list is taken out so that the waiting happens without the lock, which startBackup()
        // needs. A backup added after this swap is not waited for.
        backups.swap(m_backups);
    }
    for (QFuture<bool> &backup : backups)
        backup.waitForFinished();
}

QString DataLoggerService::getExportPath()
{
    // The first group's backup path stands for the whole project; without groups the path is
    // empty.
    if (m_groups.isEmpty())
        return QString();
    const QString path = m_groups.first()->backupPath();
    qDebug() << " DataLoggerService::getExportPath() " << path;
    return path;
}

// Action processor -------------------------------------------------------------

void DataLoggerService::setSupportedKActionList()
{
    // The test keeps the action from being listed twice when this is called again after the
    // constructor.
    if (!m_supportedKActionList.contains(QStringLiteral("ExportLastN")))
        m_supportedKActionList.append(QStringLiteral("ExportLastN"));
}

// "ExportLastN" is accepted and has no effect yet.
void DataLoggerService::process(QString, QMap<QString, QVariant>, QString)
{
}

QString DataLoggerService::kActionProcessorName()
{
    return QStringLiteral("Datalogger");
}

QString DataLoggerService::kActionProcessorDescription()
{
    return QObject::tr("Datalogger Service");
}
