/*
 * Answers the descriptive questions about a plug-in from its DriverIdentity and runs its device
 * commands in attempts. An attempt returns nothing: it reports through setCommError or
 * setAddressRefused, and runAttempts goes by the error flag and kind. Within an attempt,
 * ensureConnected opens the channel, clearLineForRequest opens the exchange, and answersInStep
 * ends it. Thread failures are kept apart under a mutex of their own, and while one stands it
 * overrides the flag, text and kind of the last command.
 */
#include "driverbase.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "driverthread.h"

#include <QScopedValueRollback>
#include <QThread>
#include <QVariant>

namespace {

constexpr qint64 ThreadRetryMs = 1000;

} // namespace

DriverBase::DriverBase(const DriverIdentity &identity, QObject *parent)
    : QObject(parent)
    , m_identity(identity)
{
    // An attempt is asked again at once where that confirms the answer
    // after a failure (runAttempts).
    m_lateReplies.confirmByAskingAgain();
}

int DriverBase::totalSize()
{
    return m_identity.totalSize;
}

bool DriverBase::initialize(AbstractDeviceInterface *)
{
    return true;
}

bool DriverBase::validation(const QString &)
{
    return false;
}

QString DriverBase::name()
{
    return QString::fromLatin1(m_identity.name);
}

QString DriverBase::vender()
{
    return QString::fromLatin1(m_identity.vender);
}

QString DriverBase::getVersionNumber()
{
    return QString::fromLatin1(m_identity.version);
}

DeviceSetting *DriverBase::getDefaultSerialDeviceSetting()
{
    const DriverIdentity::SerialDefaults &serial = m_identity.serial;
    if (!serial.portName)
        return nullptr;
    // A new object on each call, to which DriverBase keeps no pointer.
    return new DeviceSetting(serial.type, QString::fromLatin1(serial.portName), serial.baudRate, serial.dataBits,
                             serial.stopBits, serial.parity);
}

DriverSetting *DriverBase::getDefaultDriverSetting()
{
    const DriverIdentity::StationDefaults &station = m_identity.station;
    return new DriverSetting(station.timeout, station.retry, station.stationId, station.delay);
}

QString DriverBase::getStringBasedDefaultDriverSetting()
{
    return QString::fromLatin1(m_identity.defaultSetting);
}

int DriverBase::supportedCommunicationFlags()
{
    return m_identity.communicationFlags;
}

void DriverBase::setDebugMode(bool on)
{
    m_debug = on;
}

int DriverBase::getBlockAccessSize()
{
    return m_identity.blockSize;
}

int DriverBase::getBitBlockAccessSize()
{
    return m_identity.bitBlockSize;
}

bool DriverBase::hasError()
{
    // A thread failure counts even after clearError(), which does not touch it.
    return m_error || !threadFailure().isEmpty();
}

QString DriverBase::getLastError()
{
    const QString failure = threadFailure();
    return failure.isEmpty() ? m_lastError : failure;
}

QObject *DriverBase::getThisObject()
{
    return this;
}

DriverInterface::ErrorKind DriverBase::lastErrorKind()
{
    return threadFailure().isEmpty() ? m_errorKind : ErrorKind::DriverFailure;
}

bool DriverBase::startThread(QThread *thread, const QString &name, QThread::Priority priority)
{
    // Leaves without setting the failure anew, so that asking often does not prolong the wait.
    if (threadRecentlyRefused(name))
        return false;
    const QString failure = DriverThread::start(thread, name, priority);
    setThreadFailure(name, failure);
    return failure.isEmpty();
}

bool DriverBase::threadRecentlyRefused(const QString &name) const
{
    QMutexLocker locker(&m_threadFailureLock);
    const auto standing = m_threadFailures.constFind(name);
    // A refusal 400 ms ago answers true, one 1500 ms ago false, and a name without a standing
    // failure false.
    return standing != m_threadFailures.constEnd() && !standing->since.hasExpired(ThreadRetryMs);
}

void DriverBase::setThreadFailure(const QString &name, const QString &failure)
{
    QMutexLocker locker(&m_threadFailureLock);
    if (failure.isEmpty()) {
        m_threadFailures.remove(name);
        return;
    }
    // Makes the entry or reuses it; a repeated refusal replaces the text and starts the second
    // again.
    ThreadFailure &standing = m_threadFailures[name];
    standing.text = failure;
    standing.since.start();
}

QString DriverBase::threadFailure() const
{
    QMutexLocker locker(&m_threadFailureLock);
    // The map is sorted by thread name, so with several failures the first name in that order is
    // told, not the oldest failure.
    return m_threadFailures.isEmpty() ? QString() : m_threadFailures.first().text;
}

void DriverBase::setCommError(const QString &text)
{
    // Tells the guard that a late reply may still come. setAddressRefused makes no such call, as
    // there the station has answered or nothing was sent.
    m_lateReplies.exchangeFailed();
    m_error = true;
    m_errorKind = ErrorKind::DeviceFailure;
    m_lastError = text;
}

void DriverBase::setAddressRefused(const QString &text)
{
    m_error = true;
    m_errorKind = ErrorKind::AddressRefused;
    m_lastError = text;
}

void DriverBase::setErrorAnswer(const QString &text, const QString &code)
{
    setAddressRefused(withCode(text, code));
}

QString DriverBase::withCode(const QString &text, const QString &code)
{
    return QStringLiteral("%1 (code %2)").arg(text, code);
}

void DriverBase::clearError()
{
    m_error = false;
    // Reset with the flag, so that lastErrorKind does not go on telling of a refusal already
    // cleared. m_lastError is left alone, and ensureConnected relies on that when it repeats the
    // earlier fault.
    m_errorKind = ErrorKind::DeviceFailure;
}

void DriverBase::clearError(const QString &text)
{
    clearError();
    m_lastError = text;
}

void DriverBase::prefixLastError(const char *access, const QString &address)
{
    if (!m_lastError.contains(QLatin1Char('>')))
        m_lastError = QStringLiteral("%1 %2> ").arg(QLatin1String(access), address) + m_lastError;
}

bool DriverBase::runAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt)
{
    // hasError() is true already through the thread failure, so no error needs setting here.
    if (!threadFailure().isEmpty())
        return false;
    // Two retries make three attempts; a negative number still makes one.
    const int attempts = 1 + qMax(0, channel->getRetryTimes());
    // A stop asked for during an earlier command must not end this one.
    m_stopAttempts = false;
    m_commandConnection.startCommand();
    // Puts the old value back on every way out, so that ensureConnected and answersInStep can tell
    // whether they are called from within this loop.
    const QScopedValueRollback<bool> running(m_runningAttempts, true);
    for (int tried = 0; tried < attempts; ++tried) {
        waitCommandDelay(channel, m_minimumDelayMs);
        clearError();
        m_lateReplies.endExchange();
        attempt();
        // May itself set the error for an answer out of step, so the flag is read only after it.
        answersInStep();
        if (!m_error)
            return true;
        // The answer after a failure counts once the attempt, asked again
        // at once, is answered too: that is no attempt of its own (the guard
        // asks so at most three times an answer).
        if (m_lateReplies.wantsTheRequestAgain()) {
            // Offsets the loop's increment: at 0 it goes to -1 and back to 0, and no retry is used
            // up.
            --tried;
            continue;
        }
        // The device answered with an error: asking again gets the same answer.
        if (m_stopAttempts || m_errorKind == ErrorKind::AddressRefused)
            return false;
    }
    return false;
}

bool DriverBase::runConnectedAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt)
{
    // Capturing by reference is enough, because runAttempts calls the lambda only before it
    // returns.
    return runAttempts(channel, [&] {
        if (!ensureConnected(channel)) {
            // Needed for a connect() that failed, as ensureConnected itself stops the loop only
            // when the command's connection has closed since.
            stopAttempts();
            return;
        }
        attempt();
    });
}

bool DriverBase::ensureConnected(AbstractDeviceInterface *channel)
{
    // Outside runAttempts each call is a command of its own.
    if (!m_runningAttempts)
        m_commandConnection.startCommand();
    const CommandConnection::Outcome outcome = m_commandConnection.ensureOpen(channel);
    // Stays false for NotAgain, where no connection was tried.
    m_connectFailed = outcome == CommandConnection::Failed;
    switch (outcome) {
    case CommandConnection::Open:
        return true;
    case CommandConnection::Failed:
        setCommError(channel->getLastError());
        return false;
    case CommandConnection::NotAgain:
        break;
    }
    // The fault that closed the connection stays the reason.
    setCommError(m_lastError);
    // Further attempts would meet the same closed channel, since the command has used up its one
    // connection.
    stopAttempts();
    return false;
}

bool DriverBase::failAndDisconnect(AbstractDeviceInterface *channel, const QString &text)
{
    setCommError(text);
    // In a driver that goes through ensureConnected, the next attempt reconnects only if the
    // command had found the channel open. If it opened the channel itself, that attempt gets
    // NotAgain and the loop ends.
    channel->disconnect();
    return false;
}

bool DriverBase::clearLineForRequest(AbstractDeviceInterface *channel, quint32 replyShape)
{
    return clearLineForRequestTo(channel, channel->getStationId(), replyShape);
}

bool DriverBase::clearLineForRequestTo(AbstractDeviceInterface *channel, int station, quint32 replyShape)
{
    // `station` matters only where replies name their station; otherwise the guard treats the line
    // as a whole.
    const bool quiet = m_repliesNameTheStation ? m_lateReplies.beginExchangeWith(channel, station, replyShape)
                                               : m_lateReplies.beginExchange(channel, replyShape);
    if (quiet)
        return true;
    setCommError(LateReplyGuard::notQuietText());
    return false;
}

QByteArray DriverBase::takeAnswer(const StationFrame &reply)
{
    if (reply.followed)
        m_lateReplies.answerFollowed();
    return reply.bytes;
}

bool DriverBase::answersInStep()
{
    // The exchange is closed first, whether or not the attempt failed, so a setCommError below
    // comes after its end.
    m_lateReplies.endExchange();
    if (m_error) {
        m_lateReplies.answerUnused();
        return false;
    }
    // Only runAttempts asks the request again; an answer taken outside it
    // waits for the silence.
    if (m_lateReplies.answersInStep(m_runningAttempts))
        return true;
    setCommError(LateReplyGuard::notQuietText());
    return false;
}

void DriverBase::waitCommandDelay(AbstractDeviceInterface *channel, int minimumMs)
{
    // The longer of the two counts: a station delay of 20 ms and a minimum of 50 ms wait 50 ms.
    // Zero or less does not sleep, which also keeps a negative number out of the unsigned cast.
    const int delay = qMax(channel->getDelay(), minimumMs);
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));
}
