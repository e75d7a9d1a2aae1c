/*
 * Reads and writes the words of internal memory and tells observers which of them changed. The
 * address of a command picks the store: the shared segment, the non-volatile memory or the mapped
 * file, while system and recipe tags are passed on to their own handlers. A write compares the
 * words before and after it under m_linkMutex and queues the differences; the observers are called
 * later, by a pass posted to this object's thread. init has to run first, as it attaches the
 * segment and chooses the mapped file.
 */
#include "internalmemory.h"
#include "addressvalidation.h"
#include "connectobserverinterface.h"
#include "panelwordsclaim.h"
#include "recipetagaccess.h"
#include "rootfolder.h"
#include "systemtagaccess.h"
#include "wordfileblock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMutexLocker>

using Address = InternalMemoryAddress;

// Processes with the same root folder get the same key and so share the words. The path is cleaned
// first, so "/data/panel/" and "/data/panel" lead to one segment; the plain root "/" keeps the
// bare key.
QString InternalMemory::segmentKey()
{
    const QString panelKey = QStringLiteral("modbusSharedMemory");
    const QString root = QDir::cleanPath(RootFolder::root());
    if (root == QLatin1String("/"))
        return panelKey;
    // Qt keeps every letter of a key in the name of the segment's key file,
    // so the root goes in as a hash: a long root would make the name too
    // long for the file system.
    return panelKey + QLatin1Char(':')
           + QString::fromLatin1(QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Made at the first call and never deleted, so code that runs late in the shutdown of the process
// can still use it.
InternalMemory *InternalMemory::instance()
{
    static InternalMemory *const memory = new InternalMemory;
    return memory;
}

InternalMemory::InternalMemory(PFram *fram, QObject *parent)
    : QObject(parent)
    , m_segment(segmentKey())
    , m_nonVolatile(fram)
{
}

InternalMemory::~InternalMemory() = default;

// Uses none of its arguments and answers true even when the claim on the words is refused: the
// non-volatile and the mapped words are set up all the same.
bool InternalMemory::init(DriverInterface *, DeviceSetting *, const QHash<int, DriverSetting *> &, DriverSetting *)
{
    // The root folder may have moved since this object was made.
    const QString key = segmentKey();
    m_segment.setKey(key);
    QString why;
    // The claim comes before attachAndClear, so a process that is refused does not reach the
    // clearing; the segment is given the reason instead.
    if (m_claimsWords && !PanelWordsClaim::claim(key, &why))
        m_segment.refuse(why);
    else
        m_segment.attachAndClear();
    m_nonVolatile.init();
    m_fileMapping.init();
    return true;
}

void InternalMemory::setLinkName(const QString &name)
{
    m_linkName = name;
}

QString InternalMemory::getLinkName()
{
    return m_linkName;
}

// ---- reading ---------------------------------------------------------------

QByteArray InternalMemory::read(const CommunicatorCommand &command, bool)
{
    // write holds the same mutex over its whole change, so a reader cannot see half of it.
    QMutexLocker locker(&m_linkMutex);
    QByteArray result;
    if (RecipeTagAccess::isRecipeAddress(command.address)) {
        // Without recipe access the result stays empty.
        if (RecipeTagAccess *recipes = RecipeTagAccess::instance())
            recipes->read(&command, result);
        return result;
    }
    // The success flag is dropped, so the caller has only the bytes to go by: none for a refused
    // address, a single zero when no mapped file is there.
    readArray(command, result);
    return result;
}

// No separate cache is kept; this reads the memory itself.
QByteArray InternalMemory::readCache(const CommunicatorCommand &command)
{
    return read(command, false);
}

// Gives the reason an address is refused, or an empty string when there is none. Only volatile and
// non-volatile addresses with a dot are looked at.
QString InternalMemory::refusalOf(const CommunicatorCommand &command)
{
    const Area area = Address::area(command);
    if (area != Address::Volatile && area != Address::NonVolatile)
        return QString();
    const QString &text = command.address;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // As the address editor writes it: 0-9 or a-f.
    const QChar digit = dot == text.size() - 2 ? text.at(dot + 1) : QChar();
    // An ending such as ".5" or ".a" passes at once. ".10" has two characters after the dot and
    // ".A" is upper case, so both go to AddressValidation for the verdict.
    const bool oneHexDigit = (digit >= QLatin1Char('0') && digit <= QLatin1Char('9'))
        || (digit >= QLatin1Char('a') && digit <= QLatin1Char('f'));
    return oneHexDigit ? QString() : AddressValidation::reasonFor(QStringLiteral("Internal Memory"), text);
}

// Serves read as well as the delivery to observers. A false answer does not promise that `out` is
// untouched.
bool InternalMemory::readArray(const CommunicatorCommand &command, QByteArray &out)
{
    const Area area = Address::area(command);
    const int word = Address::offset(command);
    if (area == Address::NoArea || word < 0 || command.length < 0 || !refusalOf(command).isEmpty())
        return false;
    if (area == Address::FileMapped && !m_fileMapping.isValid()) {
        out = QByteArray(1, '\0');
        return false;
    }
    if (!readArea(area, word, Address::getDataSize(command), out))
        return false;
    if (Address::isBitType(command) && !Address::isBitBlockType(command)) {
        const int bit = Address::bitoffset(command);
        if (bit < 0)
            return false;
        // A single bit is answered as 0 or 1 in the first byte, whatever its place in the word.
        out[0] = Address::bufferBit(out, bit) ? 1 : 0;
    }
    return true;
}

// Fetches `size` bytes from a word on. The segment counts in bytes, so word 7 starts at byte 14;
// the other two stores take the word number.
bool InternalMemory::readArea(Area area, int word, int size, QByteArray &out)
{
    switch (area) {
    case Address::Volatile:
        return Address::checkInternalRange(word) && m_segment.read(2 * word, size, out);
    case Address::NonVolatile:
        return m_nonVolatile.read(word, size, out);
    case Address::FileMapped:
        // Checked at each access, because the current file can be exchanged at run time. Four
        // bytes from word 40 need a file of at least 84 bytes.
        return m_fileMapping.checkOffset(word, size)
               && WordFileBlock::readFileBlock(m_fileMapping.fullFileName(), word, size, out);
    case Address::NoArea:
        break;
    }
    return false;
}

// ---- writing ---------------------------------------------------------------

bool InternalMemory::write(const CommunicatorCommand *command, const QByteArray &data)
{
    // A null command is answered with false and no writeDone.
    return command && write(*command, data);
}

bool InternalMemory::writeOnly(const CommunicatorCommand &command, const QByteArray &data)
{
    return write(command, data);
}

bool InternalMemory::write(const CommunicatorCommand &command, const QByteArray &data)
{
    const QString key = command.stringKey();
    SystemTagAccess *systemTags = SystemTagAccess::instance();
    if (systemTags && systemTags->isSystemTagAddress(command.address)) {
        emit writeDone(key);
        return systemTags->write(&command, data);
    }
    RecipeTagAccess *recipes = RecipeTagAccess::instance();
    if (recipes && RecipeTagAccess::isRecipeAddress(command.address)) {
        const bool written = recipes->write(&command, data);
        emit writeDone(key);
        return written;
    }

    bool stored = false;
    bool queued = false;
    {
        // Reading before, storing and reading after must be one step; otherwise another writer's
        // change could slip in between and be counted as this one's.
        QMutexLocker locker(&m_linkMutex);
        const Area area = Address::area(command);
        const int word = Address::offset(command);
        const int size = Address::getDataSize(command);
        QByteArray before;
        // The result is not checked: if this read gives nothing, queueChangedWords sees the sizes
        // differ and takes every bit as changed.
        readArea(area, word, size, before);
        stored = writeArray(command, data);
        QByteArray after;
        if (stored && size > 0 && readArea(area, word, size, after))
            queued = queueChangedWords(command, before, after);
    }
    // Posted after the block has released the mutex.
    if (queued)
        postDelivery();
    // Sent for a failed write too; only the return value tells the two apart. The mutex is free by
    // now, so a directly connected slot may read the memory.
    emit writeDone(key);
    return stored;
}

bool InternalMemory::writeArray(const CommunicatorCommand &command, const QByteArray &data)
{
    const Area area = Address::area(command);
    const int word = Address::offset(command);
    // A negative length names no span (and QByteArray::left would take all of the data).
    if (area == Address::NoArea || word < 0 || command.length < 0 || !refusalOf(command).isEmpty())
        return false;
    if (Address::isBitType(command))
        return writeBits(area, word, command, data);
    // Surplus data is cut off: six bytes for a command of four store four. Shorter data is stored
    // as it is, and the words behind it keep their values.
    return writeArea(area, word, data.left(Address::getDataSize(command)));
}

bool InternalMemory::writeArea(Area area, int word, const QByteArray &data)
{
    switch (area) {
    case Address::Volatile:
        return Address::checkInternalRange(word) && m_segment.write(2 * word, data);
    case Address::NonVolatile:
        return m_nonVolatile.write(word, data);
    case Address::FileMapped:
        return m_fileMapping.checkOffset(word, data.size())
               && WordFileBlock::writeFileBlock(m_fileMapping.fullFileName(), word, data);
    case Address::NoArea:
        break;
    }
    return false;
}

// Changes bits inside their words, so the bytes around them have to be read first and written back
// with the other bits as they were.
bool InternalMemory::writeBits(Area area, int word, const CommunicatorCommand &command, const QByteArray &data)
{
    const int bit = Address::bitoffset(command);
    if (bit < 0 || data.isEmpty())
        return false;
    const auto apply = [&](QByteArray &bytes) {
        if (!Address::isBitBlockType(command)) {
            // Only the lowest bit of the first byte counts: 3 sets the bit, 2 clears it.
            Address::setBufferBit(bytes, bit, data.at(0) & 1);
            return;
        }
        // The shorter of the two ends the loop. A block of 12 bits with one byte of data sets 8
        // and leaves the last 4 alone.
        for (int i = 0; i < command.length && i < 8 * data.size(); ++i)
            Address::setBufferBit(bytes, bit + i, Address::bufferBit(data, i));
    };
    // The bytes from the start of the word up to the byte of the last bit.
    const int size = Address::getDataSize(command);
    if (area == Address::Volatile)
        return Address::checkInternalRange(word) && m_segment.modify(2 * word, size, apply);
    if (area == Address::NonVolatile)
        return m_nonVolatile.modify(word, size, apply);
    // The mapped file has no modify, so the three steps are done here; the mutex held by write
    // keeps other writes of this object out. A failed read must stop here, or the neighbouring
    // bits would be lost.
    QByteArray bytes;
    if (!readArea(area, word, size, bytes))
        return false;
    apply(bytes);
    return writeArea(area, word, bytes);
}

// Builds one mask per word with a 1 for each bit that differs: 0x0005 before and 0x0004 after give
// 0x0001. Answers whether a delivery is needed.
bool InternalMemory::queueChangedWords(const CommunicatorCommand &command, const QByteArray &before,
                                       const QByteArray &after)
{
    QVector<quint16> masks;
    for (int i = 0; 2 * i < after.size(); ++i) {
        masks << (before.size() == after.size() ? Address::wordAt(before, i) ^ Address::wordAt(after, i)
                                                : quint16(0xFFFF));
    }
    return m_observers.notifyWrite(Address::area(command), Address::offset(command), masks);
}

// ---- observers -------------------------------------------------------------

void InternalMemory::postDelivery()
{
    // A pass serves everything queued before it, so one waiting call is
    // enough however fast the writers are.
    if (m_deliveryPosted.testAndSetOrdered(0, 1))
        QMetaObject::invokeMethod(this, "updateObservers", Qt::QueuedConnection);
}

// Posted by its name as a string, so it must stay a slot or an invokable method under this name.
// updateAll calls it directly as well.
void InternalMemory::updateObservers()
{
    // Cleared first: what is queued from now on is served by this pass or
    // by the one the next write posts.
    m_deliveryPosted.fetchAndStoreOrdered(0);
    // Values are read during the pass, not kept from the write, so two quick writes may reach an
    // observer as the last value only.
    m_observers.deliver(this, [this](const CommunicatorCommand &command, QByteArray &out) {
        return readArray(command, out);
    });
}

// Must be called with m_linkMutex held, as the attach methods do. An observer that is no QObject
// cannot be watched and has to detach itself before it goes.
void InternalMemory::watchObserver(ConnectObserverInterface *observer)
{
    auto *object = dynamic_cast<QObject *>(observer);
    // One connection per object is enough, however many times it is attached.
    if (!object || m_watchedObservers.contains(object))
        return;
    m_watchedObservers.insert(object, observer);
    // Direct: it must run before the memory goes, in whatever thread.
    connect(object, &QObject::destroyed, this, &InternalMemory::observerDestroyed, Qt::DirectConnection);
}

// Runs in the thread that destroys the observer, hence the lock. A cast would no longer work on an
// object this far gone, so the interface pointer comes from the table and may serve only for
// comparison.
void InternalMemory::observerDestroyed(QObject *object)
{
    QMutexLocker locker(&m_linkMutex);
    if (ConnectObserverInterface *observer = m_watchedObservers.take(object))
        m_observers.forgetObserver(observer);
}

void InternalMemory::attachToGlobal(ConnectObserverInterface *observer)
{
    attachObserverToGlobal(observer);
}

void InternalMemory::attachObserverToGlobal(ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_linkMutex);
    watchObserver(observer);
    m_observers.attachObserver(observer, InternalMemoryObservers::Global);
}

// The watch stays after a detach: the observer may still be in the screen table.
void InternalMemory::detachToGlobal(ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_linkMutex);
    m_observers.detachObserver(observer, InternalMemoryObservers::Global);
}

void InternalMemory::attachObserverAndCommand(ConnectObserverInterface *observer)
{
    attachObserver(observer);
}

void InternalMemory::attachObserver(ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_linkMutex);
    watchObserver(observer);
    m_observers.attachObserver(observer, InternalMemoryObservers::Screen);
}

void InternalMemory::attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *observer, QStringList keys)
{
    QMutexLocker locker(&m_linkMutex);
    watchObserver(observer);
    m_observers.attachKeys(observer, keys);
}

void InternalMemory::detachObserverAndCommand(ConnectObserverInterface *observer)
{
    detachObserver(observer);
}

void InternalMemory::detachObserver(ConnectObserverInterface *observer)
{
    QMutexLocker locker(&m_linkMutex);
    m_observers.detachObserver(observer, InternalMemoryObservers::Screen);
}

// The same word number is announced in both areas, as the caller does not say which one is meant.
void InternalMemory::updateAtOffset(int word, quint16 mask)
{
    bool queued = false;
    {
        QMutexLocker locker(&m_linkMutex);
        queued = m_observers.notify(Address::NonVolatile, word, mask);
        // The call stands left of the || so that it is made even when the first one has queued
        // something.
        queued = m_observers.notify(Address::Volatile, word, mask) || queued;
    }
    if (queued)
        postDelivery();
}

void InternalMemory::removeDuplicateGlobalObservers()
{
    QMutexLocker locker(&m_linkMutex);
    m_observers.removeDuplicateGlobalObservers();
}

// Queues the screen observers of all three areas whether or not a value changed.
void InternalMemory::updateScreen()
{
    {
        QMutexLocker locker(&m_linkMutex);
        for (Area area : {Address::NonVolatile, Address::Volatile, Address::FileMapped})
            m_observers.queueTable(area, InternalMemoryObservers::Screen);
    }
    postDelivery();
}

void InternalMemory::updateAll()
{
    m_observers.startContinueUpdate();
    {
        QMutexLocker locker(&m_linkMutex);
        for (Area area : {Address::NonVolatile, Address::Volatile, Address::FileMapped}) {
            m_observers.queueTable(area, InternalMemoryObservers::Global);
            m_observers.queueTable(area, InternalMemoryObservers::Screen);
        }
    }
    // Runs the pass in the caller's thread instead of posting it, and only after the block above
    // has released the mutex.
    updateObservers();
    m_observers.stopContinueUpdate();
}

// ---- sessions and settings ---------------------------------------------------

void InternalMemory::startGlobalSession()
{
    updateAll();
}

QString InternalMemory::hello()
{
    updateAll();
    return QString();
}

void InternalMemory::startSession()
{
    updateScreen();
}

// Global observers stay attached, but deliveries still waiting in the queue are dropped.
void InternalMemory::endSession()
{
    QMutexLocker locker(&m_linkMutex);
    m_observers.clearScreenTables();
    m_observers.clearQueue();
}

// Stops no thread; it only empties the queue, and the observers stay attached.
void InternalMemory::stopReadThreadAndCleanUpdateTable()
{
    QMutexLocker locker(&m_linkMutex);
    m_observers.clearQueue();
}

void InternalMemory::setFRAM_IS_FILE(bool on)
{
    m_nonVolatile.setFileMode(on);
}

// Sizes below 1048 are raised to that, so 500 gives files of 1048 bytes. It counts only for files
// made later.
void InternalMemory::setFMFileDefaultSize(int size)
{
    m_fileMapping.setDefaultNewFileSize(size);
}

void InternalMemory::setCreateNewFMFile(bool allowed)
{
    m_fileMapping.setCreateNewFile(allowed);
}

bool InternalMemory::changeFileMappingMemoryFile(const QString &name)
{
    const bool changed = m_fileMapping.changeFile(name);
    // Done even when the change failed. After a change the screen's observers need it, since a new
    // file brings new values without any write.
    updateScreen();
    return changed;
}

QString InternalMemory::getExportPath()
{
    return m_fileMapping.filePath();
}

void InternalMemory::setTagScaleTable(const TagScaleTable &table)
{
    QMutexLocker locker(&m_linkMutex);
    m_scaleTable = table;
}
