#include "hustline.h"

#include "abstractdeviceinterface.h"
#include "clock.h"

#include <QVariant>

void HustLine::setChannel(AbstractDeviceInterface *channel)
{
    QMutexLocker locker(&m_lock);
    m_channel = channel;
    // The controller streams its replies: a read waits the time-out itself,
    // not a reply to the last frame written.
    if (m_channel)
        m_channel->configure(IOCTL_AWAIT_REPLIES, false);
}

void HustLine::flushInput()
{
    if (m_channel)
        m_channel->configure(IOCTL_FLUSH, QVariant());
}

bool HustLine::write(const QByteArray &frame)
{
    if (!m_channel)
        return false;
    QByteArray bytes = frame;
    return m_channel->write(bytes.data(), bytes.size()) == bytes.size();
}

bool HustLine::writeInPieces(const QByteArray &frame, int pieceSize)
{
    bool whole = true;
    for (int at = 0; at < frame.size(); at += pieceSize)
        whole = write(frame.mid(at, pieceSize)) && whole;
    return whole;
}

QByteArray HustLine::read(int max)
{
    if (!m_channel || max <= 0)
        return {};
    QByteArray bytes(max, '\0');
    const int got = m_channel->read(bytes.data(), max);
    bytes.truncate(qBound(0, got, max));
    return bytes;
}

QByteArray HustLine::readSome(int max)
{
    if (!m_channel || max <= 0)
        return {};
    QByteArray bytes(max, '\0');
    const int got = m_channel->readSome(bytes.data(), max);
    bytes.truncate(qBound(0, got, max));
    return bytes;
}

int HustLine::bytesWaiting()
{
    QVariant waiting;
    if (!m_channel->query(IOCTL_BYTES_AVAILABLE, waiting))
        return 0;
    return waiting.toInt();
}

void HustLine::drain(const QByteArray &stopFrame)
{
    if (!m_channel)
        return;
    Clock *clock = Clock::instance();
    const qint64 started = clock->monotonicMs();
    clock->sleepMs(5);
    int quiet = 0;
    for (int pass = 0; clock->monotonicMs() - started < DrainBudgetMs; ++pass) {
        if (bytesWaiting() <= 0 && ++quiet > 6)
            break;
        flushInput();
        clock->sleepMs(20);
        if (pass > 25)
            write(stopFrame);
    }
    flushInput();
}
