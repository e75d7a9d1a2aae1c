#ifndef HUSTLINE_H
#define HUSTLINE_H

#include <QByteArray>
#include <QMutex>

class AbstractDeviceInterface;

// The controller's serial line as the driver's parts share it. The thread
// object's read cycles and writes, the stop of its stream from the driver's
// thread and the program transfers all hold lock() while they use the
// channel, so their frames and reads never mix. Without a channel every
// operation does nothing.
class HustLine
{
public:
    // How long a drain of the line may take at most.
    static constexpr int DrainBudgetMs = 1200;

    QMutex &lock() { return m_lock; }

    // Takes the channel under the lock (none: the line is let go).
    void setChannel(AbstractDeviceInterface *channel);
    bool hasChannel() const { return m_channel; }

    // The following expect the caller to hold lock().

    // Discards what waits in the receive buffer.
    void flushInput();
    // Writes the whole frame; true when the channel took every byte.
    bool write(const QByteArray &frame);
    // Writes the frame in pieces of `pieceSize` bytes, the rest last; true
    // when every piece went out whole.
    bool writeInPieces(const QByteArray &frame, int pieceSize);
    // A serial read of up to `max` bytes: until that many came or the line
    // stayed quiet for the channel's time-out. Never more than `max`.
    QByteArray read(int max);
    // One read of the line of up to `max` bytes.
    QByteArray readSome(int max);
    // Discards what the controller still sends until the line has been
    // found quiet seven times, within DrainBudgetMs; `stopFrame` goes again
    // while the line keeps talking.
    void drain(const QByteArray &stopFrame);

private:
    int bytesWaiting();

    QMutex m_lock;
    AbstractDeviceInterface *m_channel = nullptr;
};

#endif // HUSTLINE_H
