#include "latereplyguard.h"

#include "abstractdeviceinterface.h"

#include <QVariant>

bool LateReplyGuard::beginExchange(AbstractDeviceInterface *channel, quint32 replyShape)
{
    return begin(channel, channel->getStationId(), replyShape, false);
}

bool LateReplyGuard::beginExchangeWith(AbstractDeviceInterface *channel, int station, quint32 replyShape)
{
    return begin(channel, station, replyShape, true);
}

bool LateReplyGuard::begin(AbstractDeviceInterface *channel, int station, quint32 replyShape,
                           bool quietForTheSameStationOnly)
{
    // An answer its driver used without asking: a request to another
    // station, whose reply names its own, does not wait for its silence;
    // that station's next answer is confirmed instead.
    if (m_unconfirmed && quietForTheSameStationOnly && m_unconfirmedStation != station && !m_unconfirmedNeedsNoSilence)
        m_unconfirmed = nullptr;
    if (!confirmPending())
        return false;
    const bool keeps = keepsLateReplies(channel);
    m_open = keeps ? channel : nullptr;
    m_openStation = station;
    m_openShape = replyShape;
    m_openFailed = false;
    const int quietMs = channel->getTimeout();
    if (quietMs <= 0)
        m_outOfStep.remove(channel);
    const auto line = m_outOfStep.find(channel);
    bool quiet = line != m_outOfStep.end() && line->quietPending;
    if (quietForTheSameStationOnly) {
        const auto last = m_lastStations.find(channel);
        if (last == m_lastStations.end())
            m_lastStations.insert(channel, station);
        else if (last.value() != station) {
            quiet = false;
            last.value() = station;
        }
    }
    if (!keeps)
        return readyLine(channel, quiet, quietMs);
    LineWatch &watch = m_watches[channel];
    watch.stations.insert(station);
    const quint64 seenBefore = bytesSeen(channel);
    const bool ready = readyLine(channel, quiet, quietMs);
    // What the flush or the quiet wait took was no answer to anything.
    watch.seenAtBegin = noteBytesSince(channel, watch, seenBefore);
    m_openSince.start();
    if (ready && line != m_outOfStep.end()) {
        line->quietPending = false;
        forgetIfInStep(line);
    }
    return ready;
}

bool LateReplyGuard::readyLine(AbstractDeviceInterface *channel, bool quiet, int quietMs)
{
    if (quiet)
        return channel->configure(IOCTL_FLUSH, QVariant(quietMs));
    // A plain flush cannot fail the request: what it leaves, the reply's
    // checks meet.
    channel->configure(IOCTL_FLUSH, QVariant());
    return true;
}

quint64 LateReplyGuard::bytesSeen(AbstractDeviceInterface *channel)
{
    QVariant value;
    return channel->query(IOCTL_BYTES_SEEN, value) ? value.toULongLong() : UncountedBytes;
}

quint64 LateReplyGuard::noteBytesSince(AbstractDeviceInterface *channel, LineWatch &watch, quint64 seen)
{
    const quint64 now = bytesSeen(channel);
    if (now == UncountedBytes || now != seen)
        ++watch.disturbances;
    return now;
}

void LateReplyGuard::exchangeFailed()
{
    if (!m_open)
        return;
    m_openFailed = true;
    OutOfStep &line = m_outOfStep[m_open];
    line.quietPending = true;
    LineWatch &watch = m_watches[m_open];
    // Bytes in a failed exchange may be anybody's late reply.
    watch.seenAtBegin = noteBytesSince(m_open, watch, watch.seenAtBegin);
    if (m_afterFailure != AfterFailure::ConfirmTheFirstAnswer)
        return;
    auto failed = line.failedStations.find(m_openStation);
    if (failed == line.failedStations.end())
        failed = line.failedStations.insert(m_openStation, {m_openSince, m_openSince, 0, {}});
    failed->lastFailed = m_openSince;
    failed->disturbances = watch.disturbances;
    failed->shapes.insert(m_openShape);
}

void LateReplyGuard::endExchange()
{
    if (m_open && !m_openFailed) {
        const auto line = m_outOfStep.constFind(m_open);
        const FailedStation *failed = nullptr;
        if (line != m_outOfStep.constEnd()) {
            const auto station = line->failedStations.constFind(m_openStation);
            if (station != line->failedStations.constEnd())
                failed = &station.value();
        }
        if (failed) {
            m_unconfirmed = m_open;
            m_unconfirmedStation = m_openStation;
            const bool ofItsOwnShape =
                m_openShape != AnyReply && !failed->shapes.contains(m_openShape) && !failed->shapes.contains(AnyReply);
            m_unconfirmedNeedsNoSilence = ofItsOwnShape || shownInStepByTheLine(m_open, *failed, m_openSince);
        }
    }
    m_open = nullptr;
}

bool LateReplyGuard::shownInStepByTheLine(AbstractDeviceInterface *channel, const FailedStation &failed,
                                          const QElapsedTimer &asked) const
{
    const auto watch = m_watches.constFind(channel);
    if (watch == m_watches.constEnd() || watch->disturbances != failed.disturbances)
        return false;
    const qint64 lateMs = qint64(LongestLateTimeouts) * channel->getTimeout();
    return failed.lastFailed.msecsTo(asked) >= lateMs;
}

qint64 LateReplyGuard::msBeforeAsking(AbstractDeviceInterface *channel) const
{
    if (m_afterFailure != AfterFailure::ConfirmTheFirstAnswer)
        return 0;
    const auto watch = m_watches.constFind(channel);
    const auto line = m_outOfStep.constFind(channel);
    if (watch == m_watches.constEnd() || watch->stations.size() < 2 || line == m_outOfStep.constEnd())
        return 0;
    const auto failed = line->failedStations.constFind(channel->getStationId());
    // Once the line was disturbed, the silence after the answer decides.
    if (failed == line->failedStations.constEnd() || failed->disturbances != watch->disturbances)
        return 0;
    const qint64 lateMs = qint64(LongestLateTimeouts) * channel->getTimeout();
    return qMax<qint64>(0, lateMs - failed->lastFailed.elapsed());
}

bool LateReplyGuard::answersInStep()
{
    return confirmPending();
}

void LateReplyGuard::answerUnused()
{
    m_unconfirmed = nullptr;
}

bool LateReplyGuard::finishExchange(bool wentWell)
{
    if (!wentWell)
        exchangeFailed();
    endExchange();
    return answersInStep() && wentWell;
}

bool LateReplyGuard::confirmPending()
{
    AbstractDeviceInterface *const channel = m_unconfirmed;
    m_unconfirmed = nullptr;
    const auto line = channel ? m_outOfStep.find(channel) : m_outOfStep.end();
    if (line == m_outOfStep.end())
        return true;
    const auto station = line->failedStations.find(m_unconfirmedStation);
    if (station == line->failedStations.end())
        return true;
    const int timeoutMs = channel->getTimeout();
    const qint64 onItsWayMs = qMin(station->since.elapsed(), qint64(LongestLateTimeouts) * timeoutMs);
    if (!m_unconfirmedNeedsNoSilence
        && !channel->configure(IOCTL_AWAIT_SILENCE, QVariant(int(onItsWayMs) + timeoutMs))) {
        line->quietPending = true;
        return false;
    }
    line->failedStations.erase(station);
    forgetIfInStep(line);
    return true;
}

void LateReplyGuard::forgetIfInStep(QHash<const AbstractDeviceInterface *, OutOfStep>::iterator line)
{
    if (!line->quietPending && line->failedStations.isEmpty())
        m_outOfStep.erase(line);
}

QString LateReplyGuard::notQuietText()
{
    return QStringLiteral("the line does not go quiet");
}

bool LateReplyGuard::isUnsettled(const AbstractDeviceInterface *channel) const
{
    return m_outOfStep.contains(channel);
}

bool LateReplyGuard::keepsLateReplies(AbstractDeviceInterface *channel)
{
    switch (channel->getDeviceType()) {
    case DEVICE_RS232:
    case DEVICE_RS422:
    case DEVICE_RS485:
    case DEVICE_UDP:
        return true;
    default:
        return false;
    }
}
