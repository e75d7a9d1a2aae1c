/*
 * Serves reads of a Hust CNC controller from a cached block, which a worker thread refreshes in
 * cycles over the line and which holds four bytes for each key of a sorted session list. A read
 * with a new key only extends the list, the next one starts the cycle, and later ones cut their
 * value out of the block. Writes are queued to the worker and return before their outcome is
 * known, so a failure shows up later in the error state. G-code names take a separate protocol
 * object that halts the cycle during a transfer. Key list, block and error state have a mutex
 * each, and a gate holds reads back while the session changes.
 */
#include "driverhustcontroller.h"

#include "driverhustcontrollerreaderwriter.h"
#include "drivertools.h"
#include "hustaddress.h"
#include "hustframes.h"
#include "hustgcodeprotocol.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "khost.h"

#include <QDebug>
#include <QThread>

namespace {

// The line's defaults stand here twice, once as text and once as fields, so a change to one
// belongs in the other too.
const DriverIdentity Identity = {
    "Hust CNC Controller",
    "Hust",
    "1.0.0",
    DEVICE_RS232,
    "RS232,38400,EVEN,7,2",
    {DEVICE_RS232, "COM1", 38400, 7, 2, 2},
    {0, 0, 0, 0},
    0,
    0,
    1024,
};

const char *const WriteBitDirectDisableName = "WriteBitDirectDisable0";

// The sorted order fixes where a key's value lies in the block. It is text order: "d12" sorts
// before "d2", so adding "d12" to a session of "d2" moves the latter from position 0 to 1. Both
// places that fill the session list use this function, so a merge that equals the session means
// that no key was new.
QStringList mergedKeys(const QStringList &session, const QStringList &more)
{
    QStringList merged = session + more;
    merged.removeDuplicates();
    merged.sort();
    return merged;
}

} // namespace

DriverHustController::DriverHustController()
    : DriverBase(Identity)
    , m_d1200Pattern(QStringLiteral("(d1200)([1-6]{1})"), Qt::CaseSensitive, QRegExp::RegExp)
    , m_d1202Pattern(QStringLiteral("(d1202)([1-6]{1})"), Qt::CaseSensitive, QRegExp::RegExp)
{
    // Outside the panel runtime the worker objects stay null, which is why the entry points test
    // m_readerWriter first.
    if (!KHost::isPanelRuntime())
        return;
    // A queued signal can carry only argument types that Qt's meta-type system knows by name.
    qRegisterMetaType<QByteArray *>("QByteArray*");
    m_readerWriter = new DriverHustControllerReaderWriter;
    m_workerThread = new QThread;
    // An object with a parent cannot be moved to another thread, so neither object has one and the
    // destructor deletes them.
    m_readerWriter->moveToThread(m_workerThread);

    auto *rw = m_readerWriter;
    using RW = DriverHustControllerReaderWriter;
    // The emitter sleeps until the slot has returned in the worker thread. Emitting this from the
    // worker itself, or while its event loop is not running, would block for good.
    connect(this, &DriverHustController::getAddrValRightaway, rw, &RW::getAddrValRightaway,
            Qt::BlockingQueuedConnection);
    // These connections are of the automatic type: emitted outside the worker thread, the signal
    // is queued and the slot runs later in the worker's event loop.
    connect(this, &DriverHustController::startLoopRead, rw, &RW::startLoopRead);
    connect(this, &DriverHustController::showOverflowMsg, rw, &RW::showOverflowMsg);
    connect(this, &DriverHustController::writeBit, rw, &RW::writeBit);
    connect(this, &DriverHustController::writeDWord, rw, &RW::writeDWord);
    connect(this, &DriverHustController::loopRead, rw, &RW::loopRead);
    // The error state is locked: the thread object's reports land at once,
    // whichever thread made the driver and whether or not it runs events.
    connect(rw, &RW::setReadLoopTimeoutError, this, &DriverHustController::setReadTimeOutError,
            Qt::DirectConnection);
    connect(rw, &RW::setWriteBitError, this, &DriverHustController::setWriteBitError, Qt::DirectConnection);
    connect(rw, &RW::setWriteDWordError, this, &DriverHustController::setWriteDWordError, Qt::DirectConnection);
}

DriverHustController::~DriverHustController()
{
    if (m_workerThread) {
        // A running cycle ends at its next pass; queued work is dropped.
        m_readerWriter->stopLoopRead();
        m_workerThread->quit();
        // The objects below live in the worker thread, so they may be deleted only after it has
        // ended.
        m_workerThread->wait();
    }
    delete m_gcodeProtocol;
    delete m_readerWriter;
    delete m_workerThread;
}

bool DriverHustController::validation(const QString &)
{
    return true;
}

// A thread failure comes first and is not cleared by countDownError, which resets only the
// driver's own flag.
bool DriverHustController::hasError()
{
    if (!threadFailure().isEmpty())
        return true;
    QMutexLocker locker(&m_errorLock);
    return m_errorFlag;
}

QString DriverHustController::getLastError()
{
    const QString failure = threadFailure();
    if (!failure.isEmpty())
        return failure;
    QMutexLocker locker(&m_errorLock);
    return m_lastError;
}

void DriverHustController::setError(const QString &text)
{
    QMutexLocker locker(&m_errorLock);
    m_lastError = text;
    m_errorFlag = true;
}

// Lets an error fade after a number of accesses instead of at the next success. With
// ErrorCountdown at N, N + 1 calls bring the count to -1 and the following one clears the flag and
// starts again. setError does not restart the count, so how long an error lasts depends on where
// the count stands. The text stays in m_lastError.
void DriverHustController::countDownError()
{
    QMutexLocker locker(&m_errorLock);
    if (m_errorCountdown >= 0) {
        --m_errorCountdown;
        return;
    }
    m_errorCountdown = ErrorCountdown;
    m_errorFlag = false;
}

void DriverHustController::setWriteByteError()
{
    setError(QStringLiteral("Not support the byte write command."));
}

void DriverHustController::setWriteWordError()
{
    setError(QStringLiteral("Not support the word write command."));
}

void DriverHustController::setReadCommandNotSupportError(CommunicatorCommand::DataType type)
{
    QString name;
    switch (type) {
    case CommunicatorCommand::BitType:
        name = QStringLiteral("Bit Type");
        break;
    case CommunicatorCommand::ByteType:
        name = QStringLiteral("Byte Type");
        break;
    case CommunicatorCommand::DWordType:
        name = QStringLiteral("Double Word Type");
        break;
    case CommunicatorCommand::QWordType:
        name = QStringLiteral("Quad Word Type");
        break;
    // Other types leave the name empty, so the message then ends without one.
    default:
        break;
    }
    setError(QStringLiteral("Not support the read command for %1.").arg(name));
}

void DriverHustController::setReadTimeOutError()
{
    setError(QStringLiteral("Read Time Out"));
}

// Also reported for bit writes to prefixes other than B and the write-through switch.
void DriverHustController::setWriteASCOIError()
{
    setError(QStringLiteral("Not support for writing ASCOI address. "));
}

void DriverHustController::setWriteDWordError()
{
    setError(QStringLiteral("Write Double Word Fail. "));
}

void DriverHustController::setWriteBitError()
{
    setError(QStringLiteral("Write Bit Fail. "));
}

// Returns a copy made under the lock, so callers can search it without holding the mutex. Keys and
// block are copied at different moments, which is why readBlock compares their sizes.
QStringList DriverHustController::sessionKeys() const
{
    QMutexLocker locker(&m_addrListMutex);
    return m_sessionDWAddrList;
}

QByteArray DriverHustController::blockData() const
{
    QMutexLocker locker(&m_blockDataMutex);
    return m_currentBlockData;
}

// Block and flag change under one lock, so a waiting read never sees the flag raised for a block
// that is not there yet.
void DriverHustController::updateDWordByteArray(QByteArray DWordByteArray)
{
    QMutexLocker locker(&m_blockDataMutex);
    m_currentBlockData = DWordByteArray;
    m_blockDataUpdated = true;
}

// A running worker keeps the channel it was started with. Another channel is taken up only after
// releaseChannel has stopped the thread.
bool DriverHustController::startWorker(AbstractDeviceInterface *channel)
{
    if (m_threadStarted)
        return true;
    m_readerWriter->setDriverInterface(this);
    m_readerWriter->setReadInterface(channel);
    // Refused, nothing is asked of the worker (its calls would wait for it
    // for good): the access fails, and the next one tries again.
    m_threadStarted = startThread(m_workerThread, QStringLiteral("reader"));
    // The channel is let go of only where the worker runs.
    if (!m_threadStarted)
        m_readerWriter->line()->setChannel(nullptr);
    return m_threadStarted;
}

// Needs the worker's line, so read and write call it only after startWorker has succeeded. The
// object is made once and kept until the destructor.
void DriverHustController::initGCodeController()
{
    if (m_gcodeProtocol)
        return;
    m_gcodeProtocol = new HustGCodeprotocol;
    m_gcodeProtocol->setLine(m_readerWriter->line());
    m_gcodeProtocol->moveToThread(m_workerThread);
    // The transfer waits for the stop before it uses the line: it is made
    // at once, in the worker thread, whichever thread made the driver.
    connect(m_gcodeProtocol, &HustGCodeprotocol::stopLoopReadSignal, this,
            &DriverHustController::stopLoopReadForGCode, Qt::DirectConnection);
    connect(m_gcodeProtocol, &HustGCodeprotocol::startLoopReadSignal, this,
            &DriverHustController::startLoopReadForGCode, Qt::DirectConnection);
}

void DriverHustController::stopLoopReadForGCode()
{
    // Set before the loop is stopped: a read arriving in between would otherwise find the loop
    // idle and start it again.
    m_gcodeTransferring = true;
    m_readerWriter->stopLoopRead();
    isStartLoopRead = false;
}

// Lifting the flag is enough. isStartLoopRead is still false, so the next block read starts the
// cycle itself.
void DriverHustController::startLoopReadForGCode()
{
    m_gcodeTransferring = false;
}

void DriverHustController::releaseChannel(AbstractDeviceInterface *)
{
    if (!m_threadStarted)
        return;
    m_readerWriter->stopLoopRead();
    m_workerThread->quit();
    // The channel may be taken from the line only once the thread has ended, since a cycle could
    // still be using it.
    m_workerThread->wait();
    m_readerWriter->line()->setChannel(nullptr);
    // Values of the line let go are no values of the next one.
    {
        QMutexLocker locker(&m_blockDataMutex);
        m_currentBlockData.clear();
    }
    // The session keys are kept, so after a new start the next block read finds its keys listed
    // and goes straight to starting the loop.
    isStartLoopRead = false;
    m_threadStarted = false;
}

QByteArray DriverHustController::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!m_readerWriter || m_gcodeTransferring)
        return {};
    if (!startWorker(channel))
        return {};
    if (HustGCodeprotocol::isName(command.address)) {
        initGCodeController();
        QByteArray result;
        m_gcodeProtocol->processReadCommand(command, result);
        return result;
    }

    countDownError();
    QByteArray data;
    // Retries go by the error state, not by the data: an empty answer without an error, as when a
    // key was just added, is returned at once. With two retry times, up to three attempts are
    // made.
    for (int attempts = 1;; ++attempts) {
        Clock::instance()->sleepMs(channel->getDelay());
        countDownError();
        // The type is checked only for single values; a longer run goes to readBlock whatever its
        // type.
        if (command.length != 1) {
            data = readBlock(command);
        } else if (command.dataType == CommunicatorCommand::BitType) {
            data = readBit(command);
        } else if (command.dataType == CommunicatorCommand::WordType
                   || command.dataType == CommunicatorCommand::DWordType) {
            data = readBlock(command);
        } else {
            setReadCommandNotSupportError(command.dataType);
            return {};
        }
        if (!hasError() || attempts > channel->getRetryTimes())
            return data;
    }
}

// Asks only when no cycle is running, so that requests do not pile up in the worker's queue while
// many reads wait.
void DriverHustController::askForCycle()
{
    if (!m_readerWriter->readInProgress())
        emit loopRead();
}

// Returns empty without an error while the session is being built up or changed; only running out
// of wait passes sets the time-out error. The caller therefore has to read again to get a value.
QByteArray DriverHustController::readBlock(const CommunicatorCommand &command)
{
    const HustGatePass gate(m_sessionGate, ReadBudgetMs);
    if (!gate.passed())
        return {};

    const QStringList keys = HustAddress::keysOf(command);
    const QStringList session = sessionKeys();
    const QStringList merged = mergedKeys(session, keys);
    // The session list is left as it was, so the keys already in it go on being read.
    if (merged.size() > HustFrames::MaxKeys) {
        emit showOverflowMsg(merged.size());
        return {};
    }
    // New keys shift the positions of the old ones. As the list has grown, the block of the
    // shorter list fails the size check below and is not read with the wrong positions.
    if (merged != session) {
        isStartLoopRead = false;
        {
            QMutexLocker locker(&m_addrListMutex);
            m_sessionDWAddrList = merged;
        }
        m_pacingMissCount = 0;
        m_pacingIndex = 0;
        return {};
    }
    if (!isStartLoopRead) {
        m_pacingMissCount = 0;
        m_pacingIndex = 0;
        isStartLoopRead = true;
        emit startLoopRead(session);
        return {};
    }

    const auto matchesAny = [](const QRegExp &pattern, const QStringList &list) {
        for (const QString &key : list) {
            if (pattern.exactMatch(key))
                return true;
        }
        return false;
    };
    // The patterns match "d12001" to "d12006" and "d12021" to "d12026", and the first has
    // precedence. If a session holds both kinds, only commands for the d1200 kind wait for a new
    // block.
    const QRegExp *freshPattern = matchesAny(m_d1200Pattern, session) ? &m_d1200Pattern
                                : matchesAny(m_d1202Pattern, session) ? &m_d1202Pattern
                                                                      : nullptr;
    const bool freshCommand = freshPattern && matchesAny(*freshPattern, keys);

    // Only the first key is looked up; the slice below takes the command's other keys from the
    // places right after it.
    const int pos = keys.isEmpty() ? -1 : session.indexOf(keys.first());
    if (pos < 0)
        return {};

    Clock *clock = Clock::instance();
    bool ready = false;
    for (int pass = 0; pass < WaitPasses && !ready; ++pass) {
        for (int check = 0; check < ChecksPerPass; ++check) {
            int size = 0;
            bool updated = false;
            {
                QMutexLocker locker(&m_blockDataMutex);
                size = m_currentBlockData.size();
                updated = m_blockDataUpdated;
            }
            // A block counts only if it holds four bytes for each session key: with 5 keys, 20
            // bytes. A mismatch is waited out while the loop runs, but if another thread has
            // stopped the loop no block will come, and the read gives up quietly.
            if (size < 1 || size / 4 != session.size()) {
                if (!isStartLoopRead) {
                    qDebug() << " m_currentBlockData'dataLength is 0 and  isStartLoopRead==false ";
                    return {};
                }
            } else if (!freshCommand || updated) {
                ready = true;
                break;
            }
            clock->sleepMs(CheckPauseMs);
        }
        if (!ready) {
            // A whole pass without a usable block may mean that the worker is idle, so another
            // cycle is requested before waiting on.
            askForCycle();
            clock->sleepMs(PassPauseMs);
        }
    }
    if (!ready) {
        setReadTimeOutError();
        qDebug() << " m_currentBlockData'dataLength is 0 and try time is over ";
        return {};
    }

    // Position 2 with 3 keys takes bytes 8 to 19. The bytes come from a copy, so the worker can
    // replace the block meanwhile.
    const QByteArray run = blockData().mid(4 * pos, 4 * keys.size());
    const QByteArray result = HustAddress::valueFromRun(command.dataType, command.address, run, command.length);
    if (command.address == QLatin1String("C160") && result.toHex() != "00000000")
        qDebug() << "3 page: error B10800:  " << result.toHex();

    pace(pos, session.size(), freshPattern, freshCommand);
    return result;
}

// Lets the reads themselves set the pace of the cycles, about one for each round of reads and not
// one for each value. The session size is above zero here, because the caller found the key in the
// list.
void DriverHustController::pace(int pos, int sessionSize, bool freshMode, bool freshCommand)
{
    if (freshMode) {
        if (freshCommand) {
            {
                QMutexLocker locker(&m_blockDataMutex);
                // Lowered before the cycle is requested; the other way round, a quick answer's
                // flag could be wiped out and the next fresh read would wait in vain.
                m_blockDataUpdated = false;
            }
            askForCycle();
        }
        return;
    }
    if (pos == m_pacingIndex) {
        askForCycle();
        m_pacingMissCount = 0;
        return;
    }
    // The key at the pacing index may no longer be read, so after enough misses the next key takes
    // over. With 4 keys the limit is 12, and since the count is compared before it is raised, the
    // 14th miss in a row moves the index.
    if (m_pacingMissCount++ > 3 * sessionSize) {
        m_pacingIndex = (m_pacingIndex + 1) % sessionSize;
        m_pacingMissCount = 0;
    }
}

QByteArray DriverHustController::readBit(const CommunicatorCommand &command)
{
    if (command.address == QLatin1String(WriteBitDirectDisableName))
        return QByteArray(1, char(m_writeBitDirectDisable ? 1 : 0));
    CommunicatorCommand word = command;
    // Bits are read through their double word: "B10.3" is looked up as "B10", and the part after
    // the dot only picks the bit.
    word.address = command.address.section(QLatin1Char('.'), 0, 0);
    word.dataType = CommunicatorCommand::DWordType;
    const QByteArray data = readBlock(word);
    // An empty answer must stay empty; turned into a 0 it would look like a real bit value.
    if (data.isEmpty())
        return {};
    return QByteArray(1, char(getBit(data, HustAddress::bitLocation(command.address)) ? 1 : 0));
}

// True means that the write was accepted, not that the controller has carried it out. A later
// failure arrives through setWriteBitError or setWriteDWordError.
bool DriverHustController::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    if (!m_readerWriter)
        return false;
    if (!startWorker(channel))
        return false;
    if (HustGCodeprotocol::isName(command.address)) {
        initGCodeController();
        m_gcodeProtocol->processWriteCommand(command, data);
        return true;
    }

    countDownError();
    Clock::instance()->sleepMs(channel->getDelay());

    switch (command.dataType) {
    case CommunicatorCommand::BitType: {
        // Only the lowest bit of the first byte counts: 0x01 is on, while 0x02 and empty data are
        // off.
        const bool value = !data.isEmpty() && (data.at(0) & 1);
        const QByteArray prefix = ExtractPrefixSymbol(command.address);
        if (prefix == "B") {
            emit writeBit(command.address, value);
            // The switch affects only the cached copy; the write to the controller is sent either
            // way.
            if (!m_writeBitDirectDisable)
                writeBitThrough(command, value);
            return true;
        }
        if (prefix == "WriteBitDirectDisable") {
            m_writeBitDirectDisable = value;
            return true;
        }
        setWriteASCOIError();
        return false;
    }
    case CommunicatorCommand::BlockType: {
        CommunicatorCommand words = command;
        words.dataType = CommunicatorCommand::DWordType;
        // Rounds up to whole double words: 5 bytes give a length of 2 and are padded with 3 zero
        // bytes to 8, the exact size writeDoubleWords asks for.
        words.length = (data.size() + 3) / 4;
        QByteArray padded = data;
        padded.append(QByteArray(4 * words.length - data.size(), '\0'));
        return writeDoubleWords(words, padded);
    }
    default:
        return writeDoubleWords(command, data);
    }
}

// Puts the written bit into the cached block, so that reads show it before the next cycle brings
// the controller's own value. With no session, no block or an unlisted key there is nothing to
// update.
void DriverHustController::writeBitThrough(const CommunicatorCommand &command, bool value)
{
    const QStringList session = sessionKeys();
    if (session.isEmpty() || blockData().isEmpty())
        return;
    const int bit = HustAddress::bitLocation(command.address);
    // A bit past its double word would land in the next key's value; the
    // controller answers for such a bit with the next cycle.
    if (bit >= 32)
        return;
    CommunicatorCommand word = command;
    word.address = command.address.section(QLatin1Char('.'), 0, 0);
    word.dataType = CommunicatorCommand::DWordType;
    const QStringList keys = HustAddress::keysOf(word);
    const int p = keys.isEmpty() ? -1 : session.indexOf(keys.first());
    if (p < 0)
        return;
    QMutexLocker locker(&m_blockDataMutex);
    // The block may have been cleared or replaced since the test above, so its size is checked
    // again under the lock. For key position 2 and bit 5, bit 69 is set and 12 bytes must be
    // present.
    if (4 * p + 4 <= m_currentBlockData.size())
        setBit(m_currentBlockData, 32 * p + bit, value);
}

bool DriverHustController::writeDoubleWords(const CommunicatorCommand &command, const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::WordType:
        setWriteWordError();
        return false;
    case CommunicatorCommand::ByteType:
        setWriteByteError();
        return false;
    case CommunicatorCommand::DWordType:
        break;
    default:
        return false;
    }
    // The worker gets length and data separately, so they must agree exactly: a length of 2 takes
    // 8 bytes.
    if (data.size() != 4 * command.length) {
        setWriteDWordError();
        return false;
    }
    static const QList<QByteArray> readOnly = {"A", "S", "C", "O", "I"};
    if (readOnly.contains(ExtractPrefixSymbol(command.address))) {
        setWriteASCOIError();
        return false;
    }
    emit writeDWord(command.address, command.length, data);
    return true;
}

void DriverHustController::setSessionCommand(QList<CommunicatorCommand> commands)
{
    if (!m_readerWriter)
        return;
    // With a session in place, reads are held at the gate before its block is dropped and its loop
    // stopped, so that none restarts the loop halfway.
    if (!sessionKeys().isEmpty()) {
        m_sessionGate.close();
        {
            QMutexLocker locker(&m_blockDataMutex);
            m_currentBlockData.clear();
        }
        m_readerWriter->stopLoopRead();
        isStartLoopRead = false;
    }
    QStringList keys;
    for (const CommunicatorCommand &command : qAsConst(commands))
        keys += HustAddress::keysOf(command);
    {
        QMutexLocker locker(&m_addrListMutex);
        // Keys are added to those already listed; only clearSessionCommand removes any.
        m_sessionDWAddrList = mergedKeys(m_sessionDWAddrList, keys);
    }
    m_sessionGate.open();
}

// Leaves the gate closed, so block reads get no further until setSessionCommand opens it for the
// next session.
void DriverHustController::clearSessionCommand()
{
    if (!m_readerWriter)
        return;
    m_sessionGate.close();
    {
        QMutexLocker locker(&m_addrListMutex);
        m_sessionDWAddrList.clear();
    }
    {
        QMutexLocker locker(&m_blockDataMutex);
        m_currentBlockData.clear();
    }
    m_readerWriter->stopLoopRead();
    isStartLoopRead = false;
    // On exit no further session is to be expected, so the gate is opened and does not hold back
    // reads during shutdown.
    if (KHost::isExit())
        m_sessionGate.open();
}
