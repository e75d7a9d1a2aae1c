#ifndef HANDY2KLISTENTHREAD_H
#define HANDY2KLISTENTHREAD_H

#include "handy2kframe.h"
#include "handy2krecord.h"

#include <QThread>

#include <atomic>

class AbstractDeviceInterface;

// Receives the result frames a Handy2000 controller pushes on its line,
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
    // One frame as the line brings it, or what came instead.
    Handy2k::FrameGatherer::Step receiveFrame();
    void answer(char byte);
    void takeFrame(const QByteArray &frame);

    AbstractDeviceInterface *const m_interface;
    Handy2k::SharedRecord *const m_shm;
    Handy2k::LineStatus *const m_status;
    std::atomic<bool> m_stop{false};
    Handy2k::RecordParser m_parser;
    Handy2k::FrameGatherer m_gatherer;
};

#endif // HANDY2KLISTENTHREAD_H
