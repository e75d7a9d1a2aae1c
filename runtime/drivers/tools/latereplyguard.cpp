#include "latereplyguard.h"

#include "abstractdeviceinterface.h"

#include <QVariant>

bool LateReplyGuard::beginExchange(AbstractDeviceInterface *channel)
{
    if (!confirmPending())
        return false;
    m_open = keepsLateReplies(channel) ? channel : nullptr;
    m_openFailed = false;
    m_openSince.start();
    const int quietMs = channel->getTimeout();
    if (quietMs <= 0)
        m_outOfStep.remove(channel);
    if (!m_outOfStep.contains(channel)) {
        channel->configure(IOCTL_FLUSH, QVariant());
        return true;
    }
    return channel->configure(IOCTL_FLUSH, QVariant(quietMs));
}

bool LateReplyGuard::beginExchangeWith(AbstractDeviceInterface *channel, int station)
{
    if (!confirmPending())
        return false;
    const auto last = m_lastStations.find(channel);
    if (last == m_lastStations.end())
        m_lastStations.insert(channel, station);
    else if (last.value() != station) {
        m_outOfStep.remove(channel);
        last.value() = station;
    }
    return beginExchange(channel);
}

void LateReplyGuard::exchangeFailed()
{
    if (!m_open)
        return;
    m_openFailed = true;
    if (!m_outOfStep.contains(m_open))
        m_outOfStep.insert(m_open, m_openSince);
}

void LateReplyGuard::endExchange()
{
    if (m_open && !m_openFailed && m_outOfStep.contains(m_open))
        m_unconfirmed = m_open;
    m_open = nullptr;
}

bool LateReplyGuard::answersInStep()
{
    return confirmPending();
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
    const int timeoutMs = channel->getTimeout();
    const qint64 onItsWayMs = qMin(line.value().elapsed(), qint64(LongestLateTimeouts) * timeoutMs);
    if (!channel->configure(IOCTL_AWAIT_SILENCE, QVariant(int(onItsWayMs) + timeoutMs)))
        return false;
    m_outOfStep.erase(line);
    return true;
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
