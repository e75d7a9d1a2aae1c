#include "latelinechannel.h"

#include <QThread>

#include <cstring>

LateLineChannel::LateLineChannel(Device device, int lateMs, int timeoutMs)
    : TestChannel(DeviceSetting(DEVICE_RS485, QStringLiteral("COM2"), 9600, 8, 0, 0))
    , m_device(std::move(device))
    , m_lateMs(lateMs)
    , m_timeoutMs(timeoutMs)
{
    m_clock.start();
}

int LateLineChannel::cameIndex() const
{
    return m_next < m_replies.size() && m_replies.at(m_next).dueMs <= m_clock.elapsed() ? m_next : -1;
}

bool LateLineChannel::awaitReply(qint64 untilMs) const
{
    forever {
        if (cameIndex() >= 0)
            return true;
        const qint64 leftMs = untilMs - m_clock.elapsed();
        if (leftMs <= 0)
            return false;
        const qint64 dueMs = m_next < m_replies.size() ? m_replies.at(m_next).dueMs - m_clock.elapsed() : leftMs;
        QThread::msleep(ulong(qBound<qint64>(1, qMin(leftMs, dueMs), 5)));
    }
}

void LateLineChannel::dropWhatCame()
{
    while (cameIndex() >= 0)
        ++m_next;
}

int LateLineChannel::read(char *buf, int len)
{
    // A serial read hands out what came by its deadline, and what came
    // while its process was stopped however late that was.
    if (!awaitReply(m_readDeadlineMs))
        return -1;
    QByteArray &bytes = m_replies[m_next].bytes;
    const int count = qMin(len, bytes.size());
    std::memcpy(buf, bytes.constData(), size_t(count));
    bytes.remove(0, count);
    m_lastReplyRead = m_next + 1;
    if (bytes.isEmpty())
        ++m_next;
    return count;
}

int LateLineChannel::write(char *buf, int len)
{
    const qint64 nowMs = m_clock.elapsed();
    const qint64 heldMs = m_replies.isEmpty() ? 0 : m_replies.last().dueMs;
    m_replies.append({qMax(nowMs + m_lateMs, heldMs), m_device(QByteArray(buf, len))});
    m_readDeadlineMs = nowMs + m_timeoutMs;
    if (const int stopMs = m_stops.value(m_replies.size()))
        QThread::msleep(ulong(stopMs));
    return len;
}

bool LateLineChannel::configure(IoCtlCode code, QVariant value)
{
    if (code == IOCTL_AWAIT_SILENCE)
        return !awaitReply(m_clock.elapsed() + value.toInt());
    if (code != IOCTL_FLUSH)
        return true;
    dropWhatCame();
    const int quietMs = value.toInt();
    // As the serial channel: quiet for `quietMs`, given up after the
    // longer of it and the time-out.
    const qint64 giveUpMs = m_clock.elapsed() + qMax(quietMs, m_timeoutMs);
    while (quietMs > 0 && awaitReply(m_clock.elapsed() + quietMs)) {
        dropWhatCame();
        if (m_clock.elapsed() >= giveUpMs)
            return false;
    }
    return true;
}
