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
    while (!m_stop)
        receive();
}

void Handy2kListenThread::receive()
{
    if (!m_frames.readFrom(m_interface)) {
        // A frame the line left unfinished before it fell silent is lost.
        if (m_frames.heldSize() > 0)
            m_status->setError(QStringLiteral("packet loss or invalid packet"));
        m_frames.lineFellSilent();
        return;
    }
    for (;;) {
        const qint64 skipped = m_frames.skippedBytes();
        const qint64 damaged = m_frames.damagedFrames();
        QByteArray frame;
        const bool found = m_frames.takeFrame(frame);
        if (m_frames.damagedFrames() != damaged)
            m_status->setError(QStringLiteral("checksum error"));
        else if (m_frames.skippedBytes() != skipped)
            m_status->setError(QStringLiteral("packet loss or invalid packet"));
        if (!found)
            break;
        takeFrame(frame);
    }
    // The controller sends nothing behind a frame until it has its answer:
    // a damaged frame with more behind it is noise that looks like one (any
    // byte may lead), not a frame to refuse.
    if (m_frames.endsOnDamagedFrame())
        answer(Nak);
}

void Handy2kListenThread::takeFrame(const QByteArray &frame)
{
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
