#include "communicator.h"

#include "abstractdeviceinterface.h"
#include "blockcommandwxndata.h"
#include "communicatorthread.h"
#include "devicesetting.h"
#include "driverchanneluser.h"
#include "driverinterface.h"
#include "driversetting.h"
#include "interface.h"
#include "kmessagecenter.h"
#include "latereplyguard.h"
#include "linerequestserver.h"
#include "monotonicclock.h"
#include "shortbytes.h"
#include "socketnodeswitch.h"
#include "systemtagaccess.h"
#include "updatequeue.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Writes wait while the queue holds at most this many entries, so it
// holds at most one more.
constexpr int writeQueueBound = 1000;
constexpr int minimumSleepTime = 10;
constexpr int minimumTimeout = 100;
// Beyond a write and its read-back at the slowest station's time-out.
constexpr qint64 queuedWritesMarginMs = 500;

// Whether the address has a station in front ("2-HR1"). Addresses are a
// few characters and this runs several times on every device access: a
// plain loop costs a fifth of QString's vectorised search here.
bool hasStationPrefix(const QString &address)
{
    for (const QChar c : address) {
        if (c == QLatin1Char('-'))
            return true;
    }
    return false;
}

// The station number in front of the address; -1 without one.
int ownStation(const CommunicatorCommand &command)
{
    return hasStationPrefix(command.address) ? CommunicatorCommand::getStationId(command) : -1;
}

// The command as the driver sees it: without the station prefix. Most
// addresses have none and are handed on as they are; `copy` holds the
// command without it otherwise.
const CommunicatorCommand &deviceCommand(const CommunicatorCommand &command, CommunicatorCommand &copy)
{
    if (!hasStationPrefix(command.address))
        return command;
    copy = command;
    copy.address = CommunicatorCommand::getAddressString(command);
    return copy;
}

QString deviceAddress(const CommunicatorCommand &command)
{
    CommunicatorCommand copy;
    return deviceCommand(command, copy).address;
}

bool lowestBit(const QByteArray &bytes)
{
    return !bytes.isEmpty() && (bytes.at(0) & 1);
}

} // namespace

struct Communicator::AccessResult
{
    QByteArray bytes;
    bool written = false;
    bool reached = false;       // the station switch let the access through
    bool driverError = false;
    AccessVerdict::Outcome outcome = AccessVerdict::Outcome::Answered;
    // The command failed alone: refused, answered with an error, or left
    // unanswered by a station that answers others.
    bool failedAlone = false;
    // Some of the answer was read only once its time was up.
    bool readLate = false;
    int station = -1;

    bool succeeded() const { return reached && !driverError; }
    bool refused() const
    {
        return outcome == AccessVerdict::Outcome::RefusedUnsent || outcome == AccessVerdict::Outcome::ErrorAnswer;
    }
    // No connection to the station now, and none kept for its next command.
    bool gone() const
    {
        return driverError
            && (outcome == AccessVerdict::Outcome::Gone || (outcome == AccessVerdict::Outcome::Ended && !failedAlone));
    }
};

Communicator::Communicator(QObject *parent)
    : QObject(parent)
    , m_thread(new CommunicatorThread(this))
    , m_channel(new Interface)
{
    connect(m_thread, &CommunicatorThread::writeDone, this, &Communicator::writeDone, Qt::DirectConnection);
    connect(m_thread, &CommunicatorThread::writeFinished, this, &Communicator::writeFinished, Qt::DirectConnection);
    connect(&m_status, &LinkStatusReporter::statusChanged, this, &Communicator::statusChanged,
            Qt::DirectConnection);
}

Communicator::~Communicator()
{
    delete m_thread;
    delete m_updateQueue;
    // A driver's thread of its own must be off the channel before the
    // channel goes.
    if (auto *user = qobject_cast<DriverChannelUser *>(m_driverObject.data()))
        user->releaseChannel(m_channel);
    delete m_channel;
    delete m_deviceSetting;
    const QSet<DriverSetting *> stations(m_stationSettings.cbegin(), m_stationSettings.cend());
    if (!stations.contains(m_defaultSetting))
        delete m_defaultSetting;
    qDeleteAll(stations);
}

bool Communicator::init(DriverInterface *driver, DeviceSetting *device, const QHash<int, DriverSetting *> &stations,
                        DriverSetting *defaultSetting)
{
    if (!driver) {
        qDebug() << "Communicator::init() without a driver";
        return false;
    }
    QMutexLocker io(&m_ioLock);
    m_driver = driver;
    m_driverObject = driver->getThisObject();
    m_unsentRefusal.setDriver(m_driverObject);
    m_addressValidation.setDriver(m_driver);
    m_driver->setDebugMode(true);
    m_sessionCapable = m_driver->isSupportSessionCommand();
    m_status.clearAllStationError();
    if (!m_updateQueue)
        m_updateQueue = new UpdateQueue(this);
    m_deviceSetting = device;
    m_stationSettings = stations;
    m_defaultSetting = defaultSetting;
    m_defaultStation = defaultSetting ? defaultSetting->stationId : 0;

    // A link of device type none (offline simulation, memory drivers) talks
    // to no device: it has no transport to make or connect, and its driver
    // still has to set itself up.
    const bool deviceless = isDeviceless();
    if (!m_channel->init(device, defaultSetting) && !deviceless) {
        qDebug() << "init interface failed";
        return false;
    }
    // A TCP channel connects on its first use.
    const bool connected = deviceless || device->deviceType == DEVICE_TCP || m_channel->connect();
    m_driver->initialize(m_channel);
    if (!connected) {
        qDebug() << "Communicator::init() " << QStringLiteral("Port %1 connection fail.").arg(device->portName);
        return false;
    }
    return true;
}

void Communicator::setLinkName(const QString &name)
{
    m_linkName = name;
}

QString Communicator::getLinkName()
{
    return m_linkName;
}

void Communicator::setLinkId(int linkId)
{
    m_linkId = linkId;
    m_status.setLinkId(linkId);
}

// --- station status ---------------------------------------------------------

bool Communicator::hasError()
{
    return m_status.hasError();
}

bool Communicator::hasError(int station)
{
    return m_status.hasError(station);
}

int Communicator::status(int station)
{
    return m_status.status(station);
}

QString Communicator::getErrorDescription(int station)
{
    return m_status.getErrorDescription(station);
}

void Communicator::setErrorMessage(int station, const QString &text)
{
    m_status.setErrorMessage(station, text);
}

void Communicator::clearError(int station)
{
    m_status.clearError(station);
}

void Communicator::clearAllStationError()
{
    m_status.clearAllStationError();
}

QString Communicator::refusedAddresses(int station)
{
    return m_refusals.describe(station);
}

QString Communicator::refusalOf(const CommunicatorCommand &command) const
{
    return m_refusals.reason(stationOf(command), command);
}

// A refused address, or one failing alone while its station answers,
// keeps the bytes it had before: they are not the device's now.
bool Communicator::isMeasured(const CommunicatorCommand &command)
{
    return CommunicatorInterface::isMeasured(command) && refusalOf(command).isEmpty();
}

// --- device access ----------------------------------------------------------

DriverSetting *Communicator::stationSetting(int station) const
{
    DriverSetting *setting = m_stationSettings.value(station, nullptr);
    return setting ? setting : m_defaultSetting;
}

bool Communicator::isMultiDrop() const
{
    return m_stationSettings.size() > 1;
}

// The poll thread's reads on a line of several stations, the reads of a
// station in error and those of a command that failed before go without
// retries: retrying one that is switched off would cost the others a
// time-out per retry. Their further attempts are the next rounds'.
bool Communicator::asksOnce(int station, Access access, bool polling, bool deferred) const
{
    if (m_status.status(station) == CommunicatorStatus::Error)
        return true;
    return polling && access != Access::Write && (deferred || isMultiDrop());
}

// Runs under the I/O lock: the chosen setting goes to the channel, without
// its retries when `once`.
bool Communicator::switchDriverSetting(int station, bool once, int &effectiveStation)
{
    effectiveStation = m_stationController.getStationID(station);
    DriverSetting *setting = stationSetting(station);
    if (!setting)
        return false;
    // The stored setting stays as the project gave it, since the operator
    // views read it while the poll runs: a redirected or single access goes
    // out on a copy of its own.
    const bool single = setting->retry > 0 && once;
    if (single || setting->stationId != effectiveStation) {
        std::unique_ptr<DriverSetting> &applied = m_probeSettings[station];
        if (!applied)
            applied = std::make_unique<DriverSetting>(*setting);
        applied->copy(*setting);
        applied->stationId = effectiveStation;
        if (single)
            applied->retry = 0;
        setting = applied.get();
    }
    // Without a device there is nothing to configure for the station.
    return isDeviceless() || m_channel->applyConfig(setting);
}

bool Communicator::isDeviceless() const
{
    return m_deviceSetting && m_deviceSetting->deviceType == DEVICE_NONE;
}

Communicator::AccessResult Communicator::deviceAccess(const CommunicatorCommand &command, Access access,
                                                      const QByteArray &data, RefusalNote refusalNote,
                                                      const QString *knownKey)
{
    AccessResult result;
    if (!m_driver)
        return result;
    m_ioCounter.ref();
    result.station = stationOf(command);
    if (m_stationController.stationNeedDisconnect(result.station)) {
        m_status.setDisconnectStatus(result.station);
        return result;
    }
    // The poll thread's rounds: other threads' reads are their callers' to pace.
    const bool polling = QThread::currentThread() == m_thread;
    const bool roundEnd = polling && m_roundEndReads.load(std::memory_order_relaxed);
    const QString key =
        polling && access != Access::Write ? (knownKey ? *knownKey : command.stringKey()) : QString();
    if (access != Access::Write) {
        const StationRounds::Skip skip =
            polling ? m_rounds.skip(result.station, key, roundEnd) : StationRounds::Skip::None;
        if (skip == StationRounds::Skip::Deferred)
            m_deferredReads.fetch_add(1, std::memory_order_relaxed);
        if (skip != StationRounds::Skip::None)
            m_pollTrouble.thisRound = true;
        if (skip != StationRounds::Skip::None || m_reconnectPacing.holdsBack(result.station, MonotonicClock::now())) {
            m_goneDeviceReads.fetch_add(1, std::memory_order_relaxed);
            return result;
        }
    }
    // Looked up before the I/O lock: it only asks the block maps.
    const bool readsChain = access == Access::ReadChain && command.chained;
    const QList<CommunicatorCommand> chain = readsChain ? getChainCommands(command) : QList<CommunicatorCommand>();

    QString error;
    AccessVerdict::Facts facts;
    {
        QMutexLocker io(&m_ioLock);
        int effectiveStation = -1;
        if (!switchDriverSetting(result.station, asksOnce(result.station, access, polling, roundEnd),
                                 effectiveStation))
            return result;
        if (readsChain && chain.isEmpty())
            return result;
        result.reached = true;
        const QString rejection = m_addressValidation.rejection(deviceAddress(command));
        if (!rejection.isEmpty()) {
            // Nothing to send: the driver's own validation has no such address.
            error = rejection;
            facts.driverError = result.driverError = facts.sentNothing = true;
        } else {
            callDriver(command, access, data, chain, result, facts, error);
        }
    }
    result.outcome = AccessVerdict::judge(facts);
    if (polling && access != Access::Write) {
        if (result.outcome == AccessVerdict::Outcome::RefusedUnsent)
            m_pollReadRefusedUnsent = true;
        else
            m_pollReadWentOut = true;
    }
    // Only a command left unanswered asks what the station did this round.
    const bool unanswered =
        result.outcome == AccessVerdict::Outcome::NoAnswer || result.outcome == AccessVerdict::Outcome::Ended;
    const AccessVerdict::Consequences next = AccessVerdict::follow(
        result.outcome, unanswered && m_rounds.answeredThisRound(result.station), polling);
    result.failedAlone = next.failsAlone;
    if (result.driverError) {
        error = result.refused() ? UnsentRefusal::refusalReason(error) : UnsentRefusal::failureReason(error);
        result.bytes.clear();
        result.written = false;
    }
    if (access == Access::Write)
        m_lastWriteFailure = result.driverError ? WriteFailure{error, result.refused()} : WriteFailure{};

    if (polling && result.driverError)
        m_pollTrouble.thisRound = true;
    if (next.stationAnswered) {
        if (polling && !answersOnlyLate(result))
            noteAnsweredInRound(result.station, key);
        stationAnswered(result.station);
    }
    if (!result.driverError) {
        commandAnswered(result.station, command);
        return result;
    }
    // A lane's failure is not its tags': they are read one by one then,
    // and each tells its own.
    if (refusalNote == RefusalNote::LeaveToZones && next.failsAlone)
        return result;
    if (next.failsAlone) {
        // The command fails alone: the station, its other commands and its
        // writes go on as they did.
        if (next.deferCommand && access != Access::Write)
            m_rounds.failedAlone(result.station, key, roundEnd, holdAfterFailureMs(result.station));
        if (m_refusals.note(result.station, command, error)) {
            if (result.refused())
                emit addressRefused(m_linkId, result.station, command.address, error, command.stringKey());
            else
                emit commandFailed(m_linkId, result.station, command.address, error, command.stringKey());
        }
        return result;
    }
    int failedRounds = 1;
    if (next.stationSilent && access != Access::Write)
        failedRounds = next.deferCommand ? m_rounds.fellSilent(result.station, key, roundsBeforeError(result.station),
                                                          holdAfterFailureMs(result.station)) : m_rounds.gone(result.station);
    if (next.paceReconnect) {
        m_stationController.processAutoDisconnect(result.station);
        m_reconnectPacing.failedUnconnected(result.station, MonotonicClock::now(), m_thread->sleepTime());
        if (access != Access::Write)
            m_goneDeviceReads.fetch_add(1, std::memory_order_relaxed);
    }
    const bool spent = next.paceReconnect || !polling || access == Access::Write
        || failedRounds >= roundsBeforeError(result.station);
    if (spent || m_status.status(result.station) == CommunicatorStatus::Error) {
        {
            QMutexLocker locker(&m_errorCommandsLock);
            m_errorCommands.insert(result.station, deviceAddress(command));
        }
        m_status.setErrorMessage(result.station, error);
    }
    return result;
}

// Under the I/O lock: the driver's access, and what it showed of it.
void Communicator::callDriver(const CommunicatorCommand &command, Access access, const QByteArray &data,
                              const QList<CommunicatorCommand> &chain, AccessResult &result,
                              AccessVerdict::Facts &facts, QString &error)
{
    const quint64 channelUses = m_channel->useCount();
    const quint64 lostBefore = m_channel->lostConnectionCount();
    const quint64 lateReadsBefore = m_channel->lateReplyReadCount();
    // What an earlier access left standing, which a write that keeps the
    // driver's error flag leaves as it was.
    const bool errorBefore = access == Access::Write && m_driver->hasError();
    const QString errorTextBefore = errorBefore ? m_driver->getLastError() : QString();
    CommunicatorCommand copy;
    switch (access) {
    case Access::Write:
        result.written = m_driver->write(m_channel, deviceCommand(command, copy), data);
        break;
    case Access::ReadSingle:
        result.bytes = m_driver->read(m_channel, deviceCommand(command, copy));
        break;
    case Access::ReadChain:
        if (chain.isEmpty()) {
            result.bytes = m_driver->read(m_channel, deviceCommand(command, copy));
            break;
        }
        // The first failure ends the chain: the later pieces would
        // open a connection of their own to a device that just failed.
        for (const CommunicatorCommand &piece : chain) {
            result.bytes += m_driver->read(m_channel, deviceCommand(piece, copy));
            if (m_driver->hasError())
                break;
        }
        break;
    }
    error = m_driver->getLastError();
    facts.driverError = result.driverError = m_driver->hasError();
    result.readLate = m_channel->lateReplyReadCount() != lateReadsBefore;
    // Asked under the lock too: no driver call runs outside it.
    const DriverInterface::ErrorKind kind =
        facts.driverError ? m_driver->lastErrorKind() : DriverInterface::ErrorKind::DeviceFailure;
    // A driver that cannot work did nothing, whatever it answered; it sends
    // nothing, and no address is to blame.
    const bool driverFailure = kind == DriverInterface::ErrorKind::DriverFailure;
    if (driverFailure)
        result.written = false;
    // A write the driver took is written: an error that stood before it,
    // unchanged, is another access's (a neighbour's refusal, say).
    if (result.written && errorBefore && facts.driverError && error == errorTextBefore)
        facts.driverError = result.driverError = false;
    if (facts.driverError) {
        facts.sentNothing = !driverFailure && m_unsentRefusal.refusedUnsent(channelUses, *m_channel, isDeviceless());
        facts.errorAnswer = kind == DriverInterface::ErrorKind::AddressRefused;
        noteLostConnection(result.station, lostBefore, facts);
    }
}

// Under the I/O lock, after a failed call: whether its connection is gone,
// refused or closed by the device (a device that is gone), or a socket the
// driver ended on a time-out or a damaged reply (the command's failure, or
// the station's when it answers nothing else).
void Communicator::noteLostConnection(int station, quint64 lostBefore, AccessVerdict::Facts &facts)
{
    if (m_driver->isConnected(m_channel))
        return;
    const device_type type = m_channel->getDeviceType();
    const bool refused = !m_unsentRefusal.talksOnChannel() || (type != DEVICE_TCP && type != DEVICE_UDP)
        || m_channel->lostConnectionCount() != lostBefore;
    {
        QMutexLocker locker(&m_unreachableLock);
        if (refused)
            m_unreachable.insert(station);
        else
            m_unreachable.remove(station);
    }
    facts.connectionLost = refused;
    facts.connectionEnded = !refused;
}

QString Communicator::errorCommand(int station) const
{
    QMutexLocker locker(&m_errorCommandsLock);
    return m_errorCommands.value(station);
}

bool Communicator::isStationGone(int station) const
{
    QMutexLocker locker(&m_unreachableLock);
    return m_reconnectPacing.isHeld(station) && m_unreachable.contains(station);
}

// The poll rounds in a row a station fails before it is in error: reads
// asked once a round (a line of several stations) spend its attempts over
// rounds.
int Communicator::roundsBeforeError(int station) const
{
    if (!isMultiDrop() || m_status.status(station) == CommunicatorStatus::Error)
        return 1;
    const DriverSetting *setting = stationSetting(station);
    return 1 + (setting ? qMax(0, int(setting->retry)) : 0);
}

// A station whose whole rounds failed, answering now only past its time-out,
// may be one that answers late by a little (its replies then each cost the
// line a time-out) as well as one that answered in time to a panel held up
// meanwhile: its answer gives its value and leaves its error, but its
// back-off goes on until it answers in time.
bool Communicator::answersOnlyLate(const AccessResult &result) const
{
    return result.readLate && LateReplyGuard::keepsLateReplies(m_channel)
        && m_rounds.failedRoundsInRow(result.station) > 0;
}

qint64 Communicator::holdAfterFailureMs(int station) const
{
    // Only a line that keeps late replies asks again to confirm an answer.
    if (!m_channel || !LateReplyGuard::keepsLateReplies(m_channel))
        return 0;
    const DriverSetting *setting = stationSetting(station);
    return setting ? qMax(0, int(setting->timeout)) : 0;
}

void Communicator::commandAnswered(int station, const CommunicatorCommand &command)
{
    if (!m_refusals.isEmpty() && m_refusals.forget(station, command))
        emit commandAnswersAgain(m_linkId, station, command.address, command.stringKey());
}

void Communicator::laneAnswered(int station, const QString &laneKey)
{
    if (!m_anyLaneWithToldZones.load(std::memory_order_relaxed))
        return;
    {
        QMutexLocker refused(&m_refusedLaneLock);
        if (!m_lanesWithToldZones.remove(laneKey))
            return;
    }
    for (const auto &zone : m_blockController.keyedHotZones(laneKey))
        commandAnswered(station, zone.zone.command());
}

// A round in which every poll read so far went to the device and succeeded,
// after such a round, left the station nothing deferred, resting or silent:
// only its first answer of the round has anything to tell the rounds.
void Communicator::noteAnsweredInRound(int station, const QString &key)
{
    const bool clean = !m_pollTrouble.thisRound && !m_pollTrouble.lastRound;
    if (clean && m_pollTrouble.answeredStation == station && m_pollTrouble.answeredRound == m_pollRound)
        return;
    m_rounds.answered(station, key);
    m_pollTrouble.answeredStation = station;
    m_pollTrouble.answeredRound = m_pollRound;
}

void Communicator::stationAnswered(int station)
{
    m_reconnectPacing.release(station);
    const int status = m_status.status(station);
    if (status == CommunicatorStatus::Normal)
        return;
    if (status != CommunicatorStatus::Unknown) {
        // Back from an outage: the rest of this round and the whole next one.
        QMutexLocker locker(&m_republishLock);
        m_republishUntil.insert(station, m_pollRound + 2);
        m_republishing.store(true, std::memory_order_relaxed);
    }
    m_status.clearError(station);
}

// Asked for every value read: without a returning station, no lock.
bool Communicator::republishes(const CommunicatorCommand &command)
{
    if (!m_republishing.load(std::memory_order_relaxed))
        return false;
    QMutexLocker locker(&m_republishLock);
    return m_republishUntil.contains(stationOf(command));
}

// --- reading ----------------------------------------------------------------

QByteArray Communicator::read(const CommunicatorCommand &command, bool directRead)
{
    if (isSuspended())
        return QByteArray();
    QMutexLocker reading(&m_readLock);
    m_ioCounter.ref();
    if (!directRead) {
        const QString key = command.stringKey();
        if (m_cache.contains(key))
            return m_cache.value(key);
    }
    return deviceAccess(command, Access::ReadChain).bytes;
}

QByteArray Communicator::readCache(const CommunicatorCommand &command)
{
    if (isSuspended())
        return QByteArray();
    return m_cache.value(command.stringKey());
}

QByteArray Communicator::directRead(const CommunicatorCommand &command)
{
    if (isSuspended())
        return QByteArray();
    QMutexLocker reading(&m_readLock);
    const AccessResult result = deviceAccess(command, Access::ReadChain);
    if (result.gone())
        clearBuffer(command);
    if (result.succeeded() && hasError())
        clearError(result.station);
    return result.bytes;
}

QByteArray Communicator::directRead(const QList<CommunicatorCommand> &commands)
{
    QByteArray bytes;
    for (const CommunicatorCommand &command : commands) {
        const QByteArray value = directRead(command);
        if (value.isEmpty())
            return QByteArray();
        bytes += value;
    }
    return bytes;
}

bool Communicator::directRead(const QList<CommunicatorCommand> &commands, QList<QByteArray> &out, bool store)
{
    for (const CommunicatorCommand &command : commands) {
        const QByteArray value = directRead(command);
        if (value.isEmpty()) {
            out.clear();
            break;
        }
        if (store)
            writeToBuffer(command, value);
        out.append(value);
    }
    return !out.isEmpty();
}

QByteArray Communicator::fastRead(const CommunicatorCommand &command)
{
    const QByteArray cached = readCache(command);
    return cached.isEmpty() ? directRead(command) : cached;
}

QByteArray Communicator::fastRead(const QList<CommunicatorCommand> &commands)
{
    QByteArray bytes;
    for (const CommunicatorCommand &command : commands) {
        const QByteArray value = fastRead(command);
        if (value.isEmpty())
            return QByteArray();
        bytes += value;
    }
    return bytes;
}

QByteArray Communicator::readdata(const CommunicatorCommand &command)
{
    return readdata(command, command.stringKey());
}

QByteArray Communicator::readdata(const CommunicatorCommand &command, const QString &key)
{
    if (isSuspended())
        return QByteArray();
    if (isRefusedLane(key))
        return readLaneByZones(command, key);
    const bool lane = m_blockController.hadHotzon(key) >= 0;
    // A block left unanswered by a station that answered nothing else: its
    // tags are asked in its place the next time, alone, so that a silent
    // station costs one time-out a round either way.
    if (lane && takeZonesTurn(key))
        return readLaneInsteadByZones(command, key);
    const AccessResult result = deviceAccess(command, Access::ReadChain, {},
                                             lane ? RefusalNote::LeaveToZones : RefusalNote::Note, &key);
    if (lane && result.succeeded())
        laneAnswered(result.station, key);
    // A device that answers but refuses the block read (a limit shorter than
    // its dictionary's, a block it leaves unanswered) still gets its tags
    // read, one by one.
    if (!result.driverError || !lane || result.gone())
        return result.bytes;
    if (!result.failedAlone) {
        QMutexLocker refused(&m_refusedLaneLock);
        m_lanesForZonesNext.insert(key);
        return QByteArray();
    }
    return readLaneInsteadByZones(command, key);
}

bool Communicator::takeZonesTurn(const QString &laneKey)
{
    QMutexLocker refused(&m_refusedLaneLock);
    return m_lanesForZonesNext.remove(laneKey);
}

QByteArray Communicator::readLaneInsteadByZones(const CommunicatorCommand &command, const QString &key)
{
    const QByteArray bytes = readLaneByZones(command, key);
    if (!bytes.isEmpty()) {
        QMutexLocker refused(&m_refusedLaneLock);
        m_refusedLanes.insert(key);
    }
    return bytes;
}

bool Communicator::isRefusedLane(const QString &key) const
{
    QMutexLocker refused(&m_refusedLaneLock);
    return m_refusedLanes.contains(key);
}

Communicator::ZonesToPublish Communicator::zonesToPublish(const QString &laneKey)
{
    if (!m_anyZoneWithoutBytes.load(std::memory_order_relaxed))
        return {};
    QMutexLocker refused(&m_refusedLaneLock);
    return {m_zonesWithoutBytes.value(laneKey), m_zonesAnsweredAgain.take(laneKey)};
}

// The lane's bytes made of its zones' own reads, laid over what the lane held
// before (zeros where nothing was); a zone left without an answer keeps its
// bytes and publishes none. Empty when two reads fail before one succeeds: a
// silent device then costs two more time-outs, not one per tag.
QByteArray Communicator::readLaneByZones(const CommunicatorCommand &lane, const QString &laneKey)
{
    QByteArray bytes = m_cache.value(laneKey).leftJustified(lane.getDataSize(), '\0', true);
    int failuresBeforeAnswer = 0;
    bool answered = false;
    QSet<int> withoutBytes;
    const BlockCommandMapController::KeyedHotZones zones = m_blockController.keyedHotZones(laneKey);
    for (int index = 0; index < zones.size(); ++index) {
        const BlockHotZone &zone = zones.at(index).zone;
        const AccessResult zoneRead = deviceAccess(zone.command(), Access::ReadChain);
        if (zoneRead.failedAlone) {
            // Told as the zone's own: the lane's next whole answer ends it.
            QMutexLocker refused(&m_refusedLaneLock);
            m_lanesWithToldZones.insert(laneKey);
            m_anyLaneWithToldZones = true;
        }
        const QByteArray &value = zoneRead.bytes;
        if (value.isEmpty()) {
            withoutBytes.insert(index);
            // A refused zone says nothing about the device's silence.
            if (!zoneRead.refused() && !answered && ++failuresBeforeAnswer == 2)
                return QByteArray();
            continue;
        }
        answered = true;
        if (zone.isBitZone()) {
            const int byteIndex = zone.offset() + zone.bitOffset() / 8;
            if (byteIndex < 0 || byteIndex >= bytes.size())
                continue;
            const char mask = char(1 << (zone.bitOffset() % 8));
            bytes[byteIndex] = lowestBit(value) ? char(bytes.at(byteIndex) | mask) : char(bytes.at(byteIndex) & ~mask);
        } else if (zone.offset() >= 0 && zone.offset() + zone.dataLength() <= bytes.size()) {
            bytes.replace(zone.offset(), zone.dataLength(), value.left(zone.dataLength()));
        }
    }
    if (!answered)
        return QByteArray();
    QMutexLocker refused(&m_refusedLaneLock);
    const QSet<int> before = m_zonesWithoutBytes.value(laneKey);
    if (!before.isEmpty()) {
        const QSet<int> again = QSet<int>(before).subtract(withoutBytes);
        if (!again.isEmpty())
            m_zonesAnsweredAgain[laneKey].unite(again);
    }
    if (withoutBytes.isEmpty()) {
        m_zonesWithoutBytes.remove(laneKey);
    } else {
        m_zonesWithoutBytes.insert(laneKey, withoutBytes);
        m_anyZoneWithoutBytes = true;
    }
    return bytes;
}

QByteArray Communicator::readbit(const CommunicatorCommand &command)
{
    if (isSuspended())
        return QByteArray();
    return deviceAccess(command, Access::ReadSingle).bytes;
}

QList<CommunicatorCommand> Communicator::getChainCommands(const CommunicatorCommand &command) const
{
    if (command.chained) {
        const QString key = command.stringKey();
        const int index = m_blockController.isChainCommandExist(key);
        if (index >= 0)
            return m_blockController.getChainCommands(index, key);
    }
    return QList<CommunicatorCommand>() << command;
}

// --- writing ----------------------------------------------------------------

bool Communicator::write(const CommunicatorCommand *command, const QByteArray &data)
{
    // Writes wait for the station's first successful read.
    if (!command || isSuspended() || !writeStationSound(*command))
        return false;
    const QString key = command->stringKey();
    bool isPair = false;
    CommunicatorCommand pairCommand;
    {
        QMutexLocker tables(&m_tableLock);
        isPair = m_pairTable.contains(key);
        if (isPair)
            pairCommand = m_pairTable.value(key);
    }
    const bool queued = isPair ? pushPairCommand(*command, data, pairCommand) : pushCommand(*command, data);
    if (!queued) {
        bool enabled = false;
        m_status.setErrorMessage(writeStation(*command, enabled), tr("Write (priority) queue full!"));
        return false;
    }
    return true;
}

bool Communicator::write(const CommunicatorCommand &command, const QByteArray &data)
{
    return write(&command, data);
}

bool Communicator::writeOnly(const CommunicatorCommand &command, const QByteArray &data)
{
    if (isSuspended())
        return false;
    bool enabled = false;
    const int station = writeStation(command, enabled);
    if (!enabled)
        return false;
    if (!pushWriteOnlyCommand(command, data)) {
        m_status.setErrorMessage(station, tr("Write (priority) queue full!"));
        return false;
    }
    return true;
}

int Communicator::writeStation(const CommunicatorCommand &command, bool &enabled) const
{
    return m_stationController.getStationIdFromCommand(command, m_defaultStation, enabled);
}

bool Communicator::writeStationSound(const CommunicatorCommand &command)
{
    bool enabled = false;
    const int station = writeStation(command, enabled);
    return enabled && !m_status.hasError(station);
}

bool Communicator::pushCommand(const CommunicatorCommand &command, const QByteArray &data, bool)
{
    WriteQueueCommand entry;
    entry.setWriteCommand(command, data);
    return enqueueWrite(entry);
}

bool Communicator::pushPairCommand(const CommunicatorCommand &command, const QByteArray &data,
                                   const CommunicatorCommand &pairCommand, bool)
{
    WriteQueueCommand entry;
    entry.setPairCommand(command, pairCommand, data);
    return enqueueWrite(entry);
}

bool Communicator::pushWriteOnlyCommand(const CommunicatorCommand &command, const QByteArray &data, bool)
{
    WriteQueueCommand entry;
    entry.setWriteOnlyCommand(command, data);
    return enqueueWrite(entry);
}

bool Communicator::enqueueWrite(const WriteQueueCommand &entry)
{
    {
        QMutexLocker locker(&m_writeQueueLock);
        if (m_writeQueue.size() > writeQueueBound)
            return false;
        m_writeQueue.append(entry);
    }
    // The poll thread may be waiting out a gone device's pause.
    m_thread->wakeForWork();
    return true;
}

bool Communicator::pullWriteCommand(WriteQueueCommand &entry)
{
    QMutexLocker locker(&m_writeQueueLock);
    if (m_writeQueue.isEmpty())
        return false;
    entry = m_writeQueue.takeFirst();
    m_writeTaken = true;
    return true;
}

void Communicator::writeEnded()
{
    QMutexLocker locker(&m_writeQueueLock);
    m_writeTaken = false;
    m_writeEnded.wakeAll();
}

qint64 Communicator::queuedWritesBoundMs() const
{
    int longest = 0;
    for (const DriverSetting *setting : m_stationSettings)
        longest = qMax(longest, setting ? setting->timeout : 0);
    return 2 * qint64(longest) + queuedWritesMarginMs;
}

void Communicator::finishQueuedWrites(qint64 stopStartedMs)
{
    const qint64 until = stopStartedMs + queuedWritesBoundMs();
    QMutexLocker locker(&m_writeQueueLock);
    while ((!m_writeQueue.isEmpty() || m_writeTaken) && m_thread->isRunning() && !m_thread->stopRequested()) {
        const qint64 left = until - MonotonicClock::now();
        if (left <= 0)
            return;
        // A poll thread that ends says nothing: looked at again now and then.
        m_writeEnded.wait(&m_writeQueueLock, QDeadlineTimer(qMin<qint64>(left, 50)));
    }
}

bool Communicator::hadWriteCommand() const
{
    QMutexLocker locker(&m_writeQueueLock);
    return !m_writeQueue.isEmpty();
}

bool Communicator::writeToDriver(const CommunicatorCommand &command, const QByteArray &data)
{
    if (isSuspended())
        return false;
    if (SystemTagAccess *systemTags = SystemTagAccess::instance()) {
        if (systemTags->isSystemTagAddress(command.address))
            return systemTags->write(&command, data);
    }
    return deviceAccess(command, Access::Write, data).written;
}

// --- value cache --------------------------------------------------------------

bool Communicator::doseBufferHaveData(const CommunicatorCommand &command) const
{
    return m_cache.contains(command.stringKey());
}

QByteArray Communicator::readFromBuffer(const CommunicatorCommand &command) const
{
    return m_cache.value(command.stringKey());
}

void Communicator::writeToBuffer(const CommunicatorCommand &command, const QByteArray &data)
{
    m_cache.insert(command.stringKey(), data);
}

void Communicator::writeToBuffer(const CommunicatorCommand &command, bool value)
{
    m_cache.insert(command.stringKey(), QByteArray(1, value ? 1 : 0));
}

void Communicator::clearBuffer()
{
    m_cache.clear();
}

void Communicator::clearBuffer(const CommunicatorCommand &command)
{
    const QString key = command.stringKey();
    qDebug() << " Communicator::clearBuffer " << key;
    m_cache.remove(key);
}

// A value nothing reads any more is not the device's for long: a screen's
// tag read by that screen alone goes with it, and a read of it on another
// screen goes to the device.
void Communicator::clearUnpolledValues()
{
    QSet<QString> polled;
    for (const QString &key : m_thread->polledKeys()) {
        polled.insert(key);
        for (const BlockCommandMapController::KeyedHotZone &zone : m_blockController.keyedHotZones(key))
            polled.insert(zone.key);
    }
    QMutexLocker updating(&m_cacheUpdateLock);
    m_cache.retain(polled);
}

bool Communicator::compareByteArrayHead(const QByteArray &a, const QByteArray &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return memcmp(a.constData(), b.constData(), size_t(qMin(a.size(), b.size()))) == 0;
}

bool Communicator::isBlockLaneExist(const QString &key) const
{
    return m_blockController.isBlockLaneExist(key) >= 0;
}

// The bytes a read leaves as the value: what was read, or zeros when the
// read failed and the link resets values on failure. False: keep the old.
bool Communicator::newValueAfterRead(const CommunicatorCommand &command, const QByteArray &data,
                                     QByteArray &value) const
{
    if (!data.isEmpty()) {
        value = data;
        return true;
    }
    if (!m_disconnectRest)
        return false;
    value = QByteArray(command.getDataSize(), 0);
    return true;
}

void Communicator::readdataUpdateCachedValue(const CommunicatorCommand &command, bool force, const QByteArray &data)
{
    readdataUpdateCachedValue(command, command.stringKey(), force, data);
}

void Communicator::readdataUpdateCachedValue(const CommunicatorCommand &command, const QString &key, bool force,
                                             const QByteArray &data)
{
    QMutexLocker updating(&m_cacheUpdateLock);
    updateRegisterValue(command, key, force || republishes(command), data);
}

void Communicator::updateRegisterValue(const CommunicatorCommand &command, const QString &key, bool force,
                                       const QByteArray &data)
{
    QByteArray value;
    if (!newValueAfterRead(command, data, value))
        return;
    const QByteArray previous = m_cache.value(key);
    const bool hadValue = !previous.isEmpty();
    // A steady block is stored once, not again at every read.
    if (!hadValue || value != previous)
        m_cache.insert(key, value);

    const BlockCommandMapController::KeyedHotZones zones = m_blockController.keyedHotZones(key);
    if (zones.isEmpty()) {
        if (compareByteArrayHead(value, previous) && !force && hadValue)
            return;
        pushToUpdateQueue(key, value, command.dataType);
        return;
    }
    publishHotZones(key, zones, force || !hadValue, previous, value);
}

void Communicator::readbitUpdateCachedValue(const CommunicatorCommand &command, bool force, const QByteArray &data)
{
    readbitUpdateCachedValue(command, command.stringKey(), force, data);
}

void Communicator::readbitUpdateCachedValue(const CommunicatorCommand &command, const QString &key, bool force,
                                            const QByteArray &data)
{
    QMutexLocker updating(&m_cacheUpdateLock);
    QByteArray value;
    if (!newValueAfterRead(command, data, value))
        return;
    const QByteArray previous = m_cache.value(key);
    if (previous.isEmpty() || republishes(command))
        force = true;
    const bool sameHead = compareByteArrayHead(value, previous);
    if (!sameHead)
        m_cache.insert(key, value);

    const BlockCommandMapController::KeyedHotZones zones = m_blockController.keyedHotZones(key);
    if (zones.isEmpty()) {
        if (sameHead && !force)
            return;
        pushBitToUpdateQueue(key, value);
        return;
    }
    publishHotZones(key, zones, force, previous, value);
}

const Communicator::NumberedZones &Communicator::numberedZones(const QString &laneKey,
                                                              const BlockCommandMapController::KeyedHotZones &zones)
{
    NumberedZones &numbered = m_numberedZones[laneKey];
    if (numbered.queue != m_updateQueue || numbered.zones.constData() != zones.constData()) {
        numbered.queue = m_updateQueue;
        numbered.zones = zones;
        numbered.numbered.resize(zones.size());
        for (int index = 0; index < zones.size(); ++index) {
            const BlockHotZone &zone = zones.at(index).zone;
            const QString &key = zones.at(index).key;
            const bool unpublished = zone.address == QLatin1String("S>NULL");
            numbered.numbered[index] = {m_updateQueue ? m_updateQueue->keyNumber(key) : -1,
                                        unpublished ? -1 : m_cache.keyNumber(key),
                                        zone.offset(),
                                        zone.dataLength(),
                                        zone.dataType,
                                        zone.isBitZone()};
        }
    }
    return numbered;
}

void Communicator::publishHotZones(const QString &laneKey, const BlockCommandMapController::KeyedHotZones &zones,
                                   bool all, const QByteArray &previous, const QByteArray &bytes)
{
    const ZonesToPublish asked = zonesToPublish(laneKey);
    // An unchanged block changes none of its zones: a steady screen costs
    // one comparison per read, not one per tag.
    if (!all && asked.answeredAgain.isEmpty() && bytes == previous)
        return;
    const NumberedZones &lane = numberedZones(laneKey, zones);
    // A byte zone inside the bytes read is compared and stored here, without
    // a call per zone; the zone itself answers for bit zones and for zones
    // that reach past the bytes.
    const int common = all ? -1 : qMin(bytes.size(), previous.size());
    const int size = bytes.size();
    UpdateQueue::Batch queue(m_updateQueue);
    LinkValueCache::Batch cache(m_cache);
    for (int index = 0; index < zones.size(); ++index) {
        const NumberedZone &numbered = lane.numbered.at(index);
        if (numbered.cacheNumber < 0 || (!asked.withoutBytes.isEmpty() && asked.withoutBytes.contains(index)))
            continue;
        const bool again = !asked.answeredAgain.isEmpty() && asked.answeredAgain.contains(index);
        const qint64 end = qint64(numbered.offset) + numbered.length;
        if (!numbered.isBitZone && numbered.offset >= 0 && numbered.length > 0 && end <= size) {
            const char *current = bytes.constData() + numbered.offset;
            const bool changed = all || again
                || (end <= common ? !ShortBytes::equal(current, previous.constData() + numbered.offset, numbered.length)
                                  : zones.at(index).zone.changedBetween(bytes, previous));
            if (changed) {
                cache.insert(numbered.cacheNumber, current, numbered.length);
                queue.push(numbered.queueNumber, current, numbered.length, numbered.dataType);
            }
            continue;
        }
        const BlockHotZone &zone = zones.at(index).zone;
        if (!all && !again && !zone.changedBetween(bytes, previous))
            continue;
        if (zone.isBitZone()) {
            const char bit = zone.extractBitData(bytes) != 0 ? 1 : 0;
            queue.pushbit(numbered.queueNumber, bit);
            cache.insert(numbered.cacheNumber, &bit, 1);
        } else {
            int offset = 0;
            int length = 0;
            if (!zone.dataRange(bytes, &offset, &length)) {
                cache.insert(numbered.cacheNumber, QByteArray());
                continue;
            }
            cache.insert(numbered.cacheNumber, bytes.constData() + offset, length);
            queue.push(numbered.queueNumber, bytes.constData() + offset, length, numbered.dataType);
        }
    }
}

void Communicator::updateBlockBuffer(const CommunicatorCommand &command, bool value)
{
    if (!doseBufferHaveData(command))
        return;
    CommunicatorCommand laneCommand;
    BlockHotZone zone;
    if (!m_blockController.hasBlockCommand(command, laneCommand, zone) || !zone.isBitZone())
        return;
    const QByteArray cached = readFromBuffer(laneCommand);
    const int byteIndex = zone.offset() + zone.bitOffset() / 8;
    if (byteIndex < 0 || byteIndex >= cached.size())
        return;
    QByteArray patched = cached;
    const char mask = char(1 << (zone.bitOffset() % 8));
    patched[byteIndex] = value ? char(patched.at(byteIndex) | mask) : char(patched.at(byteIndex) & ~mask);
    if (!compareByteArrayHead(patched, cached))
        readdataUpdateCachedValue(laneCommand, false, patched);
}

void Communicator::updateBlockBuffer(const CommunicatorCommand &command, const QByteArray &data)
{
    if (!doseBufferHaveData(command))
        return;
    CommunicatorCommand laneCommand;
    BlockHotZone zone;
    if (!m_blockController.hasBlockCommand(command, laneCommand, zone))
        return;
    const QByteArray cached = readFromBuffer(laneCommand);
    if (zone.offset() < 0 || zone.offset() >= cached.size())
        return;
    QByteArray patched = cached;
    patched.replace(zone.offset(), zone.dataLength(), data);
    if (!compareByteArrayHead(patched, cached))
        readdataUpdateCachedValue(laneCommand, false, patched);
}

void Communicator::writeUpdateCachedValue(const CommunicatorCommand &command, const QByteArray &data)
{
    QMutexLocker updating(&m_cacheUpdateLock);
    const QString key = command.stringKey();
    const bool unchanged = m_cache.contains(key) && compareByteArrayHead(m_cache.value(key), data);
    // A block lane keeps the bytes it read; its tags hold their own values.
    if (!isBlockLaneExist(key))
        m_cache.insert(key, data);
    if (!unchanged) {
        pushToUpdateQueue(key, data, command.dataType);
        updateObservers();
    }
}

// --- hand-over to the observers ---------------------------------------------

void Communicator::pushToUpdateQueue(const QString &key, const QByteArray &data, int dataType)
{
    if (m_updateQueue && !data.isEmpty())
        m_updateQueue->push(key, data, dataType);
}

void Communicator::pushBitToUpdateQueue(const QString &key, const QByteArray &data)
{
    if (m_updateQueue && !data.isEmpty())
        m_updateQueue->pushbit(key, lowestBit(data));
}

void Communicator::updateObservers()
{
    if (m_updateQueue)
        m_updateQueue->updateObservers();
}

bool Communicator::haveUpdateItem() const
{
    return m_updateQueue && !m_updateQueue->isEmpty();
}

// --- tables and block data --------------------------------------------------

// The block tables were planned for the link's own driver. The offline
// simulation driver keeps one value per address text, so a lane read there
// would answer for its first tag only: offline, every tag reads alone.
void Communicator::addBlockLanes(const BlockCommandWXNData &data)
{
    if (m_thread->isOffline())
        return;
    m_blockController.addBlockMap(data.blockMap);
    for (const CommunicatorCommand &command : data.commands) {
        if (!SystemTagAccess::isSystemTag(command.address))
            m_thread->addCommand(command, false);
    }
}

void Communicator::setBlockCommandDatas(const BlockCommandWXNData &data)
{
    addBlockLanes(data);
    int groupedCommands = 0;
    for (const QList<CommunicatorCommand> &group : data.priorityGroups)
        groupedCommands += group.size();
    // Data without groups keeps the groups the thread has.
    if (groupedCommands > 0)
        m_thread->addPriorityCommand(data.priorityGroups);
}

void Communicator::mergeBlockCommandDatas(const BlockCommandWXNData &data)
{
    addBlockLanes(data);
    m_thread->addPriorityCommand(data.priorityGroups);
}

void Communicator::setTagScaleTable(const TagScaleTable &table)
{
    QMutexLocker tables(&m_tableLock);
    m_scaleTable.copy(table);
}

void Communicator::setPairCommandTable(const PairCommandTable &table)
{
    QMutexLocker tables(&m_tableLock);
    m_pairTable.copy(table);
}

QList<CommunicatorCommand> Communicator::allCommands() const
{
    QList<CommunicatorCommand> commands;
    const QList<CommunicatorCommand> polled = m_thread->allCommands();
    for (const CommunicatorCommand &command : polled)
        commands += getChainCommands(command);
    return commands;
}

// --- sessions and modes -----------------------------------------------------

// The values of what is still polled stay: payloads, alarms and the data
// log read them between screens, and a value measured a round ago is still
// the device's until a newer reading replaces it or its station fails. The
// new screen's observers get every value at its first read all the same:
// the next round publishes whatever it reads.
void Communicator::startSession()
{
    clearUnpolledValues();
    if (m_sessionCapable) {
        const QList<CommunicatorCommand> commands = allCommands();
        QMutexLocker io(&m_ioLock);
        m_driver->setSessionCommand(commands);
    }
    m_thread->startForcedRound();
    if (!isSuspended()) {
        m_thread->setAbort(false);
        startPollThread();
    }
}

void Communicator::endSession()
{
    m_thread->detachAll(false);
    m_blockController.clear();
    {
        QMutexLocker refused(&m_refusedLaneLock);
        m_refusedLanes.clear();
        m_zonesWithoutBytes.clear();
        m_zonesAnsweredAgain.clear();
        m_lanesForZonesNext.clear();
    }
    {
        QMutexLocker updating(&m_cacheUpdateLock);
        m_numberedZones.clear();
    }
    {
        QMutexLocker sets(&m_observerSetLock);
        m_screenObservers.clear();
    }
    if (m_updateQueue)
        m_updateQueue->clear();
    if (m_sessionCapable) {
        QMutexLocker io(&m_ioLock);
        m_driver->clearSessionCommand();
    }
}

void Communicator::startGlobalSession()
{
    clearBuffer();
    m_thread->setForceUpdate(true);
    m_thread->setAbort(false);
    startPollThread();
}

void Communicator::startPollThread()
{
    QString cause = pollThreadHeld();
    const bool started = cause.isEmpty() && m_thread->startPolling(&cause);
    QMutexLocker locker(&m_pollFailureLock);
    if (started == m_pollThreadFailure.isEmpty())
        return;
    m_pollThreadFailure = cause;
    if (started)
        KHost::removeMessage(m_thread);
    else
        KHost::postMessage(m_thread, tr("Links"),
                           tr("cannot start the poll thread of link %1: %2").arg(m_linkId).arg(cause));
}

QString Communicator::pollThreadFailure() const
{
    QMutexLocker locker(&m_pollFailureLock);
    return m_pollThreadFailure;
}

void Communicator::holdPollThread(const QString &cause)
{
    QMutexLocker locker(&m_pollFailureLock);
    m_pollThreadHeld = cause;
}

int Communicator::descriptorsToStart() const
{
    const bool connectsLater = m_deviceSetting && m_deviceSetting->deviceType == DEVICE_TCP;
    return connectsLater ? 2 : 1;
}

QString Communicator::pollThreadHeld() const
{
    QMutexLocker locker(&m_pollFailureLock);
    return m_pollThreadHeld;
}

void Communicator::endGlobalSession()
{
    int dropped = 0;
    {
        QMutexLocker locker(&m_writeQueueLock);
        dropped = m_writeQueue.size();
        m_writeQueue.clear();
    }
    if (dropped > 0)
        qWarning().noquote() << QStringLiteral("link %1: %2 queued write(s) not sent: the link stopped first")
                                    .arg(m_linkId)
                                    .arg(dropped);
    m_thread->setAbort(true);
    m_thread->detachAll(true);
    m_updateTable.clear();
}

void Communicator::closeCommunicator()
{
    m_thread->setAbort(true);
    // The request in flight gives up instead of waiting out its time-out.
    m_channel->cancelWaits();
    m_thread->wait();
}

void Communicator::waitReadThread()
{
}

void Communicator::clearScreenReadingThreadCommands()
{
}

void Communicator::startChangeScreen()
{
    qDebug() << "Communicator::startChangeScreen()";
}

void Communicator::endChangeScreen()
{
}

void Communicator::subScreenClose()
{
}

bool Communicator::isCacheReady()
{
    return m_thread->isCacheReady();
}

bool Communicator::isSuspended()
{
    return m_thread->isSuspended();
}

void Communicator::suspend()
{
    if (isSuspended())
        return;
    m_thread->setSuspended(true);
    m_thread->wait();
    QMutexLocker io(&m_ioLock);
    m_channel->disconnect();
}

void Communicator::resume()
{
    if (!isSuspended())
        return;
    if (!isDeviceless() && (!m_deviceSetting || m_deviceSetting->deviceType != DEVICE_TCP)) {
        QMutexLocker io(&m_ioLock);
        m_channel->connect();
    }
    m_thread->setSuspended(false);
    m_thread->setAbort(false);
    startPollThread();
}

void Communicator::setOffline(bool offline)
{
    m_thread->setOffline(offline);
}

void Communicator::setDisconnectRest(bool on)
{
    m_disconnectRest = on;
}

void Communicator::setReadingThreadSleepTime(int ms)
{
    if (ms != m_thread->sleepTime() && ms >= minimumSleepTime)
        m_thread->setSleepTime(ms);
}

// --- stations ---------------------------------------------------------------

int Communicator::getReplacedSationID(int station)
{
    return m_stationController.getStationID(station);
}

void Communicator::setReplaceStationID(int station, int replacement)
{
    m_stationController.setReplaceStationID(station, replacement);
}

void Communicator::setStationConnect(int station, bool connect)
{
    if (connect)
        m_stationController.setConnect(station);
    else
        m_stationController.setDisconnect(station);
}

void Communicator::toggleStationConnect(int station)
{
    qDebug() << "Communicator::toggleStationConnect";
    m_stationController.toggleConnect(station);
}

bool Communicator::setRetryTimes(int station, int times)
{
    DriverSetting *setting = m_stationSettings.value(station, nullptr);
    if (!setting)
        return false;
    setting->retry = qMax(times, 0);
    return true;
}

int Communicator::getRetryTimes(int station)
{
    const DriverSetting *setting = m_stationSettings.value(station, nullptr);
    return setting ? setting->retry : 0;
}

bool Communicator::setTimeOut(int station, int ms)
{
    DriverSetting *setting = m_stationSettings.value(station, nullptr);
    if (!setting)
        return false;
    setting->timeout = qMax(ms, minimumTimeout);
    return true;
}

int Communicator::getTimeOut(int station)
{
    const DriverSetting *setting = m_stationSettings.value(station, nullptr);
    return setting ? setting->timeout : 0;
}

bool Communicator::reconnect(int station)
{
    m_stationController.setConnect(station);
    m_reconnectPacing.release(station);
    m_thread->wakeForWork();
    return true;
}

void Communicator::nextPollRound()
{
    m_rounds.nextRound();
    m_pollTrouble.lastRound = std::exchange(m_pollTrouble.thisRound, false);
    QMutexLocker locker(&m_republishLock);
    ++m_pollRound;
    for (auto it = m_republishUntil.begin(); it != m_republishUntil.end();)
        it = it.value() <= m_pollRound ? m_republishUntil.erase(it) : std::next(it);
    m_republishing.store(!m_republishUntil.isEmpty(), std::memory_order_relaxed);
}

void Communicator::setRoundEndReads(bool on)
{
    m_roundEndReads.store(on, std::memory_order_relaxed);
}

bool Communicator::takeRefusedUnsentOnly()
{
    const bool refusedOnly = m_pollReadRefusedUnsent && !m_pollReadWentOut;
    m_pollReadRefusedUnsent = m_pollReadWentOut = false;
    return refusedOnly;
}

int Communicator::stationOf(const CommunicatorCommand &command) const
{
    const int own = ownStation(command);
    return own == -1 ? m_defaultStation : own;
}

qint64 Communicator::readHoldRemainingMs() const
{
    const qint64 now = MonotonicClock::now();
    const qint64 pacing = m_reconnectPacing.msUntilNextRelease(now);
    const qint64 backOff = m_rounds.msUntilBackOffEnds();
    return pacing == 0 || backOff == 0 ? qMax(pacing, backOff) : qMin(pacing, backOff);
}

bool Communicator::disconnect(int station)
{
    m_stationController.setDisconnect(station);
    return true;
}

void Communicator::setAutoDisconnect(int station, bool on)
{
    if (on)
        m_stationController.setAutoDisconnect(station);
    else
        m_stationController.clearAutoDisconnect(station);
}

bool Communicator::autoDisconnect(int station)
{
    return m_stationController.isAutoDisconnect(station);
}

bool Communicator::socketNodeIndex(int index)
{
    QMutexLocker io(&m_ioLock);
    return switchSocketNode(m_channel, m_driver, index);
}

// --- information ------------------------------------------------------------

QString Communicator::hello()
{
    return QStringLiteral("communicator");
}

QString Communicator::getDeviceString()
{
    return m_deviceSetting ? m_deviceSetting->portName : QString();
}

int Communicator::getIOStatus()
{
    return m_ioCounter.loadRelaxed();
}

AbstractDeviceInterface *Communicator::getCommunicationInterface()
{
    return m_channel;
}

void Communicator::dump()
{
    qDebug() << "====== observer update table ======";
    m_updateTable.dump();
    qDebug() << "====== Reading thread commands ======";
    qDebug() << m_thread->screenCommandDumpString();
}

// --- line protocol ----------------------------------------------------------

void Communicator::setLineRequestServer(LineRequestServer *server)
{
    m_requestServer.reset(server);
}

int Communicator::allocSocket()
{
    return m_requestServer ? m_requestServer->allocSocket() : -1;
}

void Communicator::freeSocket(int clientEnd)
{
    if (m_requestServer)
        m_requestServer->freeSocket(clientEnd);
}

void Communicator::pollRequests()
{
    if (m_requestServer)
        m_requestServer->pollRequests();
}
