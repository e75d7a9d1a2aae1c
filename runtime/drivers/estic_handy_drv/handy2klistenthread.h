#ifndef HANDY2KLISTENTHREAD_H
#define HANDY2KLISTENTHREAD_H

#include "handy2kframe.h"
#include "handy2krecord.h"

#include <QThread>

#include <atomic>

class AbstractDeviceInterface;

// Receives the result frames a Handy2000 controller pushes on its line,
// wherever they start in what it reads and however the reads cut them,
// answers each (ACK for a valid record, NAK for a wrong sum, nothing for a
// text that is no record), stores valid records in the shared record and
// reports frames that came wrong in the line status. The only reader and
// writer of the channel while it runs. Once asked to stop it ends within
// the channel's time-out.
class Handy2kListenThread : public QThread
{
    Q_OBJECT

public:
    Handy2kListenThread(AbstractDeviceInterface *channel, Handy2k::SharedRecord *record, Handy2k::LineStatus *status,
                        QObject *parent = nullptr);

    AbstractDeviceInterface *channel() const { return m_interface; }
    void requestStop() { m_stop = true; }

protected:
    void run() override;

private:
    // Reads what the line has and acts on each frame found in what is held.
    void receive();
    void answer(char byte);
    void takeFrame(const QByteArray &frame);

    AbstractDeviceInterface *const m_interface;
    Handy2k::SharedRecord *const m_shm;
    Handy2k::LineStatus *const m_status;
    std::atomic<bool> m_stop{false};
    Handy2k::RecordParser m_parser;
    FrameFinder m_frames{2 * Handy2k::MaxFrameBytes, Handy2k::scanFrame};
};

#endif // HANDY2KLISTENTHREAD_H
