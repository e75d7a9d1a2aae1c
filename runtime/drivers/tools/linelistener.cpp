#include "linelistener.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "devicetypes.h"
#include "driverthread.h"
#include "framefinder.h"

#include <QThread>

namespace {

constexpr int FailedReadRestMs = 5;

} // namespace

LineListener::LineListener(QObject *parent)
    : QObject(parent)
{
}

LineListener::~LineListener()
{
    stop();
}

QString LineListener::start(AbstractDeviceInterface *channel, const QString &threadName)
{
    stop();
    if (!channel)
        return {};
    if (auto *object = dynamic_cast<QObject *>(channel)) {
        if (object->metaObject()->indexOfSignal("aboutToClose()") >= 0)
            m_closing = connect(object, SIGNAL(aboutToClose()), this, SLOT(lineClosing()), Qt::DirectConnection);
    }
    channel->configure(IOCTL_AWAIT_REPLIES, false);
    {
        QMutexLocker locker(&m_writeLock);
        m_channel = channel;
    }
    m_stop = false;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(threadName);
    return DriverThread::start(m_thread, QStringLiteral("listener"));
}

void LineListener::stop()
{
    m_stop = true;
    if (!m_thread || QThread::currentThread() == m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    disconnect(m_closing);
    QMutexLocker locker(&m_writeLock);
    m_channel = nullptr;
}

bool LineListener::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool LineListener::isListeningTo(AbstractDeviceInterface *channel) const
{
    QMutexLocker locker(&m_writeLock);
    return channel && m_channel == channel && isRunning();
}

bool LineListener::writeFrame(const QByteArray &frame, int pauseMs)
{
    if (frame.isEmpty())
        return false;
    if (pauseMs > 0)
        rest(pauseMs);
    QMutexLocker locker(&m_writeLock);
    if (!m_channel)
        return false;
    QByteArray bytes = frame;
    return m_channel->write(bytes.data(), bytes.size()) == bytes.size();
}

QByteArray LineListener::readAvailable()
{
    const QByteArray bytes = FrameFinder::readAvailable(m_channel);
    if (bytes.isEmpty())
        rest(FailedReadRestMs);
    return bytes;
}

bool LineListener::readInto(FrameFinder &frames)
{
    const QByteArray bytes = readAvailable();
    frames.append(bytes);
    return !bytes.isEmpty();
}

void LineListener::rest(int ms)
{
    Clock::instance()->sleepMs(ms);
}

void LineListener::lineClosing()
{
    stop();
}

void LineListener::run()
{
    while (!m_stop)
        listenOnce();
}
