#ifndef SIRUBA_SEWING_SERIALLISTENER_H
#define SIRUBA_SEWING_SERIALLISTENER_H

#include "framefinder.h"
#include "linelistener.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>

class AbstractDeviceInterface;
class DriverSirubaSewing;

// The sewing controller's side of the line. Its blocks have no header or
// checksum: the listener takes blocks of the length the project set from
// what the line brings and acknowledges each with AA 00 00 00 00 00,
// except a block equal to the acknowledgement kept from the panel's last
// send, which is the controller's acknowledgement of it and only traced.
// With nothing in a block to find its start by, the line's pauses align
// the blocks: bytes that come after a pause start a block, and what an
// earlier piece left unfinished is dropped.
class SerialListener : public LineListener
{
    Q_OBJECT

public:
    static constexpr int SendPauseMs = 130;
    // The rest while no block length is set, and the quiet on the line
    // that ends a block.
    static constexpr int IdleMs = 50;
    static constexpr int BlockGapMs = 20;

    explicit SerialListener(QObject *parent = nullptr);
    ~SerialListener() override;

    static QByteArray acknowledgement();

    // Listens on `device` for `driver`; empty, or why it cannot.
    QString setDeviceInterface(DriverSirubaSewing *driver, AbstractDeviceInterface *device);
    // Sends `block` after the pause and keeps `ack` as what the
    // controller's acknowledgement of it looks like. True when the channel
    // took the whole block.
    bool writeData(const QByteArray &block, const QByteArray &ack);
    // The length of the blocks to receive: its low byte; 0 receives none.
    void setReadBufLength(int length);

    // Handles one whole block from the controller: stores and acknowledges
    // it, or traces it as the acknowledgement of the last send.
    void takeBlock(const QByteArray &block);

protected:
    void listenOnce() override;

private:
    DriverSirubaSewing *m_driver = nullptr;
    std::atomic<int> m_blockLength{0};
    FrameFinder m_blocks;
    QMutex m_ackLock;
    QByteArray m_sentAck;
};

#endif // SIRUBA_SEWING_SERIALLISTENER_H
