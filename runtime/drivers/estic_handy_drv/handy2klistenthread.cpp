#include "handy2klistenthread.h"

#include "abstractdeviceinterface.h"

using namespace Handy2k;

Handy2kListenThread::Handy2kListenThread(AbstractDeviceInterface *channel, SharedRecord *record, LineStatus *status,
                                         QObject *parent)
    : QThread(parent)
    , m_interface(channel)
    , m_shm(record)
    , m_status(status)
{
    Q_ASSERT(channel && record && status);
}

void Handy2kListenThread::run()
{
    // The controller answers nothing to our ACK and NAK: every read waits
    // for its next frame a whole time-out.
    m_interface->configure(IOCTL_AWAIT_REPLIES, false);
    while (!m_stop) {
        switch (receiveFrame()) {
        case FrameGatherer::Nothing:
        case FrameGatherer::More:
            break;
        case FrameGatherer::Broken:
            m_status->setError(QStringLiteral("packet loss or invalid packet"));
            break;
        case FrameGatherer::Frame:
            takeFrame(m_gatherer.frame());
            break;
        }
    }
}

FrameGatherer::Step Handy2kListenThread::receiveFrame()
{
    m_gatherer.clear();
    while (!m_stop) {
        const int count = m_interface->readSome(m_gatherer.space(), m_gatherer.spaceLeft());
        if (count <= 0)
            return m_gatherer.silence();
        const FrameGatherer::Step step = m_gatherer.received(count);
        if (step != FrameGatherer::More)
            return step;
    }
    return FrameGatherer::Nothing;
}

void Handy2kListenThread::takeFrame(const QByteArray &frame)
{
    if (!hasRightSum(frame)) {
        answer(Nak);
        m_status->setError(QStringLiteral("checksum error"));
        return;
    }
    const QByteArray record = m_parser.parse(recordText(frame));
    if (record.isEmpty()) {
        m_status->setError(QStringLiteral("invalid command from controller"));
        return;
    }
    answer(Ack);
    // Stored before the error is cleared: a read in between would take the
    // result from before the fault for the new one.
    m_shm->store(record);
    m_status->clearError();
}

void Handy2kListenThread::answer(char byte)
{
    m_interface->write(&byte, 1);
}
