/*
 * Stands in for a serial line: write() records the frame and queues the responder's bytes at once,
 * and read() takes them from the front of the queue without waiting.
 */
#include "scriptedchannel.h"

#include <cstring>

ScriptedChannel::ScriptedChannel()
    : TestChannel(DeviceSetting(DEVICE_RS485, QStringLiteral("COM2"), 9600, 8, 0, 0))
{
    m_clock.start();
}

void ScriptedChannel::answerInTurn(const QList<QByteArray> &replies)
{
    m_answered = 0;
    setResponder([this, replies](const QByteArray &) {
        if (replies.isEmpty())
            return QByteArray();
        // With two replies the indexes run 0, 1, 1, while m_answered keeps counting.
        return replies.at(qMin(m_answered++, replies.size() - 1));
    });
}

int ScriptedChannel::read(char *buf, int len)
{
    const int count = qMin(len, m_pending.size());
    std::memcpy(buf, m_pending.constData(), size_t(count));
    m_pending.remove(0, count);
    return count;
}

int ScriptedChannel::write(char *buf, int len)
{
    const QByteArray frame(buf, len);
    sent.append(frame);
    sentAtMs.append(m_clock.elapsed());
    if (m_responder)
        m_pending += m_responder(frame);
    return len;
}

bool ScriptedChannel::configure(IoCtlCode code, QVariant value)
{
    if (code == IOCTL_FLUSH) {
        ++flushes;
        quietFlushes += value.toInt() > 0 ? 1 : 0;
        m_pending.clear();
    }
    if (code == IOCTL_AWAIT_SILENCE) {
        ++silences;
        return !(unreadBreaksSilence && !m_pending.isEmpty());
    }
    return true;
}
