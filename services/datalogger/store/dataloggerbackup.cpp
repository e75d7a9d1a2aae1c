// Backups of a data-logger group: text files with a title line and one
// line per record, on the SD card, the USB disk or a local folder.

#include "dataloggergroup.h"

#include "abstractcommunicatorcontroller.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "apppaths.h"
#include "clock.h"
#include "dataloggerexportfolders.h"
#include "storagesync.h"
#include "tagsystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <QtEndian>

#include <limits>

namespace {

const QString DefaultLocalFolder = QStringLiteral("datalog-export");

// `name` when it names a file right inside a folder; empty when it is
// empty, "." or "..", or still holds a separator once its folders are cut.
QString plainFileName(const QString &name)
{
    const QString file = QFileInfo(name).fileName();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")
        || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return QString();
    return file;
}

// Bytes up to the first zero, as ASCII.
QString asciiUpToZero(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

// A record begins with its time: seconds, then milliseconds.
qint64 recordTimeMs(const QByteArray &record)
{
    if (record.size() < 8)
        return 0;
    return qint64(qFromLittleEndian<qint32>(record.constData())) * 1000
           + qFromLittleEndian<qint32>(record.constData() + 4);
}

// Where in `records`, in the order of the log, a backup that starts after
// the last one starts: after the record that ended it (the last of
// `atThreshold` records in a row at its time `threshold`), whatever times
// the records around it carry, since a clock set back stamps later records
// with earlier times. Without that record (none backed up yet, or gone from
// the ring), after the records older than `threshold` that begin the log.
int firstNotBackedUp(const QList<QByteArray> &records, qint64 threshold, int atThreshold)
{
    if (atThreshold > 0) {
        int run = 0;
        for (int i = 0; i < records.size(); ++i) {
            run = recordTimeMs(records.at(i)) == threshold ? run + 1 : 0;
            if (run == atThreshold)
                return i + 1;
        }
    }
    int i = 0;
    while (i < records.size() && recordTimeMs(records.at(i)) < threshold)
        ++i;
    return i;
}

int currentLanguage()
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    return engine ? qMax(0, engine->findLocaleIndex(engine->findCurrentLocaleName())) : 0;
}

} // namespace

bool DataLoggerGroup::needBackup(int count) const
{
    return m_backupEnabled && !m_backupByTime && count >= m_backupCount;
}

QString DataLoggerGroup::backupPath(QString *unmade) const
{
    switch (m_backupDestination) {
    case 0:
        return DataLoggerExportFolders::instance()->sdExportPath(unmade);
    case 1:
        return DataLoggerExportFolders::instance()->usbExportPath(unmade);
    case 2: {
        QString path;
        backupLocalPath(path);
        return path;
    }
    default:
        return AppPaths::applicationDir();
    }
}

// The local folder is a project text joined below the application folder:
// one that would leave it falls back to the default folder.
void DataLoggerGroup::backupLocalPath(QString &out) const
{
    QString name = plainFileName(m_localBackupFolder);
    if (name.isEmpty())
        name = DefaultLocalFolder;
    QDir app(AppPaths::applicationDir());
    app.mkpath(name);
    QDir folder(app.filePath(name));
    out = folder.exists() && folder.isReadable() ? folder.absolutePath() : QString();
}

// The project's file name prefix is held to the folder as a tag's name is.
QString DataLoggerGroup::backupFileIn(const QString &name) const
{
    const QString folder = backupPath();
    const QString file = plainFileName(name);
    return folder.isEmpty() || file.isEmpty() ? QString() : QDir(folder).absoluteFilePath(file);
}

QString DataLoggerGroup::backupFileFullName()
{
    const QDateTime now = Clock::instance()->currentDateTime();
    if (m_useBackupFileNameTag)
        return backupFileIn(tagBackupFileName());
    const QString stamp = now.toString(m_backupFilePerDay ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMMdd_hhmmss"));
    return backupFileIn(m_backupFileName + QLatin1Char('_') + stamp + QStringLiteral(".txt"));
}

QString DataLoggerGroup::manualBackupFileFullName()
{
    if (m_useBackupFileNameTag)
        return backupFileIn(tagBackupFileName());
    const QDateTime now = Clock::instance()->currentDateTime();
    return backupFileIn(m_backupFileName + QStringLiteral("_m") + now.toString(QStringLiteral("yyyyMMdd_hhmmss"))
                        + QStringLiteral(".txt"));
}

QString DataLoggerGroup::tagBackupFileName() const
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractCommunicatorController *controller = services ? services->communicatorControllerService() : nullptr;
    if (!controller)
        return QStringLiteral("cc_error");
    const QString name = plainFileName(asciiUpToZero(controller->read(backupFileNameTagID())));
    return name.isEmpty() ? QStringLiteral("cr_error") : name;
}

void DataLoggerGroup::exportDateTime(const QDateTime &time, QTextStream &out) const
{
    out << time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << " , ";
}

void DataLoggerGroup::exportElementData(int i, const QByteArray &record, QTextStream &out) const
{
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    const int tagId = getElementTagID(i);
    const QByteArray bytes = getElementData(record, i);
    const int type = tags->getDataTypeByID(tagId);
    if (TagSystem::getCommunicatorCommandDataType(type) == CommunicatorCommand::BlockType) {
        out << asciiUpToZero(bytes);
    } else {
        const QVariant value = tags->byteArrayToVarThreadSafe(tagId, bytes);
        if (type == 7)
            out << floatingOutputString(value.toFloat(), i);
        else
            out << floatingOutputString(value.toString(), i);
    }
    out << " , ";
}

QString DataLoggerGroup::titleLine() const
{
    QString line = QStringLiteral("Time , ");
    for (QString name : getElementNames(currentLanguage()))
        line += name.replace(QLatin1Char('\n'), QLatin1Char(' ')) + QStringLiteral(" , ");
    return line + QLatin1Char('\n');
}

// The ring file's records from where the last backup left it, when that
// skips only records older than `threshold`, which no backup writes; else
// all of them. Read in runs of adjacent slots, under the file lock, so
// that no move is seen half done. `skipped` tells which records were left
// out: those numbered below `next`, none newer than `newest`.
QList<QByteArray> DataLoggerGroup::ringRecordsForBackup(qint64 threshold, BackupMark &skipped)
{
    QMutexLocker locker(&m_fileLock);
    DataLoggerRingFile &ring = ringFile();
    if (ring.takeChangedElsewhere())
        forgetBackupMark();
    const int held = m_ringHead.recordsInFile;
    // Slot i holds record number first + i; a staged batch has written over
    // the oldest `m_overwritten` (it is still in FRAM).
    const qint64 first = m_recordsMoved - held;
    const qint64 oldest = first + m_overwritten;
    skipped = BackupMark{oldest, std::numeric_limits<qint64>::min(), m_ringLayout};
    // Records the ring overwrote before a backup had them.
    m_overwrittenUnbacked = m_backupMark.layout == m_ringLayout && m_backupMark.next >= 0
                                ? int(qMax<qint64>(0, oldest - m_backupMark.next))
                                : 0;
    int from = m_overwritten;
    if (m_backupMark.layout == m_ringLayout && m_backupMark.newest < threshold && m_backupMark.next > oldest) {
        // The newest record is read all the same: its time is the backup's last.
        from = int(qMin<qint64>(m_backupMark.next - first, held - 1));
        skipped = BackupMark{first + from, m_backupMark.newest, m_ringLayout};
    }

    QList<QByteArray> records;
    QFile *file = ring.open(DataLoggerRingFile::Read);
    const int size = recordsTotalSize();
    for (int i = from; i < held;) {
        const qint64 start = recordFileOffset(qMin(i, m_maxRecords));
        int run = 1;
        while (i + run < held && recordFileOffset(qMin(i + run, m_maxRecords)) == start + qint64(run) * size)
            ++run;
        QByteArray bytes;
        if (file && file->seek(start))
            bytes = file->read(qint64(run) * size);
        else if (file)
            qDebug() << "DataLoggerGroup::getRecordInBuff seek fail";
        for (int k = 0; k < run; ++k)
            records.append(bytes.mid(k * size, size));
        i += run;
    }
    return records;
}

// At a start or a new layout every record moved into the ring from now on
// is due to the next backup, which counts as left out those the ring writes
// over before it, unless something else changes the file meanwhile. It
// reads the ring whole, as before. The caller holds the file lock.
void DataLoggerGroup::markBackupStart()
{
    ringFile().takeChangedElsewhere();
    m_backupMark = BackupMark{m_recordsMoved, std::numeric_limits<qint64>::max(), m_ringLayout};
}

// The next backup starts from `last`: the ring's records up to the first
// one that is not older than it need not be read again.
void DataLoggerGroup::markBackupEnd(const QList<QByteArray> &ringRecords, const BackupMark &skipped, qint64 last)
{
    BackupMark mark = skipped;
    for (const QByteArray &record : ringRecords) {
        const qint64 time = recordTimeMs(record);
        if (time >= last)
            break;
        mark.newest = qMax(mark.newest, time);
        ++mark.next;
    }
    QMutexLocker locker(&m_fileLock);
    if (mark.layout == m_ringLayout)
        m_backupMark = mark;
}

// Writes the records the last backup did not, in the order of the log: the
// ring file's, then the snapshot's first `framCount` slots (less those a
// move had just put into the ring). Keeps where this backup stands.
bool DataLoggerGroup::writeBackupLines(QTextStream &out, int framCount, bool manual)
{
    const bool everything = manual && !m_useBackupFileNameTag;
    const qint64 threshold = everything ? std::numeric_limits<qint64>::min() : m_lastBackupTime.toMSecsSinceEpoch();
    const int alreadyAtThreshold = everything ? 0 : m_backedUpAtLastTime;
    qDebug() << "dataloggroup::runbackup pretime" << threshold << alreadyAtThreshold;
    BackupMark skipped;
    const QList<QByteArray> ring = ringRecordsForBackup(threshold, skipped);
    QList<QByteArray> records = ring;
    const QSet<QByteArray> inRing(ring.cbegin(), ring.cend());
    for (int k = 0; k < framCount; ++k) {
        const QByteArray record = getRecordInSnapFRAM(k);
        if (!inRing.contains(record))
            records.append(record);
    }
    qint64 last = 0;
    int atLast = 0;
    for (const QByteArray &record : qAsConst(records)) {
        const qint64 time = recordTimeMs(record);
        atLast = time == last ? atLast + 1 : 1;
        last = time;
    }
    for (int i = firstNotBackedUp(records, threshold, alreadyAtThreshold); i < records.size(); ++i) {
        const QByteArray &record = records.at(i);
        exportDateTime(QDateTime::fromMSecsSinceEpoch(recordTimeMs(record)), out);
        for (int e = 0; e < m_elementNames.size(); ++e)
            exportElementData(e, record, out);
        out << '\n';
    }
    qDebug() << "dataloggroup::runbackup last" << last << atLast;
    out.flush();
    if (out.status() != QTextStream::Ok)
        return false;
    if (!records.isEmpty())
        setLastBackupTime(QDateTime::fromMSecsSinceEpoch(last), atLast);
    markBackupEnd(ring, skipped, last);
    qDebug() << "datalogger backup last backup time" << m_lastBackupTime;
    return true;
}

bool DataLoggerGroup::runBackup(int framCount, bool manual)
{
    if (!m_backupEnabled)
        return false;
    // Backups of one group follow one another: each starts where the last ended.
    QMutexLocker backupLocker(&m_backupLock);
    snapFRAM();
    emit showMessage(tr("Datalog"), m_logName + tr(" backup start"), true);
    const QString path = manual ? manualBackupFileFullName() : backupFileFullName();
    if (path.isEmpty()) {
        // A card or stick that is there but refuses the folder (read-only,
        // full) is a fault of the backup's storage, not a missing medium.
        QString unmade;
        if (backupPath(&unmade).isEmpty() && !unmade.isEmpty())
            m_backupFault.failed(QDir::toNativeSeparators(unmade), unmade, 0, 1, tr("the folder cannot be made"));
        return false;
    }
    const bool existed = QFileInfo::exists(path);
    qDebug() << "DataLoggerGroup::runBackup() helog_count_in_filead" << ringHead().recordsInFile << "logINFRAM"
             << framCount;
    // A record that did not reach the storage is not backed up: the next
    // backup starts from the same time again.
    const QDateTime before = m_lastBackupTime;
    const int backedUpBefore = m_backedUpAtLastTime;
    const auto writeLines = [&](QFileDevice &file) {
        QTextStream out(&file);
        if (!existed)
            out << titleLine();
        const bool written = writeBackupLines(out, framCount, manual);
        out.flush();
        return written && out.status() == QTextStream::Ok;
    };
    qDebug() << "sync backup file";
    // A new file is written whole under a name of its own and renamed when
    // complete; lines appended to a file of the day that the storage cut
    // short are cut off again, so that the next backup's lines follow whole ones.
    const StorageResult stored = existed ? appendWhole(path, writeLines) : writeWholeFile(path, writeLines);
    if (!stored.ok) {
        qDebug() << "datalogger backup error" << path << stored.reason;
        setLastBackupTime(before, backedUpBefore);
        m_backupFault.failed(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), path, stored.error, 1,
                             stored.reason);
        return false;
    }
    m_backupFault.resumed();
    qDebug() << "DataLoggerGroup::runBackup finish";
    const int leftOut = m_overwrittenUnbacked + m_leftOutSinceBackup.fetchAndStoreRelaxed(0);
    emit showMessage(tr("Datalog"),
                     leftOut > 0 ? m_logName + tr(" backup done, but %n record(s) due were left out", nullptr, leftOut)
                                 : m_logName + tr(" backup done"),
                     true);
    return true;
}
