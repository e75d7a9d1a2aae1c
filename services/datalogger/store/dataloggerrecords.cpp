// The records of a data-logger group: FRAM slots, the ring file and the two
// ways of taking a record.

#include "dataloggergroup.h"

#include "abstractcommunicatorcontroller.h"
#include "abstractservicefactory.h"
#include "apppaths.h"
#include "clock.h"
#include "communicator.h"
#include "communicatorinterface.h"
#include "dataloggervaluebuffer.h"
#include "pfram.h"
#include "storagesync.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

#include <cerrno>


namespace {

void appendInt32(QByteArray &bytes, qint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

qint32 int32At(const QByteArray &bytes, int offset)
{
    return bytes.size() >= offset + 4 ? qFromLittleEndian<qint32>(bytes.constData() + offset) : 0;
}

// Writes all of `data` at `offset`.
bool writeAt(QFile &file, qint64 offset, const QByteArray &data)
{
    return file.seek(offset) && file.write(data) == data.size();
}

QByteArray substituteValue()
{
    QByteArray bytes;
    appendInt32(bytes, DataLoggerGroup::default_value);
    return bytes;
}

} // namespace

QByteArray DataLoggerRingHead::toBytes() const
{
    QByteArray bytes;
    appendInt32(bytes, reserved);
    appendInt32(bytes, tailSlot);
    appendInt32(bytes, recordsInFile);
    return bytes;
}

DataLoggerRingHead DataLoggerRingHead::fromBytes(const QByteArray &bytes)
{
    DataLoggerRingHead head;
    head.reserved = int32At(bytes, 0);
    head.tailSlot = int32At(bytes, 4);
    head.recordsInFile = int32At(bytes, 8);
    return head;
}

void DataLoggerGroup::report(const char *text)
{
    emit showMessage(tr("Datalog"), tr(text), true);
}

// FRAM -------------------------------------------------------------------------

void DataLoggerGroup::setFramArea(int start, int size)
{
    QMutexLocker locker(&m_framLock);
    m_framStart = start;
    m_framSize = size;
}

int DataLoggerGroup::framSlots() const
{
    const int size = recordsTotalSize();
    return size > 0 ? m_framSize / size : 0;
}

int DataLoggerGroup::recordsTotalSize() const
{
    if (isRuntime())
        return m_recordSize;
    int size = 0;
    for (const CommunicatorCommand &command : m_elementCommands)
        size += command.getDataSize();
    return size;
}

bool DataLoggerGroup::wrtieToFRAM(int address, const QByteArray &data)
{
    QMutexLocker locker(&m_framLock);
    return PFram::instance()->write(quint32(address), data.constData(), quint32(data.size()));
}

bool DataLoggerGroup::readFromFRAM(int address, QByteArray &out, int size)
{
    QMutexLocker locker(&m_framLock);
    out.resize(qMax(0, size));
    return PFram::instance()->read(quint32(address), out.data(), quint32(out.size()));
}

QByteArray DataLoggerGroup::getRecordInFRAM(int &k)
{
    QByteArray record;
    if (k < 0 || k >= framSlots())
        return record;
    readFromFRAM(m_framStart + k * recordsTotalSize(), record, recordsTotalSize());
    return record;
}

int DataLoggerGroup::getFRAMDataTime_t(int k)
{
    return int32At(getRecordInFRAM(k), 0);
}

bool DataLoggerGroup::snapFRAM()
{
    QMutexLocker locker(&m_framLock);
    m_framSnapshot.resize(m_framSize);
    return PFram::instance()->read(quint32(m_framStart), m_framSnapshot.data(), quint32(m_framSize));
}

bool DataLoggerGroup::readFromSnapFRAM(int offset, QByteArray &out, int size) const
{
    out = offset >= 0 ? m_framSnapshot.mid(offset, size) : QByteArray();
    return true;
}

QByteArray DataLoggerGroup::getRecordInSnapFRAM(int k) const
{
    QByteArray record;
    readFromSnapFRAM(k * recordsTotalSize(), record, recordsTotalSize());
    return record;
}

// Taking records ---------------------------------------------------------------

bool DataLoggerGroup::appendRecordClock(QByteArray &record) const
{
    const qint64 ms = Clock::instance()->wallMs();
    appendInt32(record, qint32(ms / 1000));
    appendInt32(record, qint32(ms % 1000));
    return true;
}

// The value takes exactly `size` bytes: a short value is filled with zeros.
void DataLoggerGroup::appendValue(QByteArray &record, QByteArray value, int size)
{
    if (value.isEmpty()) {
        qDebug() << "datalogger trigger read empty data";
        value = substituteValue();
    }
    record.append(value.left(size));
    if (value.size() < size)
        record.append(QByteArray(size - value.size(), '\0'));
}

// A station in error leaves its last value in the link's cache, and so does
// an address the device refuses after it answered: recorded, either would
// read as measured. So would a value from before an outage, until it is
// read again (the value buffer sets aside what it held of a station in
// error). None of them is a measurement.
QString DataLoggerGroup::missingMeasurement(int i, bool &known) const
{
    known = true;
    const int linkId = m_elementLinkIDs.value(i, -1);
    CommunicatorInterface *link = m_links.value(linkId, nullptr);
    if (!link)
        return QString();
    const CommunicatorCommand &command = m_elementCommands.at(i);
    if (!link->writeStationSound(command))
        return tr("its station on link %1 is in error").arg(linkId);
    auto *device = dynamic_cast<Communicator *>(link);
    if (!device)
        return QString();  // The panel's own memory always holds its values.
    const QString refusal = device->refusalOf(command);
    if (!refusal.isEmpty())
        return tr("the device refuses it: %1").arg(refusal);
    DataLoggerValueBuffer *buffer = DataLoggerValueBuffer::instance();
    if (device->isMeasured(command) && (!buffer || buffer->doseBufferHaveData(linkId, command.stringKey())))
        return QString();
    known = false;
    return tr("no value of it has been read");
}

// An element that has not been read yet after start is not told: it is
// measured within a round. Its loss is told when it was measured before or
// the reason is known (its station in error, its address refused).
bool DataLoggerGroup::elementMeasured(int i)
{
    bool known = false;
    const QString missing = missingMeasurement(i, known);
    ElementTruth &truth = m_elementTruth[i];
    const QString element = getElementName(i, 0);
    if (missing.isEmpty()) {
        if (truth.lossTold)
            emit showMessage(tr("Datalog"),
                             tr("%1: \"%2\" is measured again; %n sample(s) carried the substitute value", nullptr,
                                truth.substituted)
                                 .arg(m_logName, element),
                             true);
        truth = ElementTruth{true, false, 0};
        return true;
    }
    ++truth.substituted;
    if (!truth.lossTold && (known || truth.measuredOnce)) {
        truth.lossTold = true;
        emit showMessage(tr("Datalog"),
                         tr("%1: \"%2\" is not measured (%3); its samples carry the substitute value %4")
                             .arg(m_logName, element, missing)
                             .arg(default_value),
                         true);
    }
    return false;
}

bool DataLoggerGroup::writeRecord(int slot, const QByteArray &record)
{
    // A group without FRAM area (beyond the head's counters, or records too
    // large for the region) stores each record straight in its file.
    if (framSlots() == 0) {
        const bool stored = stageInLogFile(record, 1, false);
        if (!stored) {
            m_storageFault.leftOut();
            m_leftOutSinceBackup.ref();
        }
        return stored;
    }
    if (slot < 0 || slot >= framSlots()) {
        qDebug() << "DataLoggerGroup: FRAM slot" << slot << "is outside the area of" << m_logName;
        m_leftOutSinceBackup.ref();
        return false;
    }
    PFram *fram = PFram::instance();
    if (!wrtieToFRAM(m_framStart + slot * recordsTotalSize(), record)) {
        m_storageFault.failed(fram->storageName(), fram->writeFault(), 1, tr("the FRAM did not take a sample"));
        m_leftOutSinceBackup.ref();
        return false;
    }
    m_storageFault.resumed();
    return true;
}

void DataLoggerGroup::leaveSampleOut(bool byTag)
{
    if (byTag || isSampleDue()) {
        m_storageFault.leftOut();
        m_leftOutSinceBackup.ref();
    }
}

// A write of the log file refused: the fault is told as it starts, and the
// group's own text once for each kind of failure while it lasts, not at
// every move tried again. The batch stays in FRAM.
void DataLoggerGroup::ringWriteFailed(const char *text, int error)
{
    const QString said = tr(text);
    qDebug() << "DataLoggerGroup:" << m_logName << said;
    if (!m_storageFault.isActive() || said != m_ringFailureTold)
        report(text);
    m_ringFailureTold = said;
    const QString path = ringFile().path();
    m_storageFault.failed(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), path, error, 0, said);
}

// A tick that comes less than one timer tick early (it, or the one before
// it, ran late) is taken: the trigger's grid has made it due, and a record
// refused here is never made up. The spacing is an interval, counted on the
// monotonic clock: a wall clock set either way loses no sample.
bool DataLoggerGroup::isSampleDue()
{
    const qint64 now = Clock::instance()->monotonicMs();
    const qint64 sinceLast = now - m_lastTriggerTime;
    if (sinceLast < 0 || sinceLast <= m_timerReactiveLimit - TimerTickMs) {
        if (sinceLast < 0)
            m_lastTriggerTime = now;
        return false;
    }
    m_lastTriggerTime = now;
    return true;
}

bool DataLoggerGroup::trigger(int slot, QByteArray &record)
{
    if (m_elementLinkIDs.isEmpty() || m_elementCommands.isEmpty())
        return false;
    if (!isSampleDue())
        return false;
    appendRecordClock(record);

    DataLoggerValueBuffer *buffer = DataLoggerValueBuffer::instance();
    if (!buffer) {
        qDebug() << "DataLoggerGroup::trigger() can't got datalogger trigger pointer";
        return false;
    }
    for (int i = 0; i < m_elementCommands.size(); ++i) {
        const int linkId = m_elementLinkIDs.value(i, -1);
        const QString key = m_elementCommands.at(i).stringKey();
        const QByteArray value = elementMeasured(i) && buffer->doseBufferHaveData(linkId, key)
                                     ? buffer->readFromBuffer(linkId, key)
                                     : substituteValue();
        appendValue(record, value, m_elementCommands.at(i).getDataSize());
    }
    return writeRecord(slot, record);
}

bool DataLoggerGroup::triggerByTag(int slot, QByteArray &record)
{
    if (m_elementLinkIDs.isEmpty() || m_elementCommands.isEmpty())
        return false;
    appendRecordClock(record);
    if (!DataLoggerValueBuffer::instance()) {
        qDebug() << "DataLoggerGroup::trigger() can't got datalogger trigger pointer";
        return false;
    }
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractCommunicatorController *controller = services ? services->communicatorControllerService() : nullptr;
    if (!controller) {
        qDebug() << "DataLoggerGroup::trigger can not found communicatio controller!";
        return false;
    }
    for (int i = 0; i < m_elementCommands.size(); ++i) {
        const QByteArray value = elementMeasured(i) ? controller->read(getElementTagID(i)) : substituteValue();
        appendValue(record, value, m_elementCommands.at(i).getDataSize());
    }
    return writeRecord(slot, record);
}

void DataLoggerGroup::runLogFullProcess()
{
    if (!isSendNotifyNStopWhenLogFull() || m_logFullNotifyLinkID < 0)
        return;
    CommunicatorInterface *link = m_links.value(m_logFullNotifyLinkID, nullptr);
    if (!link)
        return;
    link->write(m_logFullNotifyCommand, QByteArray(1, '\x01'));
    qDebug() << "DataLoggerGroup::runLogFullProcess()";
    m_logFullNoticeSent = true;
}

// Ring file --------------------------------------------------------------------

QString DataLoggerGroup::dataloggerFilePath()
{
    const QString path = AppPaths::filePath(QStringLiteral("datalogger"));
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

QString DataLoggerGroup::safeLogName()
{
    if (m_safeName.isEmpty()) {
        static const QRegularExpression unsafe(QStringLiteral("[\\.\\\\/\\*]"));
        m_safeName = QString::fromLatin1(m_logName.toLatin1().toBase64()).replace(unsafe, QStringLiteral("_"));
    }
    return m_safeName;
}

QString DataLoggerGroup::fileName()
{
    QMutexLocker locker(&m_fileLock);
    return ringFile().path();
}

// Named once per id; the folder is made when the file is first written.
// The caller holds the file lock.
DataLoggerRingFile &DataLoggerGroup::ringFile()
{
    if (m_ringFileId != m_id || m_ringFile.path().isEmpty()) {
        const QString folder = QDir(AppPaths::filePath(QStringLiteral("datalogger"))).absolutePath();
        m_ringFile.setPath(folder + QDir::separator() + safeLogName() + QLatin1Char('_') + QString::number(m_id));
        m_ringFileId = m_id;
        forgetBackupMark();
    }
    return m_ringFile;
}

bool DataLoggerGroup::isLogFileExist()
{
    return QFile::exists(fileName());
}

int DataLoggerGroup::logFileSize() const
{
    return RingHeadSize + m_maxRecords * recordsTotalSize();
}

DataLoggerRingHead DataLoggerGroup::ringHead() const
{
    QMutexLocker locker(&m_fileLock);
    return m_ringHead;
}

void DataLoggerGroup::tailAddCount(int k)
{
    m_ringHead.tailSlot += k;
    if (m_ringHead.tailSlot >= m_maxRecords)
        m_ringHead.tailSlot -= m_maxRecords;
}

void DataLoggerGroup::logFileRecordsCountAdd(int k)
{
    m_ringHead.recordsInFile = qMin(m_ringHead.recordsInFile + k, m_maxRecords);
    tailAddCount(k);
}

int DataLoggerGroup::tailFileOffset() const
{
    return RingHeadSize + m_ringHead.tailSlot * recordsTotalSize();
}

int DataLoggerGroup::recordFileOffset(int i) const
{
    if (i > m_maxRecords || m_maxRecords <= 0)
        return RingHeadSize;
    const int slot = m_ringHead.recordsInFile < m_maxRecords ? i : (m_ringHead.tailSlot + i) % m_maxRecords;
    return RingHeadSize + slot * recordsTotalSize();
}

bool DataLoggerGroup::stageMove(int count)
{
    const int size = recordsTotalSize();
    qDebug() << "DataLoggerGroup::FRAM2File count" << count << " size " << count * size;
    if (count <= 0 || count > framSlots())
        return false;
    QByteArray batch;
    if (!readFromFRAM(m_framStart, batch, count * size)) {
        report("Datalog FRAM read fail");
        return false;
    }
    return stageInLogFile(batch, count, true);
}

bool DataLoggerGroup::FRAM2File(int count)
{
    if (!stageMove(count))
        return false;
    commitMove();
    return true;
}

bool DataLoggerGroup::moveFramAgain(int count)
{
    const int size = recordsTotalSize();
    QByteArray batch;
    if (count <= 0 || count > framSlots() || !readFromFRAM(m_framStart, batch, count * size))
        return FRAM2File(count);
    // A failed move may have written over the oldest records: the ring
    // then ends with what its head counted before, not with this batch.
    const int held = readableRecords();
    if (held >= count && held == ringHead().recordsInFile) {
        QByteArray newest;
        for (int i = held - count; i < held; ++i)
            newest += getRecordInLogFile(i);
        if (newest == batch)
            return true;
    }
    return appendToLogFile(batch, count);
}

bool DataLoggerGroup::appendToLogFile(const QByteArray &records, int count)
{
    if (!stageInLogFile(records, count, true))
        return false;
    commitMove();
    return true;
}

void DataLoggerGroup::commitMove()
{
    QMutexLocker locker(&m_fileLock);
    if (m_stagedCount == 0)
        return;
    m_ringHead = m_stagedHead;
    m_recordsMoved += m_stagedCount;
    m_stagedCount = 0;
    m_overwritten = 0;
}

bool DataLoggerGroup::stageInLogFile(const QByteArray &records, int count, bool sync)
{
    const int size = recordsTotalSize();
    if (m_maxRecords <= 0 || size <= 0 || count <= 0 || records.size() != count * size)
        return false;
    // A batch longer than the ring keeps its newest records.
    const QByteArray batch = count > m_maxRecords ? records.right(m_maxRecords * size) : records;
    count = qMin(count, m_maxRecords);
    QMutexLocker locker(&m_fileLock);
    // A head from an older ring size is brought back into the ring.
    const DataLoggerRingHead loaded = m_ringHead;
    if (m_ringHead.tailSlot < 0 || m_ringHead.tailSlot >= m_maxRecords)
        m_ringHead.tailSlot = 0;
    m_ringHead.recordsInFile = qBound(0, m_ringHead.recordsInFile, m_maxRecords);
    if (m_ringHead.tailSlot != loaded.tailSlot || m_ringHead.recordsInFile != loaded.recordsInFile) {
        forgetBackupMark();
        m_recordsMoved = m_ringHead.recordsInFile;
    }
    const DataLoggerRingHead before = m_ringHead;
    if (sync)
        m_overwritten = qMax(m_overwritten, before.recordsInFile + count - m_maxRecords);
    bool existed = false;
    QFile *file = openForMove(existed);
    if (!file || !writeBatch(*file, existed, batch, count, sync)) {
        // Slots may hold part of the batch now.
        forgetBackupMark();
        return false;
    }
    logFileRecordsCountAdd(count);
    if (!sync) {
        // Nothing to switch over with a FRAM count: the records count at
        // once. The head in the file still counts what was pushed before: a
        // power cut loses the held records, never reads slots as records.
        m_recordsMoved += count;
        m_heldBytes += batch.size();
        ringFile().noteOwnWrite();
        m_storageFault.resumed();
        if (isPushDue())
            syncHeld(*file);
        return true;
    }
    const DataLoggerRingHead moved = m_ringHead;
    m_ringHead = before;
    if (!writeRingHead(*file, moved)) {
        forgetBackupMark();
        return false;
    }
    m_stagedHead = moved;
    m_stagedCount = count;
    // The batch's push took the held records with it.
    m_heldBytes = 0;
    m_lastSyncMs = Clock::instance()->monotonicMs();
    ringFile().noteOwnWrite();
    m_storageFault.resumed();
    return true;
}

bool DataLoggerGroup::syncHeldRecords(bool now)
{
    QMutexLocker locker(&m_fileLock);
    if (m_heldBytes == 0)
        return true;
    if (!now && !isPushDue())
        return false;
    QFile *file = ringFile().open(DataLoggerRingFile::Write);
    if (!file) {
        ringWriteFailed("Open datalog buffer file fail", errno);
        return false;
    }
    return syncHeld(*file);
}

bool DataLoggerGroup::isPushDue() const
{
    const qint64 sincePush = Clock::instance()->monotonicMs() - m_lastSyncMs;
    return sincePush >= HeldRecordsMs || (m_heldBytes >= HeldRecordsBytes && sincePush >= LeastPushIntervalMs);
}

// The held records first, then the head that counts them.
bool DataLoggerGroup::syncHeld(QFile &file)
{
    errno = 0;
    if (!syncToStorage(file)) {
        ringWriteFailed("Datalog buffer file write fail 2", errno);
        ringFile().close();
        return false;
    }
    if (!writeRingHead(file, m_ringHead))
        return false;
    m_heldBytes = 0;
    m_lastSyncMs = Clock::instance()->monotonicMs();
    ringFile().noteOwnWrite();
    return true;
}

QFile *DataLoggerGroup::openForMove(bool &existed)
{
    DataLoggerRingFile &ring = ringFile();
    existed = ring.exists();
    QFile *file = ring.open(DataLoggerRingFile::Write);
    if (!file) {
        const int error = errno;
        if (existed) {
            ringWriteFailed("Open datalog buffer file fail", error);
        } else {
            qDebug() << "DataLoggerGroup::FRAM2File " << ring.path();
            ringWriteFailed("Init datalog buffer file fail ", error);
        }
    }
    return file;
}

// The batch goes to its slots, the head after it: a move cut short by a
// power loss leaves the old head, which does not count the batch. A file
// that failed is let go, so that the next move opens it again.
bool DataLoggerGroup::writeBatch(QFile &file, bool existed, const QByteArray &batch, int count, bool sync)
{
    // A new file, one left by a clear, or one of a smaller ring gets its
    // full size, and every block of it: a full storage cannot refuse the
    // moves into a ring that holds all its blocks.
    const StorageResult allocated = allocateWhole(file, qMax<qint64>(file.size(), logFileSize()));
    if (!allocated.ok) {
        ringWriteFailed("Resize datalog buffer file fail ", allocated.error);
        ringFile().close();
        return false;
    }
    errno = 0;
    // A batch that passes the end of the ring goes on at its start.
    const int size = recordsTotalSize();
    const int first = qMin(count, m_maxRecords - m_ringHead.tailSlot);
    bool ok = writeAt(file, tailFileOffset(), batch.left(first * size));
    if (ok && count > first)
        ok = writeAt(file, RingHeadSize, batch.mid(first * size));
    ok = ok && (!sync || syncToStorage(file));
    if (!ok) {
        const int error = errno;
        ringWriteFailed(existed ? "Datalog buffer file write fail 2" : "Datalog buffer file write fail 1", error);
        ringFile().close();
    }
    return ok;
}

bool DataLoggerGroup::writeRingHead(QFile &file, const DataLoggerRingHead &head)
{
    errno = 0;
    if (!writeAt(file, 0, head.toBytes()) || !syncToStorage(file)) {
        ringWriteFailed("Datalog buffer file head write fail 3", errno);
        ringFile().close();
        return false;
    }
    return true;
}

namespace {

// The record slots a ring file of `fileSize` bytes has room for.
int slotsIn(qint64 fileSize, int recordSize)
{
    const qint64 area = fileSize - DataLoggerGroup::RingHeadSize;
    return recordSize > 0 && area > 0 ? int(qMin<qint64>(area / recordSize, std::numeric_limits<int>::max())) : 0;
}

bool isZero(const DataLoggerRingHead &head)
{
    return head.reserved == 0 && head.tailSlot == 0 && head.recordsInFile == 0;
}

// The time a record was taken: its seconds, then its milliseconds.
qint64 takenAt(const QByteArray &record)
{
    return qint64(int32At(record, 0)) * 1000 + int32At(record, 4);
}

} // namespace

// The head a ring's slots tell, for a head whose bytes were lost: a slot
// that was written is never all zeros (a record starts with its time), a
// cleared ring holds no records, and records were moved in the order they
// were taken. Records that fill the first slots are a ring that has not
// wrapped; a full ring's tail is its oldest record. Any other pattern (a
// written slot after an empty one) tells nothing: none is recovered, and
// `lost` counts the written slots.
DataLoggerRingHead DataLoggerGroup::headFromSlots(QFile &file, int fileSlots, int &lost) const
{
    const int size = recordsTotalSize();
    DataLoggerRingHead head;
    lost = 0;
    QList<qint64> times;
    bool emptySeen = false;
    bool holes = false;
    for (int slot = 0; slot < fileSlots; ++slot) {
        const QByteArray record = file.seek(RingHeadSize + qint64(slot) * size) ? file.read(size) : QByteArray();
        if (record.count('\0') == record.size()) {
            emptySeen = true;
            continue;
        }
        holes = holes || emptySeen;
        times.append(takenAt(record));
    }
    if (holes) {
        lost = times.size();
        return head;
    }
    head.recordsInFile = times.size();
    head.tailSlot = times.size() < fileSlots ? times.size() : 0;
    for (int slot = 1; times.size() == fileSlots && slot < fileSlots; ++slot) {
        if (times.at(slot) < times.at(slot - 1)) {
            head.tailSlot = slot;
            break;
        }
    }
    return head;
}

// The head of the ring file, bounded by the file: a damaged head counts no
// more records than the file has slots, and its tail lies in the ring; a
// head of zeros over written slots is read off the slots (headFromSlots).
// Counted records the file has no whole slot for are told by count.
void DataLoggerGroup::loadRingHead()
{
    QMutexLocker locker(&m_fileLock);
    m_ringHead = DataLoggerRingHead();
    m_overwritten = 0;
    m_recordsMoved = 0;
    forgetBackupMark();
    QFile file(ringFile().path());
    if (!file.open(QIODevice::ReadOnly)) {
        markBackupStart();
        return;
    }
    DataLoggerRingHead stored = DataLoggerRingHead::fromBytes(file.read(DataLoggerRingHead::Size));
    const int fileSlots = slotsIn(file.size(), recordsTotalSize());
    if (isZero(stored) && fileSlots > 0)
        stored = recoverZeroedHead(file, fileSlots);
    m_ringHead = stored;
    m_ringHead.recordsInFile = qBound(0, stored.recordsInFile, fileSlots);
    // Until a ring has wrapped, its next slot follows its newest record.
    if (m_ringHead.recordsInFile < fileSlots || stored.tailSlot < 0 || stored.tailSlot >= fileSlots)
        m_ringHead.tailSlot = m_ringHead.recordsInFile < fileSlots ? m_ringHead.recordsInFile : 0;
    // Records the head counts past the file's end (a file cut short) are gone.
    if (stored.recordsInFile > fileSlots)
        emit showMessage(tr("Datalog"),
                         tr("The datalog file %1 is shorter than its head says: %2 of its %3 records cannot be read")
                             .arg(m_logName)
                             .arg(stored.recordsInFile - fileSlots)
                             .arg(stored.recordsInFile),
                         true);
    if (m_ringHead.recordsInFile != stored.recordsInFile || m_ringHead.tailSlot != stored.tailSlot)
        qWarning() << "DataLoggerGroup: the head of" << file.fileName() << "counts" << stored.recordsInFile
                   << "records from slot" << stored.tailSlot << "in" << fileSlots << "slots; it is taken as"
                   << m_ringHead.recordsInFile << "from slot" << m_ringHead.tailSlot;
    m_recordsMoved = m_ringHead.recordsInFile;
    markBackupStart();
}

// A zeroed head whose slots hold records: the head the slots tell, stored
// so that the next move goes on after the newest record; what could not be
// recovered is told with its count.
DataLoggerRingHead DataLoggerGroup::recoverZeroedHead(QFile &file, int fileSlots)
{
    int lost = 0;
    const DataLoggerRingHead recovered = headFromSlots(file, fileSlots, lost);
    if (lost > 0) {
        emit showMessage(tr("Datalog"),
                         tr("The head of the datalog file %1 was lost; %2 records in it cannot be recovered")
                             .arg(m_logName)
                             .arg(lost),
                         true);
        return recovered;
    }
    if (recovered.recordsInFile == 0)
        return recovered;
    QFile *ring = ringFile().open(DataLoggerRingFile::Write);
    const bool stored = ring && writeAt(*ring, 0, recovered.toBytes()) && syncToStorage(*ring);
    if (stored)
        ringFile().noteOwnWrite();
    else
        ringFile().close();
    emit showMessage(tr("Datalog"),
                     tr("The head of the datalog file %1 was lost; %2 records were recovered from the file%3")
                         .arg(m_logName)
                         .arg(recovered.recordsInFile)
                         .arg(stored ? QString() : tr(", but the head cannot be written")),
                     true);
    return recovered;
}

void DataLoggerGroup::fitRingToMaxRecords()
{
    QMutexLocker locker(&m_fileLock);
    QFile file(ringFile().path());
    if (m_maxRecords <= 0 || !file.open(QIODevice::ReadOnly)) {
        m_ringHead = DataLoggerRingHead();
        return;
    }
    const int fileSlots = slotsIn(file.size(), recordsTotalSize());
    if (fileSlots == m_maxRecords || m_ringHead.recordsInFile == 0) {
        m_ringHead.recordsInFile = qMin(m_ringHead.recordsInFile, m_maxRecords);
        m_ringHead.tailSlot = m_ringHead.tailSlot < m_maxRecords ? m_ringHead.tailSlot : 0;
        return;
    }
    if (!relayRing(file, m_ringHead, fileSlots)) {
        report("Resize datalog buffer file fail ");
        m_ringHead.recordsInFile = qMin(m_ringHead.recordsInFile, m_maxRecords);
        m_ringHead.tailSlot = m_ringHead.recordsInFile % m_maxRecords;
    }
    m_recordsMoved = m_ringHead.recordsInFile;
    forgetBackupMark();
    markBackupStart();
}

// Writes the newest records of a ring of `fileSlots` slots (as `head` counts
// them) into a ring of `maxRecords` slots, from slot 0; the file is
// replaced whole, so a power cut leaves the old ring or the new one.
bool DataLoggerGroup::relayRing(QFile &file, const DataLoggerRingHead &head, int fileSlots)
{
    const int size = recordsTotalSize();
    const int kept = qMin(head.recordsInFile, m_maxRecords);
    const bool wrapped = head.recordsInFile == fileSlots;
    QByteArray ring(logFileSize(), '\0');
    for (int i = 0; i < kept; ++i) {
        const int logical = head.recordsInFile - kept + i;
        const int slot = wrapped ? (head.tailSlot + logical) % fileSlots : logical;
        const QByteArray record = file.seek(RingHeadSize + qint64(slot) * size) ? file.read(size) : QByteArray();
        if (record.size() != size)
            return false;
        ring.replace(RingHeadSize + i * size, size, record);
    }
    DataLoggerRingHead relaid;
    relaid.recordsInFile = kept;
    relaid.tailSlot = kept % m_maxRecords;
    ring.replace(0, DataLoggerRingHead::Size, relaid.toBytes());
    QSaveFile out(ringFile().path());
    if (!out.open(QIODevice::WriteOnly) || out.write(ring) != ring.size() || !out.commit())
        return false;
    // The laid-out ring is a new file.
    ringFile().close();
    qDebug() << "DataLoggerGroup: the ring of" << fileSlots << "fileSlots is laid out anew in" << m_maxRecords << "fileSlots,"
             << kept << "records kept";
    m_ringHead = relaid;
    return true;
}

int DataLoggerGroup::readableRecords() const
{
    QMutexLocker locker(&m_fileLock);
    return m_ringHead.recordsInFile - m_overwritten;
}

QByteArray DataLoggerGroup::getRecordInLogFile(int i)
{
    QMutexLocker locker(&m_fileLock);
    QFile *file = ringFile().open(DataLoggerRingFile::Read);
    return file ? getRecordInBuff(qMin(m_overwritten + i, m_maxRecords), *file) : QByteArray();
}

bool DataLoggerGroup::readRingRecords(QList<QByteArray> &records)
{
    QMutexLocker locker(&m_fileLock);
    records.clear();
    DataLoggerRingFile &ring = ringFile();
    QFile *file = ring.open(DataLoggerRingFile::Read);
    if (!file)
        return !ring.exists();
    if (!file->seek(0))
        return false;
    QByteArray bytes = file->readAll();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    for (int i = m_overwritten; i < m_ringHead.recordsInFile; ++i)
        records.append(getRecordInBuff(i, buffer));
    return true;
}

QByteArray DataLoggerGroup::getRecordInBuff(int i, QIODevice &device) const
{
    if (!device.seek(recordFileOffset(i))) {
        qDebug() << "DataLoggerGroup::getRecordInBuff seek fail";
        return QByteArray();
    }
    return device.read(recordsTotalSize());
}

int DataLoggerGroup::getLogFileTime_t(int i)
{
    if (i >= m_maxRecords)
        return 0;
    return int32At(getRecordInLogFile(i), 0);
}

int DataLoggerGroup::getLogFileStartTime_t()
{
    if (!isLogFileExist())
        return 0;
    return getLogFileTime_t(0);
}

int DataLoggerGroup::getLogFileEndTime_t()
{
    const int held = readableRecords();
    return held > 0 ? getLogFileTime_t(held - 1) : 0;
}

void DataLoggerGroup::clearLogCountInFile()
{
    QMutexLocker locker(&m_fileLock);
    m_ringHead = DataLoggerRingHead();
    m_overwritten = 0;
    m_recordsMoved = 0;
    m_heldBytes = 0;
    forgetBackupMark();
    DataLoggerRingFile &ring = ringFile();
    // The cleared records go with the count: a head lost later cannot bring
    // them back (recoverZeroedHead). The next move lays out the ring anew.
    if (QFile *file = ring.open(DataLoggerRingFile::Write)) {
        if (file->resize(DataLoggerRingHead::Size) && writeAt(*file, 0, m_ringHead.toBytes()) && syncToStorage(*file))
            ring.noteOwnWrite();
        else
            ring.close();
    }
    m_logFullNoticeSent = false;
}
