#include "latereplyguard.h"

#include "abstractdeviceinterface.h"

#include <QVariant>

bool LateReplyGuard::beginExchange(AbstractDeviceInterface *channel)
{
    m_open = keepsLateReplies(channel) ? channel : nullptr;
    const int quietMs = channel->getTimeout();
    if (!m_unsettled.contains(channel) || quietMs <= 0) {
        channel->configure(IOCTL_FLUSH, QVariant());
        return true;
    }
    if (!channel->configure(IOCTL_FLUSH, QVariant(quietMs)))
        return false;
    m_unsettled.remove(channel);
    return true;
}

bool LateReplyGuard::beginExchangeWith(AbstractDeviceInterface *channel, int station)
{
    const auto last = m_lastStations.find(channel);
    if (last == m_lastStations.end())
        m_lastStations.insert(channel, station);
    else if (last.value() != station) {
        m_unsettled.remove(channel);
        last.value() = station;
    }
    return beginExchange(channel);
}

void LateReplyGuard::exchangeFailed()
{
    if (m_open)
        m_unsettled.insert(m_open);
}

void LateReplyGuard::endExchange()
{
    m_open = nullptr;
}

bool LateReplyGuard::finishExchange(bool wentWell)
{
    if (!wentWell)
        exchangeFailed();
    endExchange();
    return wentWell;
}

QString LateReplyGuard::notQuietText()
{
    return QStringLiteral("the line does not go quiet");
}

bool LateReplyGuard::isUnsettled(const AbstractDeviceInterface *channel) const
{
    return m_unsettled.contains(channel);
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
