/*
 * Keeps an image of the head in memory and hands out the record areas. At start initRuntimeData()
 * loads the image, checks it against the project's groups, rebuilds it if needed and gives each
 * group its place; after that the counter methods change the image and updateFRAMLogHead() writes
 * it whole. The check, the rebuild and the placing each work out the record limit from the groups,
 * so the list and the record sizes must stay the same between them. A group's index is its
 * position in that list.
 */
#include "dataloggerframregion.h"

#include "apppaths.h"
#include "dataloggergroup.h"
#include "pfram.h"
#include "rootfolder.h"
#include "storagesync.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>


namespace {

// The length is given so that the closing zero counts: 11 characters and the zero fill bytes 4 to
// 15 of the head exactly.
const QByteArray Signature("velka_gold9\0", 12);

// The groups that keep records in FRAM: those the head has counters for.
QList<DataLoggerGroup *> bufferedGroups(const QList<DataLoggerGroup *> &groups)
{
    return groups.mid(0, DataLoggerFramRegion::CounterSlots);
}

} // namespace

DataLoggerFramRegion::DataLoggerFramRegion(QObject *parent)
    : QObject(parent)
{
}

// The offsets and the little-endian order are repeated in readFRAMHead(), so the two must change
// together. The counters of group 15 sit at 24 + 60 = 84 and 88 + 60 = 148, and the last one ends
// at byte 152, the size of the head.
QByteArray DataLoggerFramRegion::headBytes() const
{
    QByteArray bytes(HeadSize, '\0');
    char *at = bytes.data();
    qToLittleEndian(m_reserved, at);
    std::copy(m_signature.cbegin(), m_signature.cend(), at + 4);
    qToLittleEndian(m_groupCount, at + 16);
    qToLittleEndian(m_recordsPerGroup, at + 20);
    for (int g = 0; g < CounterSlots; ++g) {
        qToLittleEndian(m_inFram[g], at + 24 + 4 * g);
        qToLittleEndian(m_sinceBackup[g], at + 88 + 4 * g);
    }
    return bytes;
}

bool DataLoggerFramRegion::readFRAMHead()
{
    // Read into a buffer first, so that the image keeps what it held when the read fails.
    QByteArray bytes(HeadSize, '\0');
    if (!PFram::instance()->read(HeadAddress, bytes.data(), HeadSize))
        return false;
    const char *at = bytes.constData();
    m_reserved = qFromLittleEndian<qint32>(at);
    m_signature = bytes.mid(4, 12);
    m_groupCount = qFromLittleEndian<qint32>(at + 16);
    m_recordsPerGroup = qFromLittleEndian<qint32>(at + 20);
    for (int g = 0; g < CounterSlots; ++g) {
        m_inFram[g] = qFromLittleEndian<qint32>(at + 24 + 4 * g);
        m_sinceBackup[g] = qFromLittleEndian<qint32>(at + 88 + 4 * g);
    }
    return true;
}

bool DataLoggerFramRegion::updateFRAMLogHead()
{
    const QByteArray bytes = headBytes();
    return PFram::instance()->write(HeadAddress, bytes.constData(), HeadSize);
}

// Each buffered group may keep the same number of records, so the limit is how often one record of
// every group fits. Records of 12 and 20 bytes give 3300 / 32 = 103; a sum above 3300 gives 0,
// which leaves the groups without an area. The test for 0 avoids a division by zero when there are
// no groups.
int DataLoggerFramRegion::logFRAMCountLimit(const QList<DataLoggerGroup *> &groups)
{
    int sum = 0;
    for (const DataLoggerGroup *group : bufferedGroups(groups))
        sum += group->recordsTotalSize();
    return sum > 0 ? Capacity / sum : Capacity;
}

int DataLoggerFramRegion::numLogRecordsInFRAM(int group) const
{
    return hasCounters(group) ? m_inFram[group] : 0;
}

int DataLoggerFramRegion::numLogRecordsBeTriggered(int group) const
{
    return hasCounters(group) ? m_sinceBackup[group] : 0;
}

void DataLoggerFramRegion::incFRAMLogCount(int group)
{
    if (!hasCounters(group))
        return;
    // Both counters go up together but are cleared apart, so emptying the FRAM area does not
    // disturb the count since the backup.
    ++m_inFram[group];
    ++m_sinceBackup[group];
}

void DataLoggerFramRegion::countRecord(int group, bool inFram)
{
    if (inFram)
        incFRAMLogCount(group);
    else if (hasCounters(group))
        ++m_sinceBackup[group];
}

void DataLoggerFramRegion::resetFRAMLogRecordsCounter(int group)
{
    if (hasCounters(group))
        m_inFram[group] = 0;
}

void DataLoggerFramRegion::resetTotalLogRecordsCounter(int group)
{
    if (hasCounters(group))
        m_sinceBackup[group] = 0;
}

// The limit is compared too because a changed record size moves the areas: a sum grown from 32 to
// 33 bytes lowers it from 103 to 100. With more than sixteen groups the count compared is 16.
bool DataLoggerFramRegion::isValidFor(const QList<DataLoggerGroup *> &groups) const
{
    return m_signature == Signature && m_groupCount == bufferedGroups(groups).size() && m_reserved == 0
        && m_recordsPerGroup == logFRAMCountLimit(groups);
}

// Old bytes stay in the areas, but with the counters at zero they no longer count as records.
void DataLoggerFramRegion::rebuild(const QList<DataLoggerGroup *> &groups)
{
    m_signature = Signature;
    qDebug() << "Init FRAM Logger setting." << 0;
    m_groupCount = bufferedGroups(groups).size();
    m_recordsPerGroup = logFRAMCountLimit(groups);
    m_reserved = 0;
    m_inFram.fill(0);
    m_sinceBackup.fill(0);
    qDebug() << "Init FRAM LOG HEAD DATA";
    updateFRAMLogHead();
}

bool DataLoggerFramRegion::initRuntimeData(const QList<DataLoggerGroup *> &groups)
{
    readFRAMHead();
    const bool valid = isValidFor(groups);
    if (!valid)
        rebuild(groups);
    const int perGroup = logFRAMCountLimit(groups);
    // A power loss between handing a full area over and the next head write
    // leaves a counter at the limit: the service moves that area again.
    for (int g = 0; g < CounterSlots; ++g) {
        // This changes the image only. With a limit of 103 a stored 250 becomes 103 and -4 becomes
        // 0. The count since the backup has no upper limit, as records that bypass the FRAM raise
        // it too.
        m_inFram[g] = qBound(0, m_inFram[g], perGroup);
        m_sinceBackup[g] = qMax(0, m_sinceBackup[g]);
    }
    place(groups, perGroup);
    return valid;
}

void DataLoggerFramRegion::place(const QList<DataLoggerGroup *> &groups, int recordsPerGroup)
{
    if (recordsPerGroup == 0 && !groups.isEmpty())
        emit showMessage(tr("Datalog"),
                         tr("Datalog records are too large for the FRAM: they are written to the log files directly"),
                         true);
    if (groups.size() > CounterSlots)
        emit showMessage(tr("Datalog"),
                         tr("Datalog groups beyond the sixteenth are written to their log files directly"), true);
    // Areas follow each other without gaps. With 103 records of 12 and 20 bytes the first starts
    // at 4696 with 1236 bytes and the second at 5932 with 2060, together 3296 of the 3300 bytes.
    int start = int(AreaAddress);
    for (int g = 0; g < groups.size(); ++g) {
        DataLoggerGroup *group = groups.at(g);
        // At runtime this only raises a group's own limit: with 103 per group, 50 becomes 103 and
        // 1000 stays.
        group->setMaxRecords(recordsPerGroup);
        const int size = hasCounters(g) ? recordsPerGroup * group->recordsTotalSize() : 0;
        group->setFramArea(start, size);
        start += size;
    }
}

// Written whole: a dump the storage cut short leaves no file.
bool DataLoggerFramRegion::exportFRAM(const QString &path)
{
    qDebug() << "DataLoggerService::exportFRAM()";
    QByteArray bytes(Capacity, '\0');
    // The dump is written even when this read fails; the return value then tells that its bytes do
    // not count.
    const bool read = PFram::instance()->read(HeadAddress, bytes.data(), Capacity);
    const StorageResult written = writeWholeFile(path.isEmpty() ? RootFolder::path(QStringLiteral("/FRAMOUT")) : path, bytes);
    if (!written.ok)
        qDebug() << "open FRAMOUT file error!" << written.reason;
    return read && written.ok;
}

void DataLoggerFramRegion::initFramInternalMemoryFile()
{
    if (!m_internalMemoryPath.isEmpty())
        return;
    QDir folder(AppPaths::applicationDir());
    folder.mkpath(QStringLiteral("reserve/InternalMemory"));
    const QString path = QDir(folder.filePath(QStringLiteral("reserve/InternalMemory"))).absolutePath()
        + QDir::separator() + QStringLiteral("fram_internal");
    if (!QFile::exists(path)) {
        qDebug() << "Driver  internal create pfram file";
        // Every block is given now, so that a full storage cannot refuse a word later.
        const StorageResult made = makeWholeFileInFolder(path, 2097150);
        if (!made.ok) {
            qDebug() << "getFramPathAndConstructFramFile resize ret" << false;
            emit showMessage(tr("Datalog"),
                             tr("The non-volatile internal memory %1 cannot be stored: %2")
                                 .arg(QDir::toNativeSeparators(path), made.reason),
                             true);
        }
    }
    // Set even when the file could not be made, so later calls return at once and the message is
    // not repeated.
    m_internalMemoryPath = path;
}
