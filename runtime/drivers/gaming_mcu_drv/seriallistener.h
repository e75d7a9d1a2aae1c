#ifndef SERIALLISTENER_H
#define SERIALLISTENER_H

#include "framefinder.h"
#include "protocolcontroller.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <atomic>

class AbstractDeviceInterface;
class BoardLinkPeer;
class ProtocolController;
class QThread;

// The line to the gaming machine's board. On a thread of its own it cuts
// the byte stream into frames, resynchronising on the last magic seen,
// and hands them on: EGM data to the server, signs of life, the GPIO input
// and card reader messages. writeData() puts frames on the same line for
// the server link and the poll thread, one whole frame at a time.
class SerialListener : public QObject
{
    Q_OBJECT

public:
    explicit SerialListener(QObject *parent = nullptr);
    // Ends the receive loop and waits for its thread.
    ~SerialListener() override;

    // Starts the receive loop on a thread of its own. Call once. Empty, or
    // why the thread does not run (DriverThread).
    QString setDeviceInterface(AbstractDeviceInterface *device, const ProtocolController *protocol,
                            BoardLinkPeer *peer);
    // The text whose presence in a card ID makes a service card (at most
    // three characters); empty, no card is one. Set before starting.
    void setServiceCardMarker(const QByteArray &marker) { m_serviceMarker = marker; }
    // Ends the receive loop (within the channel's time-out) and waits for
    // the thread. The channel is no longer read afterwards.
    void stop();

    void writeData(const QByteArray &frame);
    void setPageInfo(int page) { m_pageIndex = page; }

    // One pass of the receive loop: reads what the line has and acts on
    // every whole frame found in what is held; a pause drops a frame the
    // line left unfinished. The thread repeats it.
    void receiveOnce();
    // Acts on one whole frame (header and payload).
    void processDetailResponse(const QByteArray &frame);

    // The bytes kept between passes; never more than one frame's worth.
    int bufferedBytes() const { return m_frames.heldSize(); }

private:
    void checkFPGA();
    void takeCardMessage(const QByteArray &frame);
    void takeHeaderOnly(const QByteArray &header);

    AbstractDeviceInterface *m_device = nullptr;
    const ProtocolController *m_protocol = nullptr;
    BoardLinkPeer *m_peer = nullptr;
    QThread *m_thread = nullptr;
    QMutex m_writeLock;
    std::atomic<int> m_pageIndex{0};
    std::atomic<bool> m_stopping{false};
    QByteArray m_serviceMarker;
    FrameFinder m_frames{ProtocolController::MaximumFrameSize, ProtocolController::scanFrame};
};

#endif // SERIALLISTENER_H
