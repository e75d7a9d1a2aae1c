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
    if (m_unconfirmed && quietForTheSameStationOnly && m_unconfirmedStation != station && !m_unconfirmedOfItsOwnShape)
        m_unconfirmed = nullptr;
    if (!confirmPending())
        return false;
    m_open = keepsLateReplies(channel) ? channel : nullptr;
    m_openStation = station;
    m_openShape = replyShape;
    m_openFailed = false;
    m_openSince.start();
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
    if (!quiet) {
        channel->configure(IOCTL_FLUSH, QVariant());
    } else if (!channel->configure(IOCTL_FLUSH, QVariant(quietMs))) {
        return false;
    }
    if (line != m_outOfStep.end()) {
        line->quietPending = false;
        forgetIfInStep(line);
    }
    return true;
}

void LateReplyGuard::exchangeFailed()
{
    if (!m_open)
        return;
    m_openFailed = true;
    OutOfStep &line = m_outOfStep[m_open];
    line.quietPending = true;
    if (m_afterFailure != AfterFailure::ConfirmTheFirstAnswer)
        return;
    auto failed = line.failedStations.find(m_openStation);
    if (failed == line.failedStations.end())
        failed = line.failedStations.insert(m_openStation, {m_openSince, {}});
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
            m_unconfirmedOfItsOwnShape =
                m_openShape != AnyReply && !failed->shapes.contains(m_openShape) && !failed->shapes.contains(AnyReply);
        }
    }
    m_open = nullptr;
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
    if (!m_unconfirmedOfItsOwnShape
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
