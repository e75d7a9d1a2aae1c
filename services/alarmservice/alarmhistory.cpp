#include "alarmhistory.h"

#include "alarmclock.h"
#include "alarmitem.h"
#include "apppaths.h"
#include "clock.h"
#include "exportfolder.h"
#include "kcompilefile.h"
#include "khost.h"
#include "kmessagecenter.h"
#include "storagesync.h"

#include <QDataStream>
#include <QFileInfo>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <cerrno>

#include <unistd.h>

namespace {

constexpr int InfoSize = 12;

void prepare(QDataStream &stream)
{
    // The files keep Qt 4.8's encodings of QDateTime and QString.
    stream.setVersion(QDataStream::Qt_4_8);
}

QString compileFilePath(const char *name)
{
    return KCompileFile::compilePath().absolutePath() + QDir::separator() + QLatin1String(name);
}

bool createEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite);
}

} // namespace

AlarmHistoryItem::AlarmHistoryItem(const int &alarmId, const QString &information)
    : m_alarmId(alarmId)
    , m_dateTime(AlarmClock::now())
    , m_information(information)
{
}

QString AlarmHistoryItem::dateTime() const
{
    return m_dateTime.toString(QStringLiteral("yyyy.MM.dd - hh:mm:ss"));
}

QDataStream &operator<<(QDataStream &out, const AlarmHistoryItem &item)
{
    return out << qint32(item.m_alarmId) << item.m_dateTime << item.m_information;
}

QDataStream &operator>>(QDataStream &in, AlarmHistoryItem &item)
{
    qint32 alarmId = 0;
    in >> alarmId >> item.m_dateTime >> item.m_information;
    item.m_alarmId = alarmId;
    return in;
}

AlarmHistory::AlarmHistory(QObject *parent)
    : QObject(parent)
    , m_fault(tr("Alarm"), tr("Alarm history"), tr("record(s)"))
{
    connect(&m_writeHoldOff, &ClockTimer::timeout, this, &AlarmHistory::writeHeldRecords);
}

// Records still unwritten are lost with the list: the fault's stop line
// counts them.
AlarmHistory::~AlarmHistory()
{
    if ((m_unwritten > 0 || m_rewriteDue) && !writePending())
        m_fault.leftOut(m_unwritten);
}

void AlarmHistory::initRuntime()
{
    m_historyPath = compileFilePath(ALARM_HISTORY_FILENAME);
    m_infoPath = compileFilePath(ALARM_HISTORY_INFO_FILENAME);
    qDebug().noquote() << "AlarmHistory::initRuntime " << m_historyPath;
    qDebug().noquote() << "AlarmHistory::initRuntime " << m_infoPath;
    m_info = Info();
    m_items.clear();

    // Without a whole info record the count of records is not known; the
    // records are counted from the record file in any case.
    bool counted = false;
    if (QFile::exists(m_infoPath)) {
        QFile info(m_infoPath);
        if (!info.open(QIODevice::ReadOnly)) {
            qDebug() << "AlarmHistory::initRuntime open history info file error";
            return;
        }
        char bytes[InfoSize] = {};
        const qint64 got = info.read(bytes, InfoSize);
        m_info.version = got >= 4 ? qFromLittleEndian<qint32>(bytes) : 0;
        m_info.recordCount = got >= 8 ? qFromLittleEndian<qint32>(bytes + 4) : 0;
        m_info.backupCount = got >= 12 ? qFromLittleEndian<qint32>(bytes + 8) : 0;
        counted = got == InfoSize && m_info.backupCount >= 0;
        // A damaged count below none is taken as none.
        m_info.backupCount = qMax(0, m_info.backupCount);
        qDebug() << "history inof ver" << m_info.version << " num " << m_info.recordCount << "backup count"
                 << m_info.backupCount;
    } else {
        qDebug().noquote() << "AlarmHistory::initRuntime create new history info file " << m_infoPath;
        if (!createEmpty(m_infoPath)) {
            qDebug() << "AlarmHistory::initRuntime create history info file error";
            return;
        }
    }
    setBackupCount(m_info.backupCount);

    if (!QFile::exists(m_historyPath)) {
        if (!createEmpty(m_historyPath))
            qDebug() << "AlarmHistory::initRuntime create history file error";
        return;
    }
    const qint32 infoCount = m_info.recordCount;
    loadRecords();
    if ((counted && infoCount == m_info.recordCount) || (!counted && m_items.isEmpty()))
        return;
    // The records are what the history holds: an info zeroed, stale or torn
    // (a power cut between an append and its count) must not cut them.
    const QString held = tr("the history file holds %n record(s)", nullptr, m_items.size());
    report(counted ? tr("The alarm history info counts %1 record(s), but %2; the info is rewritten")
                         .arg(infoCount)
                         .arg(held)
                   : tr("The alarm history info is incomplete, but %1; the info is rewritten").arg(held));
    if (!writeInfo())
        report(tr("Cannot write the alarm history %1").arg(QDir::toNativeSeparators(m_infoPath)));
}

// Reads every whole record of the record file. What follows the last one
// (a record cut short by a power cut during an append, zeroed blocks the
// storage left, or damage that hides the records after it) is set aside
// beside the file and cut off, so that later appends follow a whole record
// and nothing is lost unseen.
void AlarmHistory::loadRecords()
{
    QFile file(m_historyPath);
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug() << "AlarmHistory::initRuntime open history file error";
        return;
    }
    QDataStream in(&file);
    prepare(in);
    qint64 end = 0;
    while (!in.atEnd()) {
        AlarmHistoryItem record;
        in >> record;
        if (in.status() != QDataStream::Ok || !isRecord(record))
            break;
        m_items.prepend(record);
        end = file.pos();
    }
    if (file.size() > end)
        setAsideUnreadableEnd(file, end);
    m_info.recordCount = m_items.size();
}

// Zeroed bytes parse as records too: a record is one only with a time and,
// once the project's alarms are known, an alarm of the project.
bool AlarmHistory::isRecord(const AlarmHistoryItem &record) const
{
    return record.rawDateTime().isValid() && (!m_alarmLookup || m_alarmLookup(record.alarmID()));
}

void AlarmHistory::setAsideUnreadableEnd(QFile &file, qint64 end)
{
    const QString asidePath = m_historyPath + QStringLiteral(".damaged");
    const QString shownPath = QDir::toNativeSeparators(asidePath);
    QByteArray rest;
    if (file.seek(end))
        rest = file.readAll();
    QFile aside(asidePath);
    if (rest.size() != file.size() - end || !aside.open(QIODevice::Append) || aside.write(rest) != rest.size()
        || !syncToStorage(aside)) {
        // Left in place: the appends after it are then what a repair finds.
        report(tr("The alarm history %1 ends in %n byte(s) that are no whole record and cannot be set aside in %2",
                  nullptr, int(file.size() - end))
                   .arg(QDir::toNativeSeparators(m_historyPath), shownPath));
        return;
    }
    if (!(file.resize(end) && syncToStorage(file))) {
        report(tr("Cannot cut the alarm history %1 to its records: %2")
                   .arg(QDir::toNativeSeparators(m_historyPath), file.errorString()));
        return;
    }
    report(tr("The alarm history ends in %n byte(s) that are no whole record; they are kept in %1", nullptr,
              rest.size())
               .arg(shownPath));
}

bool AlarmHistory::writeInfo()
{
    QFile info(m_infoPath);
    if (!info.open(QIODevice::ReadWrite))
        return false;
    char bytes[InfoSize];
    qToLittleEndian<qint32>(m_info.version, bytes);
    qToLittleEndian<qint32>(m_info.recordCount, bytes + 4);
    qToLittleEndian<qint32>(m_info.backupCount, bytes + 8);
    // Not pushed to the storage: the records, which are, tell the count
    // when a power cut loses this write.
    return info.write(bytes, InfoSize) == InfoSize && info.flush();
}

void AlarmHistory::addItem(const AlarmItem *item, const QString &information)
{
    const AlarmHistoryItem record(item->alarmId(), information);
    m_items.prepend(record);
    ++m_unwritten;
    addBackupCount();
    // While the storage refuses, every event tries again.
    if (!m_writeHoldOff.isActive() && writePending())
        m_writeHoldOff.start(WriteHoldOffMs);
    emit dataChanged(m_items.size() - 1);
}

void AlarmHistory::writeHeldRecords()
{
    if ((m_unwritten > 0 || m_rewriteDue) && writePending())
        m_writeHoldOff.start(WriteHoldOffMs);
}

bool AlarmHistory::writePending()
{
    const int caughtUp = m_unwritten;
    const bool written = m_rewriteDue ? rewriteFiles() : appendUnwritten();
    if (!written)
        return false;
    if (caughtUp > 1)
        m_fault.resumed(tr("the %n record(s) kept meanwhile are written now", nullptr, caughtUp));
    else
        m_fault.resumed(tr("no record was lost"));
    return true;
}

// The records the file lacks, oldest first, after its last whole record:
// an append the storage cut short is cut off again, so that the records
// written later follow a whole one.
bool AlarmHistory::appendUnwritten()
{
    if (m_unwritten <= 0)
        return true;
    const StorageResult appended = appendWhole(m_historyPath, [this](QFileDevice &file) {
        QDataStream out(&file);
        prepare(out);
        for (int i = qMin(m_unwritten, m_items.size()) - 1; i >= 0; --i)
            out << m_items.at(i);
        return out.status() == QDataStream::Ok;
    });
    if (!appended.ok) {
        storageFailed(appended.reason, appended.error);
        return false;
    }
    m_info.recordCount += m_unwritten;
    m_unwritten = 0;
    if (!writeInfo())
        report(tr("Cannot write the alarm history %1").arg(QDir::toNativeSeparators(m_infoPath)));
    return true;
}

void AlarmHistory::storageFailed(const QString &reason, int error)
{
    m_fault.failed(QDir::toNativeSeparators(QFileInfo(m_historyPath).absolutePath()), m_historyPath, error, 0,
                   tr("%n record(s) are kept in the list until they can be written: %1", nullptr, qMax(1, m_unwritten))
                       .arg(reason));
}

void AlarmHistory::deleteItem(int index)
{
    if (index >= 0 && index < m_items.size()) {
        m_items.removeAt(index);
        subBackupCount();
    }
    writeAll();
    emit dataclear();
}

void AlarmHistory::clearFirstHalf()
{
    if (m_items.size() <= KeptWhenTrimmed)
        return;
    m_items.erase(m_items.begin() + KeptWhenTrimmed, m_items.end());
    writeAll();
    emit dataclear();
}

void AlarmHistory::clear()
{
    m_items.clear();
    setBackupCount(0);
    writeAll();
    emit dataclear();
}

void AlarmHistory::writeAll()
{
    m_rewriteDue = true;
    writePending();
}

bool AlarmHistory::rewriteFiles()
{
    const StorageResult written = writeWholeFile(m_historyPath, [this](QFileDevice &file) {
        QDataStream out(&file);
        prepare(out);
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
            out << *it;
        return out.status() == QDataStream::Ok;
    });
    if (!written.ok) {
        // The file keeps records the list no longer has: it is written
        // whole at the next chance.
        m_rewriteDue = true;
        m_unwritten = m_items.size();
        m_fault.failed(QDir::toNativeSeparators(QFileInfo(m_historyPath).absolutePath()), m_historyPath,
                       written.error, 0, written.reason);
        return false;
    }
    m_rewriteDue = false;
    m_unwritten = 0;
    m_info.recordCount = m_items.size();
    if (!writeInfo())
        report(tr("Cannot write the alarm history %1").arg(QDir::toNativeSeparators(m_infoPath)));
    return true;
}

void AlarmHistory::setRecordLimit(int limit)
{
    if (limit > 0)
        m_recordLimit = limit;
}

void AlarmHistory::setBackupCount(int count)
{
    qDebug() << "AlarmHistory::setBackupCount " << count;
    m_backupCount = count;
    m_info.backupCount = count;
}

bool AlarmHistory::needBackup() const
{
    if (m_backupCount < m_backupLimit)
        return false;
    qDebug() << "AlarmHistory::needBackup count = " << m_backupCount << "limit = " << m_backupLimit;
    return true;
}

const AlarmItem *AlarmHistory::alarmAt(int alarmId) const
{
    static const AlarmItem none;
    const AlarmItem *item = m_alarmLookup ? m_alarmLookup(alarmId) : nullptr;
    return item ? item : &none;
}

QString AlarmHistory::alarmName(const AlarmHistoryItem &record) const
{
    return alarmAt(record.alarmID())->name();
}

QString AlarmHistory::alarmDesc(const AlarmHistoryItem &record) const
{
    return alarmAt(record.alarmID())->descriptionString();
}

int AlarmHistory::triggerCount(const AlarmHistoryItem &record) const
{
    return alarmAt(record.alarmID())->triggerCount();
}

void AlarmHistory::backupLocalPath(QString &path) const
{
    const QString folder = AppPaths::filePath(QStringLiteral("alarm"));
    path = QDir().mkpath(folder) ? QDir(folder).absolutePath() : QString();
}

QString AlarmHistory::exportPath(int media, QString *unmade) const
{
    switch (media) {
    case UsbMedia:
    case SdMedia:
        if (m_storageFolders)
            return m_storageFolders(media);
        return ExportFolder::of(media == UsbMedia ? UsbDevice : SdDevice, unmade);
    case LocalMedia: {
        QString path;
        backupLocalPath(path);
        return path;
    }
    }
    return QString();
}

QString AlarmHistory::getLogFileName()
{
    return QStringLiteral("history_%1.txt")
        .arg(Clock::instance()->currentDateTime().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")));
}

// The file is written whole under a new name and renamed when complete and
// synced: the stick may be pulled as soon as the operator reads "done", and
// a full stick leaves no part of a file.
bool AlarmHistory::writeText(int count, const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir(folder).exists()) {
        report(tr("Open file (%1) error.").arg(fileName) + QLatin1Char('\n')
               + tr("the folder %1 is missing").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const StorageResult written = writeWholeFile(fileName, [this, count](QFileDevice &file) {
        QTextStream out(&file);
        out << "Name , Time , Description , Information\n";
        const int lines = qMin(qMax(count, 0), m_items.size());
        for (int i = 0; i < lines; ++i) {
            const AlarmHistoryItem &record = m_items.at(i);
            out << alarmName(record) << " , " << record.dateTime() << " , " << alarmDesc(record) << " , "
                << record.information() << "\n";
        }
        out.flush();
        return out.status() == QTextStream::Ok;
    });
    if (!written.ok)
        report(tr("Cannot write %1: %2").arg(fileName, written.reason));
    return written.ok;
}

bool AlarmHistory::exportNewstDataToFile(int count, const QString &file)
{
    return writeText(count, file);
}

bool AlarmHistory::exportDataToFile(const QString &file)
{
    return writeText(m_items.size(), file);
}

bool AlarmHistory::exportInto(const QString &folder, int media, const QString &startText, const QString &doneText,
                              const std::function<bool(const QString &)> &write)
{
    const QString fileName = getLogFileName();
    report(startText);
    QString unmade;
    const QString target = folder.isEmpty() ? exportPath(media, &unmade) : folder;
    if (target.isEmpty() && !unmade.isEmpty()) {
        // A stick there, but read-only or full: no folder, so no file.
        report(tr("Cannot write %1: the folder cannot be made, the storage is %2")
                   .arg(QDir(unmade).filePath(fileName), StorageFault::describe(StorageFault::causeOf(unmade, 0))));
        return false;
    }
    if (target.isEmpty()) {
        report(tr("Error! alarm history export path not exist"));
        return false;
    }
    if (!write(QDir(target).filePath(fileName)))
        return false;
    report(doneText);
    return true;
}

bool AlarmHistory::exportNewstHistoryData(int count, const QString &folder, int media)
{
    qDebug() << "AlarmHistory::exportNewstHistoryData " << count;
    setBackupCount(0);
    return exportInto(folder, media, tr("Backup starting"), tr("Backup done!"),
                      [this, count](const QString &file) { return exportNewstDataToFile(count, file); });
}

bool AlarmHistory::exportbackupLimitHistoryData(const QString &folder, int media)
{
    qDebug() << "AlarmHistory::exportbackupLimitHistoryData ";
    return exportNewstHistoryData(m_backupLimit, folder, media);
}

bool AlarmHistory::exportHistoryData(const QString &folder, int media)
{
    return exportInto(folder, media, tr("Export starting"), tr("Export done!"),
                      [this](const QString &file) { return exportDataToFile(file); });
}

void AlarmHistory::report(const QString &text)
{
    KHost::postMessage(this, tr("Alarm"), text);
}
